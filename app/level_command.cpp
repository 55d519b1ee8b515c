// quillo level [--seed N] [--dungeon-level L] [--count K] [--data DIR]: grows K level trees the way
// the dungeon does (each with the full retry loop, template use carried from one level to the next)
// and prints them as one JSON document on stdout. Each level is written as soon as it is made, so
// memory stays the same whatever K is; K is at most kMaxLevelCount. Logs go to stderr. Exit code 1
// when the content cannot be loaded, some level could not be generated at all or the output could
// not be written, 2 for bad arguments.
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_line.h"
#include "app/commands.h"
#include "engine/assets/asset_database.h"
#include "engine/assets/content_paths.h"
#include "engine/core/random.h"
#include "game/dungeon/dungeon_content.h"
#include "game/dungeon/level_generator_settings.h"
#include "game/dungeon/level_tree_generator.h"

namespace {

using nlohmann::json;
using namespace LevelGeneration;

// The most levels one run prints (a run of that many takes seconds and writes about 75 MB).
constexpr int kMaxLevelCount = 10000;

// `text` with every line after the first indented by `indent` spaces (a nested value of the
// pretty-printed document).
std::string Indented(const std::string& text, int indent) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    for (char c : text) {
        out += c;
        if (c == '\n') out += pad;
    }
    return out;
}

// Vectors are written as plain arrays in x, y, z order, so (3, 4) becomes [3,4].
json Vec(const glm::vec2& v) { return json::array({v.x, v.y}); }
json Vec(const glm::vec3& v) { return json::array({v.x, v.y, v.z}); }
json Pair(const glm::ivec2& v) { return json::array({v.x, v.y}); }
json RectJson(const Rect& r) { return json::array({r.x, r.y, r.width, r.height}); }

// Looks up an enum's name by its numeric value. A value outside the table gives "?" rather than a
// read past its end; the sign is tested before the cast, because a negative number would turn into
// a huge unsigned one.
const char* Name(const char* const* names, std::size_t count, int value) {
    return value >= 0 && static_cast<std::size_t>(value) < count ? names[value] : "?";
}

json TemplateJson(const RoomTemplate& room) {
    json exits = json::array();
    for (const RoomExit& e : room.exits) exits.push_back({{"position", Vec(e.position)}, {"direction", Vec(e.direction)}});
    // The null pointer is never read. Its type alone tells EnumNames which enum is meant.
    const auto typeNames = EnumNames(static_cast<RoomType*>(nullptr));
    return {{"size", Vec(room.size)},
            {"exits", exits},
            {"rotatableBy90", room.rotatableBy90},
            {"rotatableBy180", room.rotatableBy180},
            {"rotatableBy270", room.rotatableBy270},
            {"roomType", Name(typeNames.data(), typeNames.size(), static_cast<int>(room.roomType))}};
}

// Describes the settings the levels were grown with. Room lists hold names only, and each template
// is described once under "templates", however many lists mention it.
json GeneratorJson(const LevelGeneratorSettings& s) {
    json templates = json::object();
    // Returns the names of one list and, as a side effect, adds each room to the shared templates
    // object. References that do not resolve are left out. Templates are keyed by name, so a room
    // met again just overwrites its own entry.
    auto names = [&templates](const std::vector<engine::AssetRef<RoomTemplate>>& list) {
        json out = json::array();
        for (const auto& ref : list) {
            const RoomTemplate* room = ref.Get();
            if (!room) continue;
            out.push_back(room->name);
            templates[room->name] = TemplateJson(*room);
        }
        return out;
    };
    json generator = {{"maxDimensions", Vec(s.maxDimensions)},
                      {"mainBranchLengthMinMax", Pair(s.mainBranchLengthMinMax)},
                      {"secondaryBranchesCountMinMax", Pair(s.secondaryBranchesCountMinMax)},
                      {"secondaryBranchLengthMinMax", Pair(s.secondaryBranchLengthMinMax)},
                      {"corridorSizes", Vec(s.corridorSizes)},
                      {"normalRooms", names(s.normalRooms)},
                      {"startingRooms", names(s.startingRooms)}};
    json specials = json::array();
    const auto placementNames = EnumNames(static_cast<SpecialRoomBranchPlacement*>(nullptr));
    for (const SpecialRoom& special : s.specialRooms) {
        specials.push_back({{"name", special.name},
                            {"roomPrefabs", names(special.roomPrefabs)},
                            {"countMinMax", Pair(special.countMinMax)},
                            {"placement", Name(placementNames.data(), placementNames.size(),
                                               static_cast<int>(special.placement))},
                            {"everyNthLevel", special.everyNthLevel},
                            {"minDistanceFromStart", special.minDistanceFromStart},
                            {"minimizeRepeating", special.minimizeRepeating}});
    }
    // Must follow the loop over the special rooms: their names() calls still add templates, and
    // this line stores a copy of the object as it is now.
    generator["templates"] = templates;
    generator["specialRooms"] = specials;
    return generator;
}

// Reads the generator's current tree and attempt results, so it has to run before the next level
// is grown.
json LevelJson(const LevelTreeGenerator& generator, LevelGenerationOutcome outcome) {
    json nodes = json::array();
    for (const RoomTreeNode& node : generator.levelTree) {
        // Stays a JSON null for an ordinary room. A special room's index is checked against both
        // ends of the settings list before it is turned into a name.
        json special = nullptr;
        if (node.specialRoom >= 0 && static_cast<std::size_t>(node.specialRoom) < generator.settings.specialRooms.size())
            special = generator.settings.specialRooms[static_cast<std::size_t>(node.specialRoom)].name;
        // A node without a template is written with an empty name, so the position of each node in
        // the array still matches its index in levelTree.
        nodes.push_back({{"template", node.roomPrefab ? node.roomPrefab->name : std::string()},
                         {"parentNode", node.parentNode},
                         {"localExitIndex", node.localExitIndex},
                         {"parentExitIndex", node.parentExitIndex},
                         {"childNodes", node.childNodes},
                         {"freeExitsIndexes", node.freeExitsIndexes},
                         {"rotation", node.rotation},
                         {"position", Vec(node.position)},
                         {"roomRect", RectJson(node.roomRect)},
                         {"mainBranch", node.mainBranch},
                         {"finalNodeInBranch", node.finalNodeInBranch},
                         {"globalBranchLevel", node.globalBranchLevel},
                         {"localBranchLevel", node.localBranchLevel},
                         {"globalHeight", node.globalHeight},
                         {"specialKind", special}});
    }
    // Corridors are not read from the nodes; they are worked out from the whole tree as
    // rectangles, each naming its parent and child.
    std::vector<CorridorRect> corridorRects;
    LevelTreeGenerator::GetCorridorRects(generator.levelTree, corridorRects);
    json corridors = json::array();
    for (const CorridorRect& c : corridorRects)
        corridors.push_back({{"parent", c.parent}, {"child", c.child}, {"rect", RectJson(c.rect)}});
    // "attempts" is the length of "results": three recorded attempts give 3 and an array of three
    // entries. "fallback" is true only for the Fallback outcome, so a NoLevel result also shows
    // false there.
    return {{"attempts", generator.AttemptResults().size()},
            {"results", generator.AttemptResults()},
            {"fallback", outcome == LevelGenerationOutcome::Fallback},
            {"nodes", nodes},
            {"corridors", corridors}};
}

}  // namespace

int RunLevel(int argc, char** argv) {
    CommandLine args(argc, argv, {"--data", "--save-dir", "--seed", "--dungeon-level", "--count"}, {});
    const int count = args.Int<int>("--count", 1, 1, kMaxLevelCount);
    const int dungeonLevelFlag = args.Int<int>("--dungeon-level", 1, 1);
    const std::uint64_t seedFlag = args.Int<std::uint64_t>("--seed", 0);
    // Only the content folder and the seed matter here (no scene, no save folder): the command
    // stays free of the game's scenes, and the fuzz harness of its parameters links just the
    // dungeon generator.
    const auto data = args.Value("--data");
    const engine::ContentPaths::Root root = engine::ContentPaths::FindRoot(data ? *data : std::string());
    if (!args.Errors().empty() || !args.Positional().empty()) {
        for (const auto& e : args.Errors()) std::fprintf(stderr, "quillo: %s\n", e.c_str());
        std::fprintf(stderr, "usage: quillo level [--seed N] [--dungeon-level 1..%d] [--count 1..%d] [--data DIR]\n",
                     std::numeric_limits<int>::max(), kMaxLevelCount);
        return 2;
    }
    if (root.path.empty()) {
        std::fprintf(stderr, "quillo: %s\n", root.problem.empty() ? "no content folder found (use --data DIR)"
                                                                  : root.problem.c_str());
        return 1;
    }

    engine::AssetDatabase db(root.path);
    RegisterDungeonContent(db);
    const LevelGeneratorSettings* settings = db.Load<LevelGeneratorSettings>(kLevelGeneratorSettingsPath);
    if (!settings) {
        for (const auto& p : db.Problems()) std::fprintf(stderr, "%s\n", p.ToString().c_str());
        std::fprintf(stderr, "quillo: cannot load %s\n", kLevelGeneratorSettingsPath);
        return 1;
    }

    const std::uint64_t seed = args.Has("--seed") ? (engine::Random::Seed(seedFlag), seedFlag) : engine::Random::SeedRandomly();
    LevelTreeGenerator generator(*settings);
    if (args.Has("--dungeon-level")) generator.dungeonLevel = dungeonLevelFlag;

    // The document's keys in the order a whole-document dump gives them (sorted), with "levels"
    // last so that each level can follow as it is made.
    std::string head = "{\n  \"dungeonLevel\": " + std::to_string(generator.dungeonLevel) +
                       ",\n  \"generator\": " + Indented(GeneratorJson(generator.settings).dump(2), 2) +
                       ",\n  \"seed\": " + std::to_string(seed) + ",\n  \"levels\": [";
    bool written = std::fputs(head.c_str(), stdout) >= 0;
    int failed = 0;
    for (int i = 0; i < count && written; ++i) {
        const LevelGenerationOutcome outcome = generator.LevelGenWithIteration(LevelTreeGenerator::kLevelIterations);
        if (outcome == LevelGenerationOutcome::NoLevel) ++failed;
        else generator.CommitRepeatCounters();
        const std::string level = (i == 0 ? "\n    " : ",\n    ") + Indented(LevelJson(generator, outcome).dump(2), 4);
        written = std::fputs(level.c_str(), stdout) >= 0;
    }
    written = written && std::fputs(count > 0 ? "\n  ]\n}\n" : "]\n}\n", stdout) >= 0;
    written = std::fflush(stdout) == 0 && written;
    if (!written) {
        std::fprintf(stderr, "quillo level: cannot write the output\n");
        return 1;
    }
    if (failed > 0) {
        std::fprintf(stderr, "quillo level: %d of %d levels could not be generated\n", failed, count);
        return 1;
    }
    return 0;
}

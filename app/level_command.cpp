// quillo level [--seed N] [--dungeon-level L] [--count K] [--data DIR]: grows K level trees the way
// the dungeon does (each with the full retry loop, template use carried from one level to the next)
// and prints them as one JSON document on stdout. Logs go to stderr. Exit code 1 when the content
// cannot be loaded or some level could not be generated at all, 2 for bad arguments.
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_context.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "engine/assets/asset_database.h"
#include "game/dungeon/dungeon_content.h"
#include "game/dungeon/level_generator_settings.h"
#include "game/dungeon/level_tree_generator.h"

namespace {

using nlohmann::json;
using namespace LevelGeneration;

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
    // The numbers are read before the errors are tested, because Int is what records a malformed
    // one.
    const long long count = args.Int("--count", 1);
    const long long dungeonLevelFlag = args.Int("--dungeon-level", 0);
    // The dungeon level is tested only when its flag is present, since the default of 0 stands for
    // "not given" and would fail the test. An explicit 0 is refused, and so is a count of 0.
    if (!args.Errors().empty() || !args.Positional().empty() || count < 1 ||
        (args.Has("--dungeon-level") && dungeonLevelFlag < 1)) {
        for (const auto& e : args.Errors()) std::fprintf(stderr, "quillo: %s\n", e.c_str());
        std::fprintf(stderr, "usage: quillo level [--seed N] [--dungeon-level L>=1] [--count K>=1] [--data DIR]\n");
        return 2;
    }
    AppContext context;
    std::string error;
    if (!context.Init(args, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 1;
    }

    engine::AssetDatabase db(context.contentRoot);
    // The settings' type must be registered before the Load below. This command registers just the
    // dungeon content, not all of it.
    RegisterDungeonContent(db);
    const LevelGeneratorSettings* settings = db.Load<LevelGeneratorSettings>(kLevelGeneratorSettingsPath);
    if (!settings) {
        for (const auto& p : db.Problems()) std::fprintf(stderr, "%s\n", p.ToString().c_str());
        std::fprintf(stderr, "quillo: cannot load %s\n", kLevelGeneratorSettingsPath);
        return 1;
    }

    // Seeding comes before the generator is built and used. The returned value goes into the
    // document, so a seed drawn at random is printed too.
    const std::uint64_t seed = context.SeedRandom();
    // One generator serves all the levels. Its repeat counters therefore carry over, which a new
    // generator in each round would lose.
    LevelTreeGenerator generator(*settings);
    // Without the flag the generator keeps its own starting level, and that is why the document
    // below reads the level back from the generator.
    if (args.Has("--dungeon-level")) generator.dungeonLevel = static_cast<int>(dungeonLevelFlag);

    json levels = json::array();
    int failed = 0;
    for (long long i = 0; i < count; ++i) {
        const LevelGenerationOutcome outcome = generator.LevelGenWithIteration(LevelTreeGenerator::kLevelIterations);
        // Counters are committed only when there is a level, fallback included, so a failed round
        // does not count as template use.
        if (outcome == LevelGenerationOutcome::NoLevel) ++failed;
        else generator.CommitRepeatCounters();
        // A failed level still gets its entry: with --count 3 and one failure the array holds
        // three levels and the exit code is 1.
        levels.push_back(LevelJson(generator, outcome));
    }

    const json document = {{"seed", seed},
                           {"dungeonLevel", generator.dungeonLevel},
                           {"generator", GeneratorJson(generator.settings)},
                           {"levels", levels}};
    // The document is printed even when some levels failed. Messages go to stderr, so stdout stays
    // parseable JSON.
    std::fputs(document.dump(2).c_str(), stdout);
    std::fputc('\n', stdout);
    if (failed > 0) {
        std::fprintf(stderr, "quillo level: %d of %lld levels could not be generated\n", failed, count);
        return 1;
    }
    return 0;
}

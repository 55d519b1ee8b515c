// The dungeon's content files: the game's own rooms and generator load cleanly and make a real
// dungeon, and faulty room or generator data is reported where it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/assets/asset_database.h"
#include "game/dungeon/dungeon_content.h"
#include "game/dungeon/level_generator_settings.h"
#include "game/dungeon/room_template.h"

namespace {

using namespace LevelGeneration;

// Loads dungeon JSON through an asset database and judges it by the objects that come back and the
// problems the database has collected. The first test reads the game's own files from disk and
// wants every room loaded and no problem at all. The second lays small in-memory files over the
// same content and wants a null result with a report that names the file and the fault. Each
// database is built fresh and has the dungeon types registered before its first load, so reports
// do not carry over from one case to the next. The helper here joins the reports, one to a line,
// so that a test can compare them with an empty string or search them.
std::string Problems(const engine::AssetDatabase& db) {
    std::string all;
    for (const auto& p : db.Problems()) all += p.ToString() + "\n";
    return all;
}

TEST(DungeonContentTest, TheGamesRoomsAndGeneratorLoadAndMakeARealDungeon) {
    engine::AssetDatabase db(QUILLO_TEST_CONTENT);
    RegisterDungeonContent(db);
    const LevelGeneratorSettings* settings = db.Load<LevelGeneratorSettings>(kLevelGeneratorSettingsPath);
    ASSERT_NE(settings, nullptr) << Problems(db);
    // Walks the folder instead of the generator's lists, so a room file that no list refers to is
    // still loaded and checked.
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QUILLO_TEST_CONTENT) + "/dungeon/rooms")) {
        const std::string path = "dungeon/rooms/" + entry.path().filename().string();
        EXPECT_NE(db.Load<RoomTemplate>(path), nullptr) << path;
    }
    // Must come after the loads, because the reports gather in the database as files are read.
    EXPECT_EQ(Problems(db), "");

    EXPECT_GE(settings->normalRooms.size(), 8u);
    // Width and depth are kept in order, so a 10 by 6 room and a 6 by 10 room count as two sizes.
    std::set<std::pair<float, float>> sizes;
    int roomsWithSeveralFloorHeights = 0;
    for (const auto& ref : settings->normalRooms) {
        sizes.insert({ref->size.x, ref->size.y});
        std::set<float> heights;
        for (const RoomExit& e : ref->exits) heights.insert(e.position.y);
        // Adds 1 for a room whose exits lie at two or more distinct heights: exits at 0, 0 and 1
        // leave two values in the set and count, exits all at 0 leave one and do not.
        roomsWithSeveralFloorHeights += heights.size() > 1;
    }
    EXPECT_GE(sizes.size(), 6u) << "rooms of different sizes";
    EXPECT_GE(roomsWithSeveralFloorHeights, 2);

    // Every level ends in a boss room or an end room.
    std::set<RoomType> terminal;
    for (const SpecialRoom& special : settings->specialRooms) {
        // A kind whose minimum count is 0 may be absent from a level, so its rooms cannot vouch
        // for how a level ends.
        if (special.countMinMax.x < 1) continue;
        for (const auto& ref : special.roomPrefabs) terminal.insert(ref->roomType);
    }
    EXPECT_TRUE(terminal.count(RoomType::boss));
    EXPECT_TRUE(terminal.count(RoomType::endroom));
}

TEST(DungeonContentTest, FaultyDataIsReportedWithItsPlace) {
    // A valid exit list without the enclosing braces, spliced into cases whose fault lies
    // elsewhere, so that a missing exit does not add a second fault. With size 10 the +x side is
    // at x = 5, where this exit lies.
    const std::string goodRoom =
        R"("exits": [{"position": [5, 0, 0], "direction": [1, 0]}])";
    struct Case {
        const char* what;
        std::string file;
        std::string text;
        std::string expected;  // part of one reported line
    };
    // Positions are measured from the room's centre, so a 10 by 10 room has its sides at 5 and -5.
    // An exit at x = 4 facing +x is one unit short of its side. An exit at (7, 5) facing +z is on
    // the line of its side but 2 past the end of it.
    const Case cases[] = {
        {"diagonal exit", "dungeon/rooms/bad.json",
         R"({"type": "RoomTemplate", "name": "bad", "size": [10, 10],
             "exits": [{"position": [5, 0, 0], "direction": [1, 1]}]})",
         "/exits/0/direction: must be one of"},
        {"exit off its side", "dungeon/rooms/bad.json",
         R"({"type": "RoomTemplate", "name": "bad", "size": [10, 10],
             "exits": [{"position": [4, 0, 0], "direction": [1, 0]}]})",
         "exit 0 does not lie on the side"},
        {"exit beyond the end of its side", "dungeon/rooms/bad.json",
         R"({"type": "RoomTemplate", "name": "bad", "size": [10, 10],
             "exits": [{"position": [0, 0, 5], "direction": [0, 1]}, {"position": [7, 0, 5], "direction": [0, 1]}]})",
         "exit 1 does not lie on the side"},
        {"no exits", "dungeon/rooms/bad.json", R"({"type": "RoomTemplate", "name": "bad", "size": [10, 10]})",
         "at least one exit"},
        {"flat room", "dungeon/rooms/bad.json",
         R"({"type": "RoomTemplate", "name": "bad", "size": [10, 0], )" + goodRoom + "}", "/size: both extents"},
        {"unnamed room", "dungeon/rooms/bad.json", R"({"type": "RoomTemplate", "size": [10, 10], )" + goodRoom + "}",
         "/name: must not be empty"},
        {"unknown room type", "dungeon/rooms/bad.json",
         R"({"type": "RoomTemplate", "name": "bad", "roomType": "shop", )" + goodRoom + "}", "/roomType"},
        {"no normal rooms", "dungeon/gen.json",
         R"({"type": "LevelGeneratorSettings", "startingRooms": ["dungeon/rooms/a.json"]})",
         "/normalRooms: needs at least one room"},
        {"no starting rooms", "dungeon/gen.json",
         R"({"type": "LevelGeneratorSettings", "normalRooms": ["dungeon/rooms/a.json"]})",
         "/startingRooms: needs at least one room"},
        {"inverted range", "dungeon/gen.json",
         R"({"type": "LevelGeneratorSettings", "normalRooms": ["dungeon/rooms/a.json"],
             "startingRooms": ["dungeon/rooms/b.json"], "secondaryBranchLengthMinMax": [3, 1]})",
         "/secondaryBranchLengthMinMax: the upper bound is below the lower bound"},
        {"two templates, one name", "dungeon/gen.json",
         R"({"type": "LevelGeneratorSettings", "normalRooms": ["dungeon/rooms/a.json", "dungeon/rooms/a2.json"],
             "startingRooms": ["dungeon/rooms/b.json"]})",
         "share the name \"a\""},
        {"every-Nth placement without a period", "dungeon/gen.json",
         R"({"type": "LevelGeneratorSettings", "normalRooms": ["dungeon/rooms/a.json"],
             "startingRooms": ["dungeon/rooms/b.json"],
             "specialRooms": [{"name": "Boss", "roomPrefabs": ["dungeon/rooms/b.json"],
                               "placement": "branch_end_everyNthLevel", "everyNthLevel": 0}]})",
         "branch_end_everyNthLevel needs everyNthLevel >= 1"},
        {"branch-end placement with period 0", "dungeon/gen.json",
         R"({"type": "LevelGeneratorSettings", "normalRooms": ["dungeon/rooms/a.json"],
             "startingRooms": ["dungeon/rooms/b.json"],
             "specialRooms": [{"name": "End", "roomPrefabs": ["dungeon/rooms/b.json"],
                               "placement": "branch_end_normal", "everyNthLevel": 0}]})",
         "everyNthLevel 0 has no meaning"},
        {"special kind without templates", "dungeon/gen.json",
         R"({"type": "LevelGeneratorSettings", "normalRooms": ["dungeon/rooms/a.json"],
             "startingRooms": ["dungeon/rooms/b.json"], "specialRooms": [{"name": "Boss", "countMinMax": [1, 1]}]})",
         "special room \"Boss\": roomPrefabs is empty"},
        {"unknown placement", "dungeon/gen.json",
         R"({"type": "LevelGeneratorSettings", "normalRooms": ["dungeon/rooms/a.json"],
             "startingRooms": ["dungeon/rooms/b.json"], "specialRooms": [{"name": "X", "placement": "anywhere"}]})",
         "/specialRooms/0/placement"},
    };
    for (const Case& c : cases) {
        engine::AssetDatabase db(QUILLO_TEST_CONTENT);
        RegisterDungeonContent(db);
        // Builds a valid 10 by 10 room under the given name, so the generator cases refer to rooms
        // that load and the only fault is the one in their own text.
        const auto room = [](const char* name) {
            return std::string(R"({"type": "RoomTemplate", "name": ")") + name +
                   R"(", "size": [10, 10], "exits": [{"position": [5, 0, 0], "direction": [1, 0]}]})";
        };
        db.AddMemoryFile("dungeon/rooms/a.json", room("a"));
        // Has the same room name as a.json under another path. Only the case that lists both files
        // meets the clash.
        db.AddMemoryFile("dungeon/rooms/a2.json", room("a"));
        db.AddMemoryFile("dungeon/rooms/b.json", room("b"));
        // The faulty text goes in before the load below, under a path that differs from the three
        // helper rooms.
        db.AddMemoryFile(c.file, c.text);
        // A faulty file has to give no object at all, not a partly filled one.
        EXPECT_EQ(db.LoadAs(c.file, nullptr), nullptr) << c.what;
        const std::string problems = Problems(db);
        // Path and message are looked for separately in the joined text, so further reports beside
        // the expected one do not fail a case.
        EXPECT_NE(problems.find(c.file), std::string::npos) << c.what << ":\n" << problems;
        EXPECT_NE(problems.find(c.expected), std::string::npos) << c.what << ":\n" << problems;
    }
}

}  // namespace

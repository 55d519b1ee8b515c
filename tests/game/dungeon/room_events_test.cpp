// A room's authored enter, clear and exit events, written in its template and raised by the level
// as the player walks: the starting rooms are shadowed with listeners that switch on marker
// objects of their own copy.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/game/dungeon/dungeon_scene_fixture.h"

namespace {

using namespace LevelGeneration;
using dungeon_test::DungeonSceneFixture;

// The shipped room template at `path` with three inactive markers and a listener per event that
// switches its marker on.
std::string WithMarkers(const std::string& path) {
    std::ifstream in(std::string(QUILLO_TEST_CONTENT) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    auto on = [](const char* marker) {
        return std::string(R"([{"target": "#)") + marker +
               R"(", "type": "GameObject", "method": "SetActive", "argument": true}])";
    };
    const std::string prefab = R"("type": "RoomPrefab",)";
    const std::size_t at = s.find(prefab);
    if (at == std::string::npos) return "";
    s.insert(at + prefab.size(), " \"enterEvent\": " + on("Entered") + ", \"clearEvent\": " + on("Cleared") +
                                     ", \"exitEvent\": " + on("Left") + ",");
    const std::string children = R"("children": [)";
    const std::size_t c = s.find(children);
    if (c == std::string::npos) return "";
    s.insert(c + children.size(), R"({"name": "Entered", "active": false}, {"name": "Cleared", "active": false},
                                     {"name": "Left", "active": false}, )");
    return s;
}

class RoomEventsTest : public DungeonSceneFixture {};

TEST_F(RoomEventsTest, TheStartingRoomsEventsFireOnItsOwnCopyAsThePlayerWalks) {
    for (const char* room : {"templates/dungeon/rooms/start_gate.json", "templates/dungeon/rooms/start_hall.json"}) {
        const std::string shadowed = WithMarkers(room);
        ASSERT_FALSE(shadowed.empty()) << room;
        Content().AddMemoryFile(room, shadowed);
    }
    LevelPrefabSticher* generator = MakeGenerator();
    ASSERT_NE(generator, nullptr) << Problems();
    RunFrames(1);
    ASSERT_FALSE(generator->LevelTree().empty()) << Problems();
    RoomPrefab* start = generator->SpawnedRoom(0);
    ASSERT_NE(start, nullptr);
    auto shown = [&](const char* marker) {
        engine::Transform* t = start->transform()->Find(marker);
        return t && t->gameObject()->ActiveSelf();
    };
    // The player starts inside: the room is entered, and (without enemies) cleared at once.
    RunFrames(1);
    EXPECT_TRUE(shown("Entered"));
    EXPECT_TRUE(shown("Cleared"));
    EXPECT_FALSE(shown("Left"));

    // Out into the corridor.
    WalkTo(*generator, generator->SpawnedCorrdiors(0)[0].prefab->transform()->LocalPosition());
    EXPECT_TRUE(shown("Left"));
}

}  // namespace

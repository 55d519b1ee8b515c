// The level's life cycle around the build: a dungeon whose levels can never be grown is reported
// and the game runs on without a level; the fixed tutorial chain of a scene that does not
// generate; removals that wait for the end of the frame in play and happen at once in edit mode.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "tests/game/dungeon/dungeon_scene_fixture.h"

namespace {

using namespace LevelGeneration;
using dungeon_test::DungeonSceneFixture;

// A main branch of two rooms that owes a special room ten rooms from the start: every attempt fails.
const char* kSettings = R"({
  "type": "LevelGeneratorSettings",
  "maxDimensions": [130, 130],
  "mainBranchLengthMinMax": [2, 3], "secondaryBranchesCountMinMax": [0, 1], "secondaryBranchLengthMinMax": [1, 2],
  "normalRooms": ["dungeon/rooms/chamber_square.json"],
  "startingRooms": ["dungeon/rooms/start_hall.json"],
  "specialRooms": [{"name": "Out of reach", "roomPrefabs": ["dungeon/rooms/boss_arena.json"], "countMinMax": [1, 1],
                    "placement": "main", "minDistanceFromStart": 10}],
  "corridorSizes": [5, 5, 3],
  "tutorialRooms": ["dungeon/rooms/start_hall.json", "dungeon/rooms/hall_long.json",
                    "dungeon/rooms/end_chamber.json", "dungeon/rooms/crossroads_small.json"]
})";

class LevelLifecycleTest : public DungeonSceneFixture {
protected:
    // The game's generator with the settings above; `regenerate` is its regenerateOnStart.
    LevelPrefabSticher* TestGenerator(bool regenerate) {
        Content().AddMemoryFile("dungeon/test_settings.json", kSettings);
        std::string text = ReadContent(dungeon_test::kGeneratorTemplate);
        Replace(text, "\"dungeon/level_generator.json\"", "\"dungeon/test_settings.json\"");
        if (!regenerate) Replace(text, "\"regenerateOnStart\": true", "\"regenerateOnStart\": false");
        Content().AddMemoryFile("templates/dungeon/test_generator.json", text);
        return MakeGenerator("templates/dungeon/test_generator.json");
    }

    static std::string ReadContent(const std::string& path) {
        std::ifstream in(std::string(QUILLO_TEST_CONTENT) + "/" + path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Replace(std::string& text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
};

TEST_F(LevelLifecycleTest, ALevelThatCannotBeGrownIsReportedAndTheGameRunsOn) {
    engine::LogCapture log;
    LevelPrefabSticher* generator = TestGenerator(true);
    ASSERT_NE(generator, nullptr) << Problems();
    int failures = 0, hidden = 0, finished = 0;
    generator->OnLevelGenerationFailed.Subscribe([&] { ++failures; });
    generator->OnHideLoadingWindow.Subscribe([&] { ++hidden; });
    generator->OnBossRoomFinished.Subscribe([&] { ++finished; });
    Player()->transform()->SetPosition({7.0f, 0.0f, 7.0f});

    RunFrames(1);  // the scene starts and tries to build the first level
    int budgets = 0;
    for (const auto& e : log.Entries())
        budgets += e.message == "Level generation exceeded iteration limit. No valid level was generated.";
    EXPECT_EQ(budgets, 2) << "a second budget is tried before giving up";
    EXPECT_TRUE(log.Contains("No dungeon level could be generated for dungeon level 1"));
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(hidden, 1) << "the loading window does not stay up";
    EXPECT_TRUE(generator->LevelTree().empty());
    EXPECT_EQ(Player()->transform()->Position(), glm::vec3(7.0f, 0.0f, 7.0f));
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    RunFrames(10);

    // The way on to a deeper level fails the same way, and it is no finished level.
    generator->BossRoomFinished();
    EXPECT_EQ(generator->DungeonLevel(), 2);
    EXPECT_EQ(failures, 2);
    EXPECT_EQ(finished, 0);
    RunFrames(2);
}

TEST_F(LevelLifecycleTest, ASceneThatDoesNotGenerateBuildsTheTutorialChain) {
    engine::LogCapture log;
    LevelPrefabSticher* generator = TestGenerator(false);
    ASSERT_NE(generator, nullptr) << Problems();
    RunFrames(1);

    // Three rooms join into a chain; the fourth cannot follow the end room, whose only exit is used.
    const auto tree = generator->LevelTree();
    ASSERT_EQ(tree.size(), 3u);
    EXPECT_TRUE(
        log.Contains("Tutorial room crossroads_small cannot be joined to the last room of the chain"));
    EXPECT_EQ(tree[0].position, glm::vec2(0.0f));
    EXPECT_EQ(tree[0].rotation, 0);
    EXPECT_EQ(tree[0].localExitIndex, -1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(tree[static_cast<std::size_t>(i)].mainBranch);
        EXPECT_EQ(tree[static_cast<std::size_t>(i)].globalBranchLevel, i);
        EXPECT_EQ(tree[static_cast<std::size_t>(i)].parentNode, i - 1);
        ASSERT_NE(generator->SpawnedRoom(i), nullptr);
    }
    EXPECT_FALSE(generator->AddTutorialRoom(7));
    EXPECT_EQ(generator->LevelTree().size(), 3u);

    // The level stands without being generated, and its banner shows.
    EXPECT_FALSE(log.Contains("Level generated in"));
    EXPECT_TRUE(log.Contains("Level banner: Dungeon level 1"));
    EXPECT_EQ(generator->State(0), RoomState::current) << "the player stands in the first room";
}

TEST_F(LevelLifecycleTest, RemovalsWaitForTheEndOfTheFrameOnlyWhileTheGameRuns) {
    for (const bool playing : {true, false}) {
        SCOPED_TRACE(playing);
        LevelPrefabSticher* generator = MakeGenerator();
        ASSERT_NE(generator, nullptr);
        generator->SetPlaying(playing);
        ASSERT_EQ(generator->GenerateReadyToPlayDungeon(), LevelGenerationOutcome::Generated);
        const engine::Handle<RoomPrefab> room = generator->SpawnedRoom(0);
        const engine::Handle<engine::GameObject> corridor = generator->SpawnedCorridors()[0].prefab;
        generator->ClearLevelTree();
        EXPECT_TRUE(generator->LevelTree().empty());
        EXPECT_EQ(static_cast<bool>(room), playing);
        EXPECT_EQ(static_cast<bool>(corridor), playing);
        if (playing) {
            EXPECT_TRUE(room->IsPendingDestroy());
        }
        RunFrames(1);
        EXPECT_FALSE(room);
        EXPECT_FALSE(corridor);
        Scene().DestroyImmediate(generator->gameObject());
    }
}

}  // namespace

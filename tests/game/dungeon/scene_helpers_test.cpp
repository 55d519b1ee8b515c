// The dungeon scene's smaller pieces: the overview camera frames every room of each new level,
// and the timed exit leaves for its scene after a countdown of real time, also while paused.
#include <gtest/gtest.h>

#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "game/dungeon/level_overview_camera.h"
#include "game/dungeon/timed_exit.h"
#include "tests/game/dungeon/dungeon_scene_fixture.h"

namespace {

using namespace LevelGeneration;

class SceneHelpersTest : public dungeon_test::DungeonSceneFixture {};

TEST_F(SceneHelpersTest, TheOverviewCameraFramesEveryRoomOfEachLevel) {
    engine::GameObject* object = Place("templates/dungeon/overview_camera.json");
    ASSERT_NE(object, nullptr);
    LevelPrefabSticher* generator = MakeGenerator();
    ASSERT_NE(generator, nullptr);
    const engine::Camera* camera = object->GetComponent<engine::Camera>();
    for (int level = 0; level < 2; ++level) {
        if (level > 0) generator->GenerateReadyToPlayDungeon();  // a later level is framed again
        RunFrames(1);
        for (const RoomTreeNode& node : generator->LevelTree()) {
            const Rect& r = node.roomRect;
            for (const glm::vec2 corner : {glm::vec2(r.xMin(), r.yMin()), glm::vec2(r.xMax(), r.yMax()),
                                           glm::vec2(r.xMin(), r.yMax()), glm::vec2(r.xMax(), r.yMin())}) {
                const glm::vec3 v = camera->WorldToViewportPoint(
                    generator->transform()->TransformPoint({corner.x, node.globalHeight, corner.y}));
                EXPECT_GT(v.z, 0.0f);
                EXPECT_TRUE(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f)
                    << node.roomPrefab->name << " at (" << v.x << ", " << v.y << ")";
            }
        }
    }
}

TEST_F(SceneHelpersTest, TheTimedExitCountsRealTimeThenLoadsItsScene) {
    int loads = 0;
    Scenes().RegisterScene("Home", [&](engine::Scene&) { ++loads; });
    Content().AddMemoryFile(
        "templates/test_exit.json",
        R"({"components": [{"type": "TimedExit", "lifetime": 0.5, "_nextScene": "Home"}]})");
    engine::GameObject* object = Place("templates/test_exit.json");
    ASSERT_NE(object, nullptr) << Problems();
    RunFrames(1);
    EXPECT_FALSE(object->ActiveSelf()) << "it waits, inactive, for its countdown";

    engine::Time::SetTimeScale(0.0f);  // paused: the countdown goes on in real time
    object->GetComponent<TimedExit>()->StartCountdown();
    RunSeconds(0.4f);
    EXPECT_EQ(loads, 0);
    RunSeconds(0.2f);
    EXPECT_EQ(loads, 1);
}

}  // namespace

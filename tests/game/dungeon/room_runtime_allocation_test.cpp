// The room runtime allocates nothing per frame once warm: the player walking about a level, a
// room's wave being revealed behind sealed exits, blockers fading.
#include <gtest/gtest.h>

#include "game/dungeon/wave_enemy.h"
#include "tests/game/dungeon/dungeon_scene_fixture.h"
#include "tests/support/allocation_counter.h"

namespace {

using namespace LevelGeneration;

class RoomRuntimeAllocationTest : public dungeon_test::DungeonSceneFixture {};

TEST_F(RoomRuntimeAllocationTest, FramesInALevelAllocateNothing) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    Place("templates/dungeon/minimap.json");
    LevelPrefabSticher* generator = MakeGenerator();
    ASSERT_NE(generator, nullptr);
    RunFrames(1);
    const int room = generator->LevelTree()[0].childNodes.front();
    std::vector<engine::GameObject*> enemies;
    for (int i = 0; i < 4; ++i) {
        engine::GameObject* enemy = Create("Enemy", generator->SpawnedRoom(room)->gameObject());
        enemy->transform()->SetLocalPosition({static_cast<float>(i), 0.0f, 3.0f});
        enemy->AddComponent<WaveEnemy>();
        enemy->SetActive(false);
        enemies.push_back(enemy);
    }
    generator->SpawnedRoom(room)->waves.clear();  // the hand-placed wave instead of the level's own
    generator->SpawnedRoom(room)->AddWave(RoomPrefab::MakeWave(enemies));
    RunSeconds(1.0f);
    EnterRoom(*generator, room);
    RunFrames(3);  // warm

    AllocationScope scope;
    RunFrames(60);  // the wave on its way in and out, then fighting
    EXPECT_EQ(scope.Count(), 0);
    for (engine::GameObject* enemy : enemies) EXPECT_TRUE(enemy->ActiveSelf());
}

}  // namespace

// A room's waves on their own: which wave counts as all dead, when the next one may start, the
// reveal timing by distance, and that no enemy is left waiting inactive when a wave starts while
// the one before is still being revealed.
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/dungeon/room_prefab.h"
#include "game/dungeon/wave_enemy.h"
#include "tests/support/scene_fixture.h"

namespace {

using LevelGeneration::RoomPrefab;
using LevelGeneration::WaveEnemy;

class RoomWavesTest : public SceneFixture {
protected:
    RoomWavesTest() {
        RoomPrefab::travelTimeMinMax = {0.3f, 0.7f};
        RoomPrefab::spawnDelay = 0.2f;
        _room = Create("Room")->AddComponent<RoomPrefab>();
    }

    // An inactive wave enemy standing `distance` units from the room's origin.
    engine::GameObject* Enemy(float distance, bool playerTeam = false) {
        engine::GameObject* enemy = Create("Enemy", _room->gameObject());
        enemy->transform()->SetLocalPosition({distance, 0.0f, 0.0f});
        enemy->AddComponent<WaveEnemy>()->SetPlayerTeam(playerTeam);
        enemy->SetActive(false);
        return enemy;
    }
    void AddWave(std::vector<engine::GameObject*> objects) { _room->AddWave(RoomPrefab::MakeWave(objects)); }
    // Frames of exactly 0.02 s of game time until `seconds` have passed.
    void Play(float seconds) { Step(static_cast<int>(seconds / 0.02f + 0.5f)); }

    RoomPrefab* _room = nullptr;
};

TEST_F(RoomWavesTest, WavesStartOnlyWhenThereIsAWaveWithSomethingInIt) {
    EXPECT_TRUE(_room->NoEnemies());
    EXPECT_TRUE(_room->AllDead());
    EXPECT_FALSE(_room->SpawnNextWave());

    AddWave({});  // an empty wave stops the room's waves
    EXPECT_FALSE(_room->NoEnemies());
    EXPECT_TRUE(_room->AllDead()) << "before the first wave";
    EXPECT_FALSE(_room->SpawnNextWave());
    EXPECT_EQ(_room->CurrentWave(), -1);

    // A wave of plain objects (no wave enemy) starts but holds nothing up and shows nothing.
    engine::GameObject* crate = Create("Crate");
    crate->SetActive(false);
    _room->waves.clear();
    AddWave({crate});
    AddWave({Enemy(1.0f)});
    EXPECT_TRUE(_room->SpawnNextWave());
    EXPECT_EQ(_room->CurrentWave(), 0);
    EXPECT_TRUE(_room->AllDead());
    EXPECT_TRUE(_room->SpawnNextWave());
    EXPECT_EQ(_room->CurrentWave(), 1);
    EXPECT_FALSE(_room->SpawnNextWave()) << "no wave after the last";
    Play(2.0f);
    EXPECT_FALSE(crate->ActiveSelf());
}

TEST_F(RoomWavesTest, EnemiesAreRevealedByDistanceAfterTheirTravelAndTheDelay) {
    // Distances 0, 2 and 4: fractions (0 + d) / 4 of the way from 0.3 s to 0.7 s.
    engine::GameObject* near = Enemy(0.0f);
    engine::GameObject* mid = Enemy(2.0f);
    engine::GameObject* far = Enemy(4.0f);
    AddWave({near, mid, far});
    ASSERT_TRUE(_room->SpawnNextWave());
    EXPECT_FLOAT_EQ(_room->TravelTime(0), 0.3f);
    EXPECT_FLOAT_EQ(_room->TravelTime(1), 0.5f);
    EXPECT_FLOAT_EQ(_room->TravelTime(2), 0.7f);

    struct Check {
        float at;  // game time since the wave started [s]
        bool near, mid, far;
    };
    // Each shows spawnDelay (0.2 s) after its travel ends.
    const Check timeline[] = {{0.46f, false, false, false},
                              {0.54f, true, false, false},
                              {0.74f, true, true, false},
                              {0.86f, true, true, false},
                              {0.94f, true, true, true}};
    float now = 0.0f;
    for (const Check& c : timeline) {
        Play(c.at - now);
        now = c.at;
        EXPECT_EQ(near->ActiveSelf(), c.near) << c.at;
        EXPECT_EQ(mid->ActiveSelf(), c.mid) << c.at;
        EXPECT_EQ(far->ActiveSelf(), c.far) << c.at;
    }
    EXPECT_FALSE(_room->Spawning());
    EXPECT_EQ(_room->LeftToSpawn(), 0);
}

TEST_F(RoomWavesTest, EnemiesAllAtTheOriginTakeTheShortestTravel) {
    AddWave({Enemy(0.0f), Enemy(0.0f)});
    ASSERT_TRUE(_room->SpawnNextWave());
    EXPECT_FLOAT_EQ(_room->TravelTime(0), 0.3f);
    EXPECT_FLOAT_EQ(_room->TravelTime(1), 0.3f);
}

TEST_F(RoomWavesTest, AWaveIsAllDeadWhenEveryHostileEnemyIsGone) {
    engine::GameObject* a = Enemy(1.0f);
    engine::GameObject* b = Enemy(2.0f);
    engine::GameObject* ally = Enemy(3.0f, /*playerTeam=*/true);
    AddWave({a, b, ally});
    ASSERT_TRUE(_room->SpawnNextWave());
    EXPECT_FALSE(_room->AllDead()) << "enemies on their way in are not dead";
    Play(1.0f);
    ASSERT_TRUE(a->ActiveSelf() && b->ActiveSelf() && ally->ActiveSelf());
    EXPECT_FALSE(_room->AllDead());
    a->SetActive(false);  // killed
    EXPECT_FALSE(_room->AllDead());
    Scene().Destroy(b);  // gone altogether
    EXPECT_TRUE(_room->AllDead()) << "the ally fights on, but never holds the room";
    RunFrames(1);
    EXPECT_TRUE(_room->AllDead());
}

TEST_F(RoomWavesTest, ANewWaveReleasesTheRestOfTheWaveBefore) {
    engine::GameObject* quick = Enemy(0.0f);
    engine::GameObject* slow = Enemy(10.0f);
    engine::GameObject* next = Enemy(1.0f);
    AddWave({quick, slow});
    AddWave({next});
    ASSERT_TRUE(_room->SpawnNextWave());
    Play(0.6f);
    ASSERT_TRUE(quick->ActiveSelf());
    ASSERT_FALSE(slow->ActiveSelf());

    // The reveal stops while the player is out of the room; back in, the room goes on with its
    // next wave, and the enemy still waiting from the first one comes out with it.
    _room->SetEnabled(false);
    Play(2.0f);
    EXPECT_FALSE(slow->ActiveSelf());
    _room->SetEnabled(true);
    ASSERT_TRUE(_room->SpawnNextWave());
    EXPECT_TRUE(slow->ActiveSelf());
    Play(1.0f);
    EXPECT_TRUE(next->ActiveSelf());
}

}  // namespace

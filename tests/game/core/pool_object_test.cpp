/*
 * Drives pooled spawning through the game manager and checks when instances go back to their pool.
 * The fixture starts a manager and loads one template; a test spawns from it, moves time forward
 * with RunSeconds and asks IsSpawned whether the instance is still out. Returns come about in
 * three ways here: an explicit Despaw, a lifetime given to Spawn, or a PoolObject component that
 * returns its own object.
 */
#include "game/core/pool_object.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/fx/particle_system.h"
#include "engine/pool/spawn_pools.h"
#include "game/core/game_manager.h"
#include "tests/game/core/game_core_fixture.h"

namespace {

class SpawningTest : public GameCoreFixture {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests use game and spark
    // without checking them for null.
    void SetUp() override {
        game = StartGameManager();
        ASSERT_NE(game, nullptr);
        spark = LoadTemplate("templates/spark.json",
                             R"({"name": "Spark", "transform": {"position": [0, 2, 0], "rotation": [0, 90, 0]}})");
        ASSERT_NE(spark, nullptr);
    }
    GameManager* game = nullptr;
    const engine::Template* spark = nullptr;
};

TEST_F(SpawningTest, OnePoolPerTemplateAndReturnedInstancesAreReused) {
    engine::Transform* a = game->Spawn(spark);
    engine::Transform* b = game->Spawn(spark, glm::vec3(3, 0, 0));
    ASSERT_NE(a, b);
    EXPECT_EQ(game->Pools().Count(), 1u);
    engine::SpawnPool* pool = game->Pools().Find("Spark");
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->Count(), 2u);
    // The template's own pose, then a position with the template's rotation.
    EXPECT_EQ(a->Position(), glm::vec3(0, 2, 0));
    EXPECT_EQ(b->Position(), glm::vec3(3, 0, 0));
    // Only the position was passed, so the 90 degrees must come from the template. The comparison
    // has a tolerance because reading Euler angles back from a rotation can round.
    EXPECT_NEAR(b->EulerAngles().y, 90.0f, 1e-3f);

    EXPECT_TRUE(game->IsSpawned(a));
    EXPECT_TRUE(game->Despaw(a));
    EXPECT_FALSE(game->IsSpawned(a));
    EXPECT_TRUE(game->IsSpawnInstance(a->gameObject()));  // still recorded
    EXPECT_FALSE(game->Despaw(a));                         // already back
    // The pool hands back the instance that was just returned, now at the given pose, so its count
    // stays at 2 instead of growing to 3. The quaternion lists w first, which makes it the
    // identity.
    EXPECT_EQ(game->Spawn(spark, glm::vec3(1, 1, 1), glm::quat(1, 0, 0, 0)), a);
    EXPECT_EQ(pool->Count(), 2u);

    // Objects that never came from a pool are refused.
    engine::GameObject* stranger = Create("Spark");
    // The object shares its name with the pool, so this also shows that a matching name is not
    // enough to be accepted.
    EXPECT_FALSE(game->Despaw(stranger));
    EXPECT_FALSE(game->IsSpawnInstance(stranger));
    EXPECT_EQ(game->Spawn(nullptr), nullptr);
}

TEST_F(SpawningTest, LifetimeReturnsTheInstanceAfterScaledSeconds) {
    engine::Transform* a = game->Spawn(spark, glm::vec3(0), glm::quat(1, 0, 0, 0), 2.0f);
    RunSeconds(1.9f);
    EXPECT_TRUE(game->IsSpawned(a));
    // Paused time does not count.
    game->Pause(true);
    // Had the pause counted, 1.9 + 1.0 = 2.9 s would be past the 2 s lifetime. Without it the
    // clock still stands at 1.9 s, and the 0.2 s below crosses the limit.
    RunSeconds(1.0f);
    EXPECT_TRUE(game->IsSpawned(a));
    game->Pause(false);
    RunSeconds(0.2f);
    EXPECT_FALSE(game->IsSpawned(a));
    EXPECT_FALSE(a->gameObject()->ActiveSelf());
}

TEST_F(SpawningTest, AnEarlyReturnVoidsTheLifetimeOfTheNextUse) {
    engine::GameObject* hand = Create("Hand");
    engine::Transform* a = game->Spawn(spark, hand->transform(), 2.0f);
    EXPECT_EQ(a->Parent(), hand->transform());
    RunSeconds(1.0f);
    EXPECT_TRUE(game->Despaw(a));
    EXPECT_EQ(game->Spawn(spark, hand->transform()), a);  // reused, without a lifetime
    // The first use was returned with 1 s of its lifetime left. This moves 1.5 s into the second
    // use, so a countdown left over from the first would have fired by now.
    RunSeconds(1.5f);
    EXPECT_TRUE(game->IsSpawned(a));
}

TEST_F(SpawningTest, AddSpawnableTakesALiveObjectIntoAPoolNamedAfterIt) {
    engine::GameObject* boss = Create("Boss");
    game->AddSpawnable(boss);
    game->AddSpawnable(boss);  // already recorded
    EXPECT_TRUE(game->IsSpawnInstance(boss));
    ASSERT_NE(game->Pools().Find("Boss"), nullptr);
    EXPECT_EQ(game->Pools().Find("Boss")->Count(), 1u);
    EXPECT_TRUE(game->IsSpawned(boss->transform()));
    EXPECT_TRUE(game->Despaw(boss));
    EXPECT_FALSE(boss->ActiveSelf());
}

// ---- PoolObject ----

TEST_F(SpawningTest, DelayPoolObjectReturnsItselfAndIsNotUpdatedWhilePooled) {
    const engine::Template* effect = LoadTemplate("templates/effect.json", R"({"name": "Effect",
        "components": [{"type": "PoolObject", "_despawnMethod": "Delay", "_delay": 1}]})");
    engine::Transform* t = game->Spawn(effect);
    auto* self = t->gameObject()->GetComponent<PoolObject>();
    int spawns = 0, despawns = 0;
    // The handlers are attached after the first spawn, so that spawn is not counted: spawns is 1
    // after the reuse below, while despawns reaches 2.
    self->OnSpawn.Subscribe([&](PoolObject*) { ++spawns; });
    self->OnDespawn.Subscribe([&](PoolObject*) { ++despawns; });
    EXPECT_TRUE(game->HasUpdateable(self));

    RunSeconds(0.9f);
    EXPECT_TRUE(game->IsSpawned(t));
    RunSeconds(0.15f);
    EXPECT_FALSE(game->IsSpawned(t));
    EXPECT_EQ(despawns, 1);
    EXPECT_FALSE(game->HasUpdateable(self));
    const float left = self->CurrentDelay();
    RunSeconds(0.5f);
    // Exact equality is intended: a single tick in the pool would change the value.
    EXPECT_EQ(self->CurrentDelay(), left);  // not ticked in the pool
    self->Despawn();                        // a second call does nothing
    EXPECT_EQ(despawns, 1);

    // Every spawn starts the countdown again.
    EXPECT_EQ(game->Spawn(effect), t);
    EXPECT_EQ(spawns, 1);
    EXPECT_FLOAT_EQ(self->CurrentDelay(), 1.0f);
    RunSeconds(1.05f);
    EXPECT_FALSE(game->IsSpawned(t));
    EXPECT_EQ(despawns, 2);
}

TEST_F(SpawningTest, ParticleLifetimePoolObjectReturnsWhenItsParticlesStop) {
    const engine::Template* burst = LoadTemplate("templates/burst.json", R"({"name": "Burst",
        "components": [{"type": "PoolObject", "_despawnMethod": "ParticleLifetime"}],
        "children": [{"name": "Particles", "components": [{"type": "ParticleSystem", "duration": 0.2,
            "looping": false, "startLifetime": [0.3, 0.3], "bursts": [{"time": 0, "count": 4}]}]}]})");
    engine::Transform* t = game->Spawn(burst);
    EXPECT_FALSE(game->HasUpdateable(t->gameObject()->GetComponent<PoolObject>()));
    // The system's duration ends at 0.2 s, but the burst's particles live for 0.3 s. The instance
    // must therefore still be out here, and back once 0.7 s have passed.
    RunSeconds(0.3f);
    EXPECT_TRUE(game->IsSpawned(t));
    RunSeconds(0.4f);
    EXPECT_FALSE(game->IsSpawned(t));
    // Reused, it plays again and returns again.
    EXPECT_EQ(game->Spawn(burst), t);
    RunSeconds(0.8f);
    EXPECT_FALSE(game->IsSpawned(t));
}

}  // namespace

/*
 * Checks that pools build instances from templates, take them back inactive and reuse them only
 * for the template they came from. SpawnPools keeps one pool per name, and its Tick drives the
 * delayed despawns, so a timer moves only when a test ticks. The fixture loads two templates that
 * share the name Spark from in-memory files. One carries a probe that records its position at each
 * enable, which shows whether an instance was posed before it came alive.
 */
#include "engine/pool/spawn_pool.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/template.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/pool/spawn_pools.h"

namespace {

// Remembers where its object was each time it came alive.
class SpawnProbe : public engine::Component {
    QUILLO_COMPONENT(SpawnProbe)
public:
    std::vector<glm::vec3> enabledAt;
    int disables = 0;

protected:
    // This is the world position at the moment of activation; a pose or parent applied afterwards
    // would leave the old place in the list.
    void OnEnable() override { enabledAt.push_back(transform()->Position()); }
    void OnDisable() override { ++disables; }
};

class SpawnPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The template text refers to SpawnProbe by its type name, so the registration comes
        // before the templates are loaded.
        engine::ComponentRegistry::Register<SpawnProbe>();
        engine::RegisterTemplateTypes(_db);
        spark = Load("templates/spark.json",
                     R"({"name": "Spark", "transform": {"position": [0, 1, 0]},
                         "components": [{"type": "SpawnProbe"}]})");
        // Another template that happens to carry the same name.
        otherSpark = Load("templates/other/spark.json", R"({"name": "Spark"})");
        ASSERT_NE(spark, nullptr);
        ASSERT_NE(otherSpark, nullptr);
    }
    const engine::Template* Load(const std::string& path, const std::string& text) {
        _db.AddMemoryFile(path, text);
        return _db.Load<engine::Template>(path);
    }
    static SpawnProbe* Probe(engine::Transform* t) { return t->gameObject()->GetComponent<SpawnProbe>(); }

    engine::AssetDatabase _db{std::filesystem::path(::testing::TempDir())};
    engine::Scene scene{"pool"};
    // Built from the scene, so it must be declared after it. Members are destroyed in reverse
    // order, which takes the pools down while the scene still exists.
    engine::SpawnPools pools{scene};
    const engine::Template* spark = nullptr;
    const engine::Template* otherSpark = nullptr;
    // The glm constructor takes w first, so this is no rotation.
    const glm::quat identity{1.0f, 0.0f, 0.0f, 0.0f};
};

TEST_F(SpawnPoolTest, OnePoolPerNameAndDespawnedInstancesAreReusedAtTheirNewPose) {
    engine::SpawnPool& pool = pools.Create("Spark");
    EXPECT_EQ(&pools.Create("Spark"), &pool);
    EXPECT_EQ(pools.Count(), 1u);

    engine::Transform* a = pool.Spawn(*spark, {1, 0, 0}, identity);
    engine::Transform* b = pool.Spawn(*spark, {2, 0, 0}, identity);
    ASSERT_NE(a, b);
    EXPECT_EQ(pool.Count(), 2u);
    EXPECT_TRUE(pool.IsSpawned(a));

    EXPECT_TRUE(pool.Despawn(a));
    EXPECT_FALSE(a->gameObject()->ActiveSelf());
    EXPECT_FALSE(pool.IsSpawned(a));
    EXPECT_FALSE(pool.Despawn(a));  // already back: nothing changes
    // The refused second despawn must not run OnDisable again.
    EXPECT_EQ(Probe(a)->disables, 1);

    engine::Transform* again = pool.Spawn(*spark, {5, 0, 5}, engine::math::Yaw(90));
    EXPECT_EQ(again, a);
    EXPECT_EQ(pool.Count(), 2u);
    EXPECT_TRUE(a->gameObject()->ActiveSelf());
    // Posed before it came alive: its callbacks saw the new place.
    EXPECT_EQ(Probe(a)->enabledAt, (std::vector<glm::vec3>{{1, 0, 0}, {5, 0, 5}}));

    // Same name, other template: never handed an instance of the first.
    engine::Transform* other = pool.Spawn(*otherSpark, {0, 0, 0}, identity);
    EXPECT_NE(other, a);
    EXPECT_NE(other, b);
    EXPECT_EQ(pool.Count(), 3u);
}

TEST_F(SpawnPoolTest, DelayedDespawnCountsScaledTimeAndIsCancelledByAnEarlierDespawn) {
    engine::SpawnPool& pool = pools.Create("Spark");
    engine::Transform* a = pool.Spawn(*spark, {0, 0, 0}, identity);
    EXPECT_TRUE(pool.Despawn(a, 2.0f));
    pools.Tick(0.0f);  // a paused frame
    // Together with the 0.25 below this makes exactly 2.0. Both steps are exact in binary, so
    // rounding cannot leave the timer a hair short.
    pools.Tick(1.75f);
    EXPECT_TRUE(pool.IsSpawned(a));
    pools.Tick(0.25f);
    EXPECT_FALSE(pool.IsSpawned(a));
    EXPECT_EQ(pool.PendingDespawns(), 0u);

    // Returned early, then reused: the old timer must not return the new use.
    a = pool.Spawn(*spark, {0, 0, 0}, identity);
    pool.Despawn(a, 1.0f);
    pools.Tick(0.5f);
    EXPECT_TRUE(pool.Despawn(a));
    EXPECT_EQ(pool.PendingDespawns(), 0u);
    EXPECT_EQ(pool.Spawn(*spark, {0, 0, 0}, identity), a);
    // The cancelled timer had 0.5 left, so this step would have fired it against the new use.
    pools.Tick(0.75f);
    EXPECT_TRUE(pool.IsSpawned(a));

    // A second delay replaces the first; a delay of 0 is at once.
    pool.Despawn(a, 0.2f);
    pool.Despawn(a, 1.0f);
    // Past the replaced delay of 0.2 and short of the new one of 1.0, so a surviving first timer
    // would show.
    pools.Tick(0.5f);
    EXPECT_TRUE(pool.IsSpawned(a));
    EXPECT_TRUE(pool.Despawn(a, 0.0f));
    EXPECT_FALSE(pool.IsSpawned(a));
    EXPECT_FALSE(pool.Despawn(a, 1.0f));  // not spawned: refused
}

TEST_F(SpawnPoolTest, SpawnUnderAParentAndBackToTheRootOnDespawn) {
    engine::SpawnPool& pool = pools.Create("Spark");
    engine::GameObject* hand = scene.CreateObject("Hand");
    hand->transform()->SetPosition({10, 0, 0});

    engine::Transform* a = pool.Spawn(*spark, hand->transform());
    EXPECT_EQ(a->Parent(), hand->transform());
    EXPECT_EQ(a->LocalPosition(), glm::vec3(0, 1, 0));  // the template's local pose
    // The parent at (10, 0, 0) plus the local (0, 1, 0) gives (10, 1, 0). The probe saw that sum,
    // so the parent was set before the instance was enabled.
    EXPECT_EQ(Probe(a)->enabledAt.back(), glm::vec3(10, 1, 0));

    pool.Despawn(a);
    EXPECT_EQ(a->Parent(), nullptr);
    scene.DestroyImmediate(hand);  // the pooled instance is not taken along
    EXPECT_EQ(pool.Count(), 1u);

    engine::GameObject* other = scene.CreateObject("Other");
    EXPECT_EQ(pool.Spawn(*spark, other->transform()), a);
    EXPECT_EQ(a->Parent(), other->transform());
}

TEST_F(SpawnPoolTest, DestroyedInstancesAreDroppedAndNeverHandedOut) {
    engine::SpawnPool& pool = pools.Create("Spark");
    engine::Transform* a = pool.Spawn(*spark, {0, 0, 0}, identity);
    engine::Transform* b = pool.Spawn(*spark, {0, 0, 0}, identity);
    // Here b is still spawned with a timer running, while a is already back, so destruction is
    // tested from both states.
    pool.Despawn(b, 1.0f);
    pool.Despawn(a);
    // A raw pointer must not be used once its object is destroyed, but a handle can still be asked
    // whether it is valid.
    engine::Handle<engine::Transform> bHandle = b;
    scene.DestroyImmediate(a->gameObject());
    scene.DestroyImmediate(b->gameObject());
    EXPECT_EQ(pool.Count(), 0u);
    pools.Tick(2.0f);  // the timer of a destroyed instance just goes away
    EXPECT_EQ(pool.PendingDespawns(), 0u);

    engine::Transform* c = pool.Spawn(*spark, {0, 0, 0}, identity);
    // The new pointer is not compared with a or b, because a new object may land at a freed
    // address.
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->gameObject()->ActiveSelf());
    EXPECT_EQ(pool.Count(), 1u);
    EXPECT_FALSE(bHandle);

    // One marked for destruction at the end of the frame is not reused either.
    pool.Despawn(c);
    scene.Destroy(c->gameObject());
    EXPECT_NE(pool.Spawn(*spark, {0, 0, 0}, identity), c);
}

TEST_F(SpawnPoolTest, AddedObjectsCanBeDespawnedButAreReusedOnlyForTheirTemplate) {
    engine::SpawnPool& pool = pools.Create("Boss");
    engine::GameObject* boss = scene.CreateObject("Boss");
    EXPECT_TRUE(pool.Add(boss));
    EXPECT_FALSE(pool.Add(boss));
    EXPECT_TRUE(pool.IsSpawned(boss->transform()));
    EXPECT_TRUE(pool.Despawn(boss->transform()));
    EXPECT_FALSE(boss->ActiveSelf());
    // The idle boss came from no template, so it is passed over and a new instance is made.
    EXPECT_NE(pool.Spawn(*spark, {0, 0, 0}, identity), boss->transform());

    engine::Scene elsewhere{"elsewhere"};
    // An object from another scene is refused.
    EXPECT_FALSE(pool.Add(elsewhere.CreateObject("Stranger")));
}

}  // namespace

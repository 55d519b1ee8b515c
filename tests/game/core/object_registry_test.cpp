#include "game/core/object_registry.h"

#include <gtest/gtest.h>

#include "engine/core/scene.h"

namespace {

class Target : public engine::Component {
    QUILLO_COMPONENT(Target)
};

class ObjectRegistryTest : public ::testing::Test {
protected:
    Target* NewTarget(const char* name) { return scene.CreateObject(name)->AddComponent<Target>(); }
    engine::Scene scene{"registry"};
    ObjectRegistry<Target> registry;
};

TEST_F(ObjectRegistryTest, EachValueUnderOneKeyAndNoneOnceDestroyed) {
    Target* knight = NewTarget("Knight");
    Target* goblin = NewTarget("Goblin");
    engine::Transform* knightKey = knight->transform();
    engine::Transform* otherKey = scene.CreateObject("Other")->transform();

    struct Row {
        const engine::Object* key;
        Target* value;
        bool added;
    };
    const Row rows[] = {
        {knightKey, knight, true},
        {otherKey, knight, false},   // the same value again, under another key: ignored
        {knightKey, goblin, false},  // a key that names a live value: refused
        {nullptr, goblin, false},
        {otherKey, nullptr, false},
        {otherKey, goblin, true},
    };
    for (const Row& row : rows) EXPECT_EQ(registry.Add(row.key, row.value), row.added);
    EXPECT_EQ(registry.Get(knightKey), knight);
    EXPECT_EQ(registry.Get(otherKey), goblin);
    EXPECT_EQ(registry.Get(goblin->transform()), nullptr);

    // Destroyed without unregistering: never handed out, and its key can be taken over.
    scene.DestroyImmediate(goblin->gameObject());
    EXPECT_EQ(registry.Get(otherKey), nullptr);
    Target* orc = NewTarget("Orc");
    EXPECT_TRUE(registry.Add(otherKey, orc));
    EXPECT_EQ(registry.Get(otherKey), orc);

    EXPECT_TRUE(registry.Remove(knightKey));
    EXPECT_FALSE(registry.Remove(knightKey));
    EXPECT_FALSE(registry.Contains(knight));
    EXPECT_TRUE(registry.Add(knightKey, knight));  // removed values may register again
}

}  // namespace

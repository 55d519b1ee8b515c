// Pickables: the flight and bounce of a thrown pickable (bounces, drag, walls), the float of a
// resting one, the glow of equipment, taking it by touch and by interaction (refused in flight and
// in the step it was dropped), the health pickable, and despawning with a new level.
//
// The world: a floor whose top is y = 0 (terrain); a pickable's body has radius 0.25, so it rests
// with its centre at y = 0.25.
#include "game/world/pickable_item.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/assets/instantiate.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "game/characters/health.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/progression/inventory.h"
#include "game/progression/weapon_item.h"
#include "game/world/health_pickable.h"
#include "game/world/world_tally.h"
#include "tests/game/world/world_items_fixture.h"

namespace {

using world_items_test::WorldItemsFixture;

constexpr float kRest = 0.25f;

class PickableItemTest : public WorldItemsFixture {
protected:
    // A manager whose setup has these pickable settings becomes the game's.
    void UsePickableSettings(int maxBounces, float bounciness, float drag) {
        static int n = 0;
        const std::string setup = "setup_" + std::to_string(++n) + ".json";
        std::string text = world_items_test::kSetup;
        const std::size_t at = text.find("\"_pickableSettings\"");
        const std::size_t end = text.find('}', at);
        text.replace(at, end + 1 - at,
                     "\"_pickableSettings\": {\"_floatTop\": 0.5, \"_floatBottom\": 0.1, \"_floatSpeed\": 1, "
                     "\"_bounciness\": " + std::to_string(bounciness) + ", \"_maxBounces\": " +
                         std::to_string(maxBounces) + ", \"_forcesDrag\": " + std::to_string(drag) + "}");
        Content().AddMemoryFile(setup, text);
        ASSERT_NE(World().StartGameManager(setup), nullptr) << World().Problems();
    }

    // The item's pickable at `point`, thrown with `force`.
    PickableItem* Throw(const char* item, const glm::vec3& point, const glm::vec3& force) {
        PickableItem* p = Item<InventoryItem>(item)->SpawnItem(point, force);
        EXPECT_NE(p, nullptr);
        return p;
    }

    bool Gone(PickableItem* p) { return !p->gameObject()->ActiveInHierarchy() || p->gameObject()->IsPendingDestroy(); }
};

TEST_F(PickableItemTest, FlightBouncesAndComesToRest) {
    struct Case {
        const char* name;
        int maxBounces;
        float bounciness, drag;
        glm::vec3 start, force;
        int bounces;     // when it comes to rest
        float minX, maxX;  // where it rests along x
    };
    const Case cases[] = {
        {"no bounce: stops at the first ground contact", 0, 0.5f, 0.0f, {0, 2, 0}, {0, -0.1f, 0}, 0, -1e-4f, 1e-4f},
        {"two bounces", 2, 0.5f, 0.0f, {0, 2, 0}, {0, -0.1f, 0}, 2, -1e-4f, 1e-4f},
        {"thrown sideways lands further on", 1, 0.5f, 0.0f, {0, 1, 0}, {3, 2, 0}, 1, 1.8f, 2.1f},
        // Drag shortens each step's move, not the velocity: the flight lasts longer and ends nearer.
        {"half the drag lands nearer", 1, 0.5f, 0.5f, {0, 1, 0}, {3, 2, 0}, 1, 1.1f, 1.4f},
        {"full drag: it only snaps to the ground", 1, 0.5f, 1.0f, {0, 0.2f, 0}, {3, 2, 0}, 1, -1e-4f, 1e-4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UsePickableSettings(c.maxBounces, c.bounciness, c.drag);
        PickableItem* p = Throw("items/key.json", c.start + glm::vec3(0, 0, 10), c.force);
        ASSERT_TRUE(p->InFlight());
        int steps = 0;
        while (p->InFlight() && steps < 1000) {
            EXPECT_FALSE(p->Takeable());
            Step(1);
            ++steps;
        }
        ASSERT_FALSE(p->InFlight()) << "still flying after 1000 steps";
        EXPECT_EQ(p->Bounces(), c.bounces);
        // Where it came to rest (the float effect moves it about that point from then on).
        const glm::vec3 at = p->Base();
        EXPECT_NEAR(at.y, kRest, 1e-3f);
        EXPECT_GE(at.x, c.minX);
        EXPECT_LE(at.x, c.maxX);
        EXPECT_NEAR(at.z, 10.0f, 1e-4f);
        EXPECT_TRUE(p->Takeable());
        p->Despawn();
        Step(1);
    }
}

TEST_F(PickableItemTest, AWallStopsTheHorizontalFlight) {
    World().AddBox("Wall", {2, 1, -6}, {0.5f, 2, 4}, 4);  // its near face at x = 1.75
    PickableItem* p = Throw("items/key.json", {0, 1, -6}, {6, 2, 0});
    for (int i = 0; i < 400 && p->InFlight(); ++i) Step(1);
    ASSERT_FALSE(p->InFlight());
    EXPECT_LT(p->transform()->Position().x, 1.75f);
    EXPECT_GT(p->transform()->Position().x, 1.0f);
}

TEST_F(PickableItemTest, ARestingPickableFloatsBetweenItsHeights) {
    PickableItem* p = Throw("items/key.json", {3, 0.0f, 3}, {0, 0, 0});
    ASSERT_FALSE(p->InFlight());
    const glm::vec3 base = p->Base();
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 180; ++i) {
        RunFrames(1);
        const glm::vec3 at = p->transform()->Position();
        EXPECT_NEAR(at.x, base.x, 0.01f);
        low = std::min(low, at.y - base.y);
        high = std::max(high, at.y - base.y);
    }
    EXPECT_NEAR(low, 0.1f, 0.02f);
    EXPECT_NEAR(high, 0.5f, 0.02f);
}

TEST_F(PickableItemTest, EquipmentShowsTheGlowOfItsLevelOnTheGroundUnderIt) {
    struct Case {
        const char* item;
        bool glow;
    };
    const Case cases[] = {{"items/sword_a.json", true}, {"items/sword_b.json", false}, {"items/key.json", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        PickableItem* p = Throw(c.item, {-3, 1.0f, 0}, {0, 0, 0});
        ASSERT_EQ(p->ParticlesInstance() != nullptr, c.glow);
        if (!c.glow) continue;
        EXPECT_NEAR(p->ParticlesInstance()->Position().y, 0.0f, 1e-3f) << "on the ground";
        EXPECT_NEAR(p->Base().y, 0.0f, 1e-3f);
        engine::Transform* glow = p->ParticlesInstance();
        p->Despawn();
        EXPECT_FALSE(glow->gameObject()->ActiveInHierarchy()) << "back to its pool with the pickable";
    }
}

TEST_F(PickableItemTest, TouchTakesItOnlyForThePlayerAndNotInFlight) {
    const auto* key = Item<InventoryItem>("items/key.json");
    Character* enemy = SpawnEnemy({5, 0, 0});
    // An enemy walks into a player-only key: nothing.
    PickableItem* forHero = Throw("items/key.json", {5, kRest, 0.2f}, {0, 0, 0});
    Step(2);
    EXPECT_FALSE(Gone(forHero));
    EXPECT_EQ(enemy->Inventory().GetItemAmount(key), 0);

    // The hero walks into one: taken.
    PickableItem* resting = Throw("items/key.json", {0, kRest, 0.2f}, {0, 0, 0});
    Step(2);
    EXPECT_TRUE(Gone(resting));
    EXPECT_EQ(hero->Inventory().GetItemAmount(key), 1);

    // One flying over the hero is not taken when touched, but is when it lands on a hero touching it.
    PickableItem* flying = Throw("items/key.json", {0, 0.9f, 0}, {0, 0.5f, 0});
    Step(1);
    EXPECT_FALSE(Gone(flying));
    EXPECT_EQ(hero->Inventory().GetItemAmount(key), 1);
    for (int i = 0; i < 200 && !Gone(flying); ++i) Step(1);
    EXPECT_TRUE(Gone(flying));
    EXPECT_EQ(hero->Inventory().GetItemAmount(key), 2);
}

TEST_F(PickableItemTest, InteractTakesItAndRefusesItInFlight) {
    const auto* sword = Item<WeaponItem>("items/sword_b.json");
    // In flight within reach of the interact action.
    PickableItem* flying = Throw("items/sword_b.json", {0.5f, 0.7f, 0}, {0, 2, 0});
    ASSERT_EQ(manager->GetInteractable(flying->transform()), flying);
    hero->Interact();
    EXPECT_EQ(hero->Inventory().Weapon(), nullptr) << "in flight";
    EXPECT_FALSE(Gone(flying));
    for (int i = 0; i < 300 && flying->InFlight(); ++i) Step(1);
    ASSERT_FALSE(flying->InFlight());
    hero->Interact();
    EXPECT_EQ(hero->Inventory().Weapon(), sword);
    EXPECT_TRUE(Gone(flying));
}

TEST_F(PickableItemTest, AHealthPickableHealsWhenTakenAndNeitherHealsNorGoesInFlight) {
    ::Health* health = hero->Health();
    health->SetHealth(2.0f);
    const long long before = WorldTally::Counts().potionsUsed;
    PickableItem* flying = Throw("items/potion.json", {0, 0.9f, 0}, {0, 0.1f, 0});
    ASSERT_TRUE(flying->InFlight());
    EXPECT_FALSE(flying->AutoPick(hero));
    EXPECT_FLOAT_EQ(health->CurrentHealth(), 2.0f);
    EXPECT_FALSE(Gone(flying));
    for (int i = 0; i < 300 && !Gone(flying); ++i) Step(1);
    EXPECT_TRUE(Gone(flying)) << "taken as it landed on the hero";
    EXPECT_FLOAT_EQ(health->CurrentHealth(), 6.0f);
    EXPECT_EQ(WorldTally::Counts().potionsUsed, before + 1);
    EXPECT_EQ(hero->Inventory().GetItemAmount(Item<InventoryItem>("items/potion.json")), 0) << "not kept";
}

TEST_F(PickableItemTest, ANewLevelTakesAwayWhatLies) {
    engine::GameObject* o = Create("Level");
    auto* level = o->AddComponent<LevelGeneration::LevelPrefabSticher>();
    RunFrames(1);
    PickableItem* p = Throw("items/sword_a.json", {4, kRest, 4}, {0, 0, 0});
    PickableItem* q = Throw("items/key.json", {-4, kRest, 4}, {0, 0, 0});
    level->OnLevelGenerated().Raise();
    EXPECT_TRUE(Gone(p));
    EXPECT_TRUE(Gone(q));
    EXPECT_EQ(p->ParticlesInstance(), nullptr);
}

}  // namespace

#pragma once
// WorldItemsFixture: a headless world with a floor, a hero (a walker with a player controller, the
// scene's player) made before the game manager, and small in-memory items, pickables, a chest and
// a statue, so the tests do not depend on the tuning of the shipped content.
//
//   setup.json                gravity x2; terrain 3, walls 4, interactable 5 (range 1.5); teams
//                             Player (6 → 7), Enemy (7 → 6); pickables: float 0.1 .. 0.5, speed 1,
//                             bounciness 0.5, 1 bounce, no drag; two equipment levels (the first
//                             with a glow); not-enough-gold message "Not enough gold"; database.json
//   database.json             one hero; weapons: sword A (level 0), sword B (level 1)
//   items/sword_a.json        weapon, level 0, stance 1, damage +0.5, model templates/test/sword.json
//   items/sword_b.json        weapon, level 1, stance 2, health +5
//   items/leg_a.json, leg_b   armour (Leg), level 0 health +10 / level 1 health +20
//   items/gauntlet.json       armour (Gauntlet), shield +3
//   items/key.json            a generic item; auto pickable
//   items/potion.json         a consumable; health pickable (heals 4)
//   items/bare.json           a generic item without a pickable template
//   templates/test/pickable.json       taken by interaction: body sphere 0.25 on layer 5
//   templates/test/auto_pickable.json  taken by the player's touch: trigger 0.6, body 0.25
//   templates/test/potion_pickable.json  HealthPickable (auto, player only, heals 4)
//   templates/test/hero.json  the walker of characters/test_walker.json (health 10) with a
//                             PlayerController; the hero stands at the origin
//   templates/test/enemy.json the same walker without a controller
#include <string>

#include <glm/vec3.hpp>

#include "engine/assets/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "tests/game/characters/character_test_fixture.h"
#include "tests/support/world_fixture.h"

namespace world_items_test {

inline const char* kSetup = R"({
  "_gravityMultiplier": 2.0, "_maximumGravity": -30.0, "_globalDrag": 1.0,
  "_deathTypes": [{"_name": "DeathFall"}],
  "_terrainLayer": [3], "_obstacleLayer": [4, 6, 7], "_defaultObstacleLayer": {"_layerIndex": 4},
  "_interactableLayer": {"_layerIndex": 5}, "_interactableInteractiongRange": 1.5,
  "_playerTeam": {"_index": 0}, "_playerStartingGold": 100,
  "_teams": [
    {"_name": "Player", "_selfLayer": {"_layerIndex": 6}, "_targetsLayer": [7]},
    {"_name": "Enemy", "_selfLayer": {"_layerIndex": 7}, "_targetsLayer": [6]}
  ],
  "_uiSettings": {"_notEnoughGoldMessage": "Not enough gold"},
  "_pickableSettings": {"_floatTop": 0.5, "_floatBottom": 0.1, "_floatSpeed": 1.0, "_bounciness": 0.5,
                        "_maxBounces": 1, "_forcesDrag": 0.0},
  "_equipmentLevelSettings": {"_levels": [{"_name": "Common", "_pickableParticles": "templates/test/glow.json"},
                                          {"_name": "Rare"}]},
  "_database": "database.json"
})";

inline std::string Weapon(int level, int stance, const char* boost) {
    return std::string(R"({"type": "WeaponItem", "_name": "Sword", "_showParticleEffects": true,
        "_pickableObject": "templates/test/pickable.json", "_equipableObject": "templates/test/sword.json",
        "_level": {"_index": )") + std::to_string(level) + R"(}, "_stance": )" + std::to_string(stance) +
           R"(, "_statsBoost": )" + boost + "}";
}

inline std::string Armor(const char* slot, int level, const char* boost) {
    return std::string(R"({"type": "ArmorItem", "_name": "Armour", "_showParticleEffects": true,
        "_pickableObject": "templates/test/pickable.json", "_armorType": ")") + slot + R"(", "_level": {"_index": )" +
           std::to_string(level) + R"(}, "_statsBoost": )" + boost + "}";
}

inline std::string Pickable(const char* type, bool autoPickup, const char* extra = "") {
    std::string components = std::string(R"([{"type": ")") + type + R"(", "_autoPickup": )" +
                             (autoPickup ? "true, \"_playerOnly\": true" : "false") + extra + "}";
    if (autoPickup) components += R"(, {"type": "SphereCollider", "radius": 0.6, "isTrigger": true})";
    components += R"(, {"type": "SphereCollider", "radius": 0.25}])";
    return R"({"name": "Pickable", "layer": 5, "components": )" + components +
           R"(, "children": [{"name": "Look", "components": [{"type": "MeshFilter", "mesh": "Box"}, {"type": "MeshRenderer"}]}]})";
}

class WorldItemsFixture : public WorldFixture {
protected:
    // The main database: game code loads characters from their data's template through it.
    WorldItemsFixture() : WorldFixture({.database = HeadlessWorld::Database::Main, .shippedFiles = false}) {}

    void SetUp() override {
        using namespace character_test;
        engine::AssetDatabase& db = Content();
        db.AddMemoryFile("setup.json", kSetup);
        db.AddMemoryFile("database.json", R"({
            "_playableCharacters": [{"_name": "Hero", "_lockedByDefault": false}],
            "_weapons": ["items/sword_a.json", "items/sword_b.json"]})");
        db.AddMemoryFile("clips/test_a.json", Clip("Loop"));
        db.AddMemoryFile("clips/test_b.json", Clip("Loop"));
        db.AddMemoryFile("clips/test_c.json", Clip("Once"));
        db.AddMemoryFile("clips/test_d.json", Clip("ClampForever"));
        db.AddMemoryFile("characters/test_walker.json", kWalker);
        db.AddMemoryFile("templates/test/model.json", ModelJson("Model", "Hand_R", "Hand_L"));
        db.AddMemoryFile("templates/test/enemy.json",
                         CharacterJson("characters/test_walker.json", "templates/test/model.json"));
        std::string heroJson = CharacterJson("characters/test_walker.json", "templates/test/model.json");
        heroJson.insert(heroJson.find("}],\n      \"children\"") + 1, R"(, {"type": "PlayerController"})");
        db.AddMemoryFile("templates/test/hero.json", heroJson);
        db.AddMemoryFile("templates/test/sword.json",
                         R"({"name": "Blade", "components": [{"type": "MeshFilter", "mesh": "Box"}, {"type": "MeshRenderer"}]})");
        db.AddMemoryFile("templates/test/glow.json", R"({"name": "Glow"})");
        db.AddMemoryFile("templates/test/pickable.json", Pickable("PickableItem", false));
        db.AddMemoryFile("templates/test/auto_pickable.json", Pickable("PickableItem", true));
        db.AddMemoryFile("templates/test/potion_pickable.json", Pickable("HealthPickable", true, R"(, "_healAmount": 4)"));
        db.AddMemoryFile("items/sword_a.json", Weapon(0, 1, R"({"_damage": 0.5})"));
        db.AddMemoryFile("items/sword_b.json", Weapon(1, 2, R"({"_health": 5})"));
        db.AddMemoryFile("items/leg_a.json", Armor("Leg", 0, R"({"_health": 10})"));
        db.AddMemoryFile("items/leg_b.json", Armor("Leg", 1, R"({"_health": 20})"));
        db.AddMemoryFile("items/gauntlet.json", Armor("Gauntlet", 0, R"({"_shield": 3})"));
        db.AddMemoryFile("items/key.json",
                         R"({"type": "InventoryItem", "_name": "Key", "_pickableObject": "templates/test/auto_pickable.json"})");
        db.AddMemoryFile("items/potion.json",
                         R"({"type": "ConsumableItem", "_name": "Potion", "_pickableObject": "templates/test/potion_pickable.json"})");
        db.AddMemoryFile("items/bare.json", R"({"type": "InventoryItem", "_name": "Bare"})");
        db.AddMemoryFile("templates/test/manager.json",
                         R"({"name": "GameManager", "components": [{"type": "GameManager", "_setup": "setup.json"}]})");

        World().AddBox("Floor", {0, -0.5f, 0}, {60, 1, 60}, kTerrain);
        heroObject = Place("templates/test/hero.json");
        ASSERT_NE(heroObject, nullptr);
        manager = engine::Instantiate(Scene(), *Load("templates/test/manager.json"))->GetComponent<GameManager>();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(manager->HasSetup()) << World().Problems();
        RunFrames(1);
        hero = heroObject->GetComponent<Character>();
        ASSERT_EQ(manager->Player(), hero);
    }

    template <typename T>
    const T* Item(const std::string& path) {
        const T* item = Content().Load<T>(path);
        EXPECT_NE(item, nullptr) << World().Problems();
        return item;
    }

    // A character without a controller at `position`, started.
    Character* SpawnEnemy(const glm::vec3& position) {
        engine::GameObject* o = engine::Instantiate(Scene(), *Load("templates/test/enemy.json"), position,
                                                    glm::quat(1, 0, 0, 0));
        RunFrames(1);
        return o->GetComponent<Character>();
    }

    GameManager* manager = nullptr;
    engine::GameObject* heroObject = nullptr;
    Character* hero = nullptr;
};

}  // namespace world_items_test

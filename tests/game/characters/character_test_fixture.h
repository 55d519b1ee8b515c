#pragma once
// CharacterFixture: a headless world (WorldFixture) with a GameManager, a floor and the content the
// character tests use. The game's content folder is the database's root; a small setup, character data,
// clips and templates of the tests' own shadow or add to it as in-memory files, so the tests do not
// depend on the tuning of the shipped content.
//
//   setup.json                       gravity x2, terminal -30; terrain layer 3; obstacles 4, 6, 7, 8;
//                                    teams Player (6 → 7), Enemy (7 → 6, 8), Ally (8 → 7);
//                                    death types "DeathFall", "DeathSlice"
//   characters/test_walker.json      generic health 10, speed 5, invincibility 0.35 s, clips A (idle),
//                                    B (walk), C (hurt),
//                                    no shield clip, footsteps at 0 and 0.5, two override stances
//   characters/test_units.json       unit health with a units shield, a shield clip D, pickup C
//   clips/test_a.json .. test_d.json 1-s clips (A, B loop; C, D once)
//   templates/test/model.json        a rig (bones of the humanoid names) with a CharacterModel
//   templates/test/walker.json       body, capsule, Character (test_walker) and the model
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "game/characters/character.h"
#include "game/characters/character_components.h"
#include "game/content_registration.h"
#include "game/core/game_manager.h"
#include "tests/support/world_fixture.h"

namespace character_test {

inline constexpr int kTerrain = 3;
inline constexpr int kWalls = 4;

inline const char* kSetup = R"({
  "_gravityMultiplier": 2.0, "_maximumGravity": -30.0, "_globalDrag": 1.0,
  "_deathTypes": [
    {"_name": "DeathFall", "_animation": {"_animation": "clips/test_d.json", "_wrapMode": "ClampForever"}},
    {"_name": "DeathSlice", "_animation": {"_transitionDuration": 0.05}, "_slice": true, "_sliceDelay": 0.1}
  ],
  "_terrainLayer": [3], "_obstacleLayer": [4, 6, 7, 8],
  "_playerTeam": {"_index": 0},
  "_teams": [
    {"_name": "Player", "_selfLayer": {"_layerIndex": 6}, "_targetsLayer": [7]},
    {"_name": "Enemy", "_selfLayer": {"_layerIndex": 7}, "_targetsLayer": [6, 8]},
    {"_name": "Ally", "_selfLayer": {"_layerIndex": 8}, "_targetsLayer": [7]}
  ]
})";

inline std::string Clip(const char* wrap) {
    return std::string(R"({"length": 1.0, "wrapMode": ")") + wrap + R"(", "tracks": [)"
           R"({"path": "Hips", "rotations": [[0, 0, 0, 0], [1, 0, 10, 0]]}]})";
}

inline const char* kWalker = R"({
  "_stats": {"_health": 10, "_damage": 1, "_forwardSpeed": 5, "_rotationSpeed": 10, "_movementDrag": 5,
             "_groundRecoveryTime": 1},
  "_healthType": "Generic", "_shieldType": "SecondaryHealth", "_defaultTeam": {"_index": 1},
  "_invincibilityTime": 0.35,
  "_idleAnimation": {"_animation": "clips/test_a.json", "_transitionDuration": 0.1},
  "_walkAnimation": {"_animation": "clips/test_b.json", "_transitionDuration": 0.1},
  "_hurtAnimation": {"_animation": "clips/test_c.json"},
  "_footStepsFrames": [0.0, 0.5],
  "_overrideStances": [
    {"_name": "One", "_idleAnimation": {"_animation": "clips/test_c.json"}, "_footStepsFrames": [0.25]},
    {"_name": "Two", "_idleAnimation": {"_animation": "clips/test_d.json"}, "_walkAnimation": {"_animation": "clips/test_c.json"}}
  ]
})";

inline const char* kUnits = R"({
  "_stats": {"_health": 3, "_shield": 2, "_damage": 1, "_forwardSpeed": 3, "_rotationSpeed": 10},
  "_healthType": "Units", "_shieldType": "SecondaryHealthUnits", "_defaultTeam": {"_index": 0},
  "_idleAnimation": {"_animation": "clips/test_a.json"},
  "_hurtAnimation": {"_animation": "clips/test_c.json"},
  "_shieldAnimation": {"_animation": "clips/test_d.json"},
  "_pickAnimation": {"_animation": "clips/test_c.json", "_wrapMode": "Once"}
})";

// A rig with the humanoid bone names; `handR` / `handL` name the hand bones. One box per bone.
inline std::string ModelJson(const std::string& name, const std::string& handR, const std::string& handL) {
    auto bone = [](const std::string& n, const char* pos, const std::string& children) {
        return R"({"name": ")" + n + R"(", "transform": {"position": )" + pos +
               R"(}, "children": [{"name": "Part", "components": [{"type": "MeshFilter", "mesh": "Box", "size": [0.1, 0.1, 0.1]}, {"type": "MeshRenderer"}]})" +
               (children.empty() ? "" : ", " + children) + "]}";
    };
    const std::string armL = bone("Shoulder_L", "[-0.2, 0.22, 0]",
                                  bone("Arm_L", "[0, -0.3, 0]", bone(handL, "[0, -0.28, 0]", "")));
    const std::string armR = bone("Shoulder_R", "[0.2, 0.22, 0]",
                                  bone("Arm_R", "[0, -0.3, 0]", bone(handR, "[0, -0.28, 0]", "")));
    const std::string chest = bone("Chest", "[0, 0.25, 0]", bone("Head", "[0, 0.3, 0]", "") + ", " + armL + ", " + armR);
    const std::string legs = bone("Leg_L", "[-0.1, -0.05, 0]", bone("Foot_L", "[0, -0.8, 0]", "")) + ", " +
                             bone("Leg_R", "[0.1, -0.05, 0]", bone("Foot_R", "[0, -0.8, 0]", ""));
    std::string hips = bone("Hips", "[0, 0.9, 0]", bone("Spine", "[0, 0.1, 0]", chest) + ", " + legs);
    // The CharacterModel sits on the root bone.
    hips.insert(hips.find("\"children\""), R"("components": [{"type": "CharacterModel"}], )");
    return R"({"name": ")" + name + R"(", "components": [{"type": "ClipPlayer"}], "children": [)" + hips + "]}";
}

inline std::string CharacterJson(const std::string& data, const std::string& model) {
    const std::string chest = "#Model/Hips/Spine/Chest";
    return R"({"name": "Walker", "components": [
        {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
        {"type": "CapsuleCollider", "radius": 0.5, "height": 2.0, "center": [0, 1, 0]},
        {"type": "Character", "_data": ")" + data + R"(",
         "_weaponHolder": ")" + chest + R"(/Shoulder_R/Arm_R/Hand_R",
         "_bodyParts": [{"_name": "Head", "_position": ")" + chest + R"(/Head"},
                        {"_name": "LeftArm", "_position": ")" + chest + R"(/Shoulder_L/Arm_L/Hand_L"},
                        {"_name": "RightArm", "_position": ")" + chest + R"(/Shoulder_R/Arm_R/Hand_R"}],
         "_collisionSettings": {"_top": 1.5, "_bottom": 0.5, "_radius": 0.5, "_stepHeight": 0.3}}],
      "children": [{"template": ")" + model + R"(", "name": "Model"}]})";
}

class CharacterFixture : public WorldFixture {
protected:
    void SetUp() override {
        _content = &Content();
        _content->AddMemoryFile("setup.json", kSetup);
        _content->AddMemoryFile("clips/test_a.json", Clip("Loop"));
        _content->AddMemoryFile("clips/test_b.json", Clip("Loop"));
        _content->AddMemoryFile("clips/test_c.json", Clip("Once"));
        _content->AddMemoryFile("clips/test_d.json", Clip("ClampForever"));
        _content->AddMemoryFile("characters/test_walker.json", kWalker);
        _content->AddMemoryFile("characters/test_units.json", kUnits);
        _content->AddMemoryFile("templates/test/model.json", ModelJson("Model", "Hand_R", "Hand_L"));
        _content->AddMemoryFile("templates/test/walker.json",
                                CharacterJson("characters/test_walker.json", "templates/test/model.json"));
        _content->AddMemoryFile("templates/test/units.json",
                                CharacterJson("characters/test_units.json", "templates/test/model.json"));
        _content->AddMemoryFile("templates/test/manager.json",
                                R"({"name": "GameManager", "components": [{"type": "GameManager", "_setup": "setup.json"}]})");

        manager = engine::Instantiate(Scene(), *Load("templates/test/manager.json"))->GetComponent<GameManager>();
        ASSERT_NE(manager, nullptr);
        ASSERT_TRUE(manager->HasSetup());
        floor = AddBox("Floor", {0, -0.5f, 0}, {60, 1, 60}, kTerrain);
        RunFrames(1);
    }

    // A character of template `path` at `position`, started (one frame run).
    Character* Spawn(const std::string& path = "templates/test/walker.json", const glm::vec3& position = {0, 0, 0}) {
        const engine::Template* t = Load(path);
        if (!t) return nullptr;
        engine::GameObject* o = engine::Instantiate(Scene(), *t, position, glm::quat(1, 0, 0, 0));
        RunFrames(1);
        return o->GetComponent<Character>();
    }

    engine::BoxCollider* AddBox(const std::string& name, const glm::vec3& centre, const glm::vec3& size, int layer) {
        return World().AddBox(name, centre, size, layer);
    }

    GameManager* manager = nullptr;
    engine::BoxCollider* floor = nullptr;

private:
    engine::AssetDatabase* _content = nullptr;
};

}  // namespace character_test

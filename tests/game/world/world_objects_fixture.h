#pragma once
// WorldObjectsFixture: the character fixture (a floor, a game manager, the test fighters of
// tests/game/characters) with a setup whose interactable layer is 5 (range 1.5), and in-memory
// world objects:
//
//   templates/test/crate.json   layer 9: a 1 m box collider with a Damageable and a
//                               BreakableObject (depth 2, strength 2..2, gravity -20, gone 1 s after
//                               breaking, 3 coins, 2 loot draws from 1 m up) whose intact visual is
//                               the child "Model" (a 1 m box, its centre 0.5 m up)
// Helpers make a trap of any kind from a JSON body, and plain colliders that walk in and out of
// triggers.
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "tests/game/characters/character_test_fixture.h"

namespace world_test {

inline constexpr int kBreakables = 9;
inline constexpr int kInteractables = 5;
inline constexpr int kTriggers = 11;

inline const char* kCrate = R"({
  "name": "Crate", "layer": 9,
  "components": [
    {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]},
    {"type": "Damageable"},
    {"type": "BreakableObject", "originalMesh": "#Model", "iterations": 2, "impulseMinMax": [2, 2],
     "gravity": [0, -20, 0], "lifetimeAfterBreaking": 1, "coinsToAdd": {"_minRange": 3, "_maxRange": 3},
     "_lootTries": 2, "_spawnOffset": [0, 1, 0], "crossSectionMat": {"color": [0.9, 0.8, 0.6]}}],
  "children": [
    {"name": "Model", "transform": {"position": [0, 0.5, 0]},
     "components": [{"type": "MeshFilter", "mesh": "Box", "size": [1, 1, 1]}, {"type": "MeshRenderer"}]}]
})";

class WorldObjectsFixture : public character_test::CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        if (HasFatalFailure()) return;
        Scene().DestroyImmediate(manager->gameObject());
        std::string setup = character_test::kSetup;
        setup.insert(setup.find('{') + 1,
                     R"( "_interactableLayer": {"_layerIndex": 5}, "_interactableInteractiongRange": 1.5,)");
        Content().AddMemoryFile("setup_world.json", setup);
        Content().AddMemoryFile(
            "templates/test/world_manager.json",
            R"({"name": "GameManager", "components": [{"type": "GameManager", "_setup": "setup_world.json"}]})");
        Content().AddMemoryFile("templates/test/crate.json", kCrate);
        manager = engine::Instantiate(Scene(), *Load("templates/test/world_manager.json"))
                      ->GetComponent<GameManager>();
        ASSERT_NE(manager, nullptr);
        RunFrames(1);
    }

    // An instance of the template written as `json` (stored under `path`), at `position`.
    engine::GameObject* Make(const std::string& path, const std::string& json,
                             const glm::vec3& position = {}) {
        Content().AddMemoryFile(path, json);
        const engine::Template* t = Load(path);
        if (!t) return nullptr;
        return engine::Instantiate(Scene(), *t, position, glm::quat(1, 0, 0, 0));
    }

    // A box collider without a body (something that walks into triggers) on `layer`.
    engine::GameObject* Walker(const std::string& name, const glm::vec3& at, int layer = 6) {
        engine::GameObject* o = Create(name);
        o->SetLayer(layer);
        o->transform()->SetPosition(at);
        o->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 1.0f, 0.5f});
        return o;
    }
};

}  // namespace world_test

#pragma once
// DungeonSceneFixture: a headless world (WorldFixture) with the game's content, an empty navigation
// mesh and a "Player" object, for the tests of levels built in a scene. The generator comes from the game's
// own template (templates/dungeon/generator.json) unless a test builds another one; in-memory
// files may shadow or add content (rooms, generator settings) before the first load.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "game/content_registration.h"
#include "game/dungeon/dungeon_components.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "tests/support/world_fixture.h"

namespace dungeon_test {

inline constexpr const char* kGeneratorTemplate = "templates/dungeon/generator.json";

class DungeonSceneFixture : public WorldFixture {
protected:
    DungeonSceneFixture() : WorldFixture({.navigation = true}) { _player = Create("Player"); }

    std::string Problems() { return World().Problems(); }
    engine::GameObject* Player() { return _player; }

    // An instance of a generator template (its Awake has run; Start waits for the next frame).
    LevelGeneration::LevelPrefabSticher* MakeGenerator(const std::string& path = kGeneratorTemplate) {
        engine::GameObject* object = Place(path);
        return object ? object->GetComponent<LevelGeneration::LevelPrefabSticher>() : nullptr;
    }

    // Puts the player at `local` (the generator's space) and runs one frame.
    void WalkTo(LevelGeneration::LevelPrefabSticher& generator, const glm::vec3& local) {
        _player->transform()->SetPosition(generator.transform()->TransformPoint(local));
        RunFrames(1);
    }
    // The player steps to the centre of room `node` (at its floor height).
    void EnterRoom(LevelGeneration::LevelPrefabSticher& generator, int node) {
        const LevelGeneration::RoomTreeNode& n = generator.LevelTree()[static_cast<std::size_t>(node)];
        WalkTo(generator, {n.position.x, n.globalHeight, n.position.y});
    }
    // Halfway along the corridor between room `node` and its child `child`.
    glm::vec3 CorridorMiddle(LevelGeneration::LevelPrefabSticher& generator, int node, int childSlot) {
        const auto corridor = generator.SpawnedCorrdiors(node)[static_cast<std::size_t>(childSlot)];
        return corridor.prefab->transform()->LocalPosition();
    }

private:
    engine::GameObject* _player = nullptr;
};

}  // namespace dungeon_test

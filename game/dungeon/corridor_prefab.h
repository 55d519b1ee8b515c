#pragma once
// CorridorPrefab: the corridor of one exit direction, in two roles.
//  - Authored (the generator's "corridorPrefabs"): the corridor template placed between two exits
//    whose parent side faces `direction`. One entry per axis direction:
//        {"direction": [1, 0], "prefab": "templates/dungeon/corridor_x.json"}
//  - Spawned (SpawnedCorridor): a corridor placed for the current level, with that direction.
#include <glm/vec2.hpp>

#include "engine/assets/template.h"
#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"

namespace LevelGeneration {

struct CorridorPrefab {
    // One of (1, 0), (-1, 0), (0, 1), (0, -1).
    glm::vec2 direction{1.0f, 0.0f};
    engine::AssetRef<engine::Template> prefab;

    void Fields(engine::Binder& b) {
        b("direction", direction);
        b("prefab", prefab);
    }
};

struct SpawnedCorridor {
    glm::vec2 direction{1.0f, 0.0f};
    engine::Handle<engine::GameObject> prefab;  // the placed corridor object
};

}  // namespace LevelGeneration

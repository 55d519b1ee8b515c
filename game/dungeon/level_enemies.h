#pragma once
// LevelEnemies: the enemies of a level group — its enemy groups and how many waves its rooms get
// (content/dungeon/enemies_*.json, "type": "LevelEnemies"):
//     {"type": "LevelEnemies", "wavesMinMax": [1, 2],
//      "enemyGroups": [{"name": "Grunts", "prefabs": ["templates/characters/grunt.json"],
//                       "cost": 1, "levelMinMax": [1, 5]}, ...]}
// A level group names its file in "enemies". "wavesMinMax" widens the rooms' own wave counts: a
// room gets from max(room x, group x) to max(room y, group y) waves, both inclusive.
// Loading reports an upper wave count below the lower one.
#include <vector>

#include <glm/vec2.hpp>

#include "game/dungeon/enemy_group.h"

namespace engine {
class Binder;
}

namespace LevelGeneration {

struct LevelEnemies {
    // In the order the wave draws pick from.
    std::vector<EnemyGroup> enemyGroups;
    glm::ivec2 wavesMinMax{1, 1};

    void Fields(engine::Binder& b);
};

}  // namespace LevelGeneration

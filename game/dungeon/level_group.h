#pragma once
// LevelGroup: what a range of dungeon levels looks like — its material swaps, its exit blocker
// and its enemies. Authored in the generator's "levelGroups" list:
//     {"name": "Moss", "levelsMinMax": [3, 5], "exitBlockerPrefab": "templates/dungeon/blocker_moss.json",
//      "dungeonMaterialSwaps": [{"color": [0.3, 0.4, 0.3]}, {"empty": true}],
//      "enemies": "dungeon/enemies_moss.json"}
// `dungeonMaterialSwaps`[l] replaces the material at index l of the generator's `swapMaterials`
// on every room and corridor of these levels; an entry with "empty": true swaps nothing.
// "enemies" (a LevelEnemies file) holds the group's enemy groups and wave counts; a group without
// one sends no enemies.
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/asset_ref.h"
#include "engine/render/material.h"
#include "game/dungeon/level_enemies.h"

namespace engine {
class Binder;
class Template;
}  // namespace engine

namespace LevelGeneration {

// One entry of a group's material swaps: a replacement material, or none.
struct MaterialSwap {
    bool empty = false;  // no replacement for this index
    engine::Material material;

    void Fields(engine::Binder& b);
};

struct LevelGroup {
    std::string name;
    // Dungeon levels x to y inclusive that use this group.
    glm::ivec2 levelsMinMax{1, 1};
    // Replacements, index by index, for the generator's swapMaterials. [Limit: at least as many]
    std::vector<MaterialSwap> dungeonMaterialSwaps;
    // Blocker of these levels; none: the generator's defaultExitBlockerPrefab.
    engine::AssetRef<engine::Template> exitBlockerPrefab;

    // The enemy groups and wave counts of these levels; none: no enemies.
    engine::AssetRef<LevelEnemies> enemies;

    // The enemies' groups (empty without `enemies`).
    std::span<const EnemyGroup> EnemyGroups() const {
        const LevelEnemies* e = enemies.Get();
        return e ? std::span<const EnemyGroup>(e->enemyGroups) : std::span<const EnemyGroup>();
    }
    // Wave counts the group widens its rooms' counts to; (1, 1) without `enemies`.
    glm::ivec2 WavesMinMax() const {
        const LevelEnemies* e = enemies.Get();
        return e ? e->wavesMinMax : glm::ivec2(1, 1);
    }
    bool Covers(int dungeonLevel) const {
        return levelsMinMax.x <= dungeonLevel && dungeonLevel <= levelsMinMax.y;
    }
    void Fields(engine::Binder& b);
};

}  // namespace LevelGeneration

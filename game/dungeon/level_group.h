#pragma once
// LevelGroup: what a range of dungeon levels looks like — its material swaps and its exit
// blocker. Authored in the generator's "levelGroups" list:
//     {"name": "Moss", "levelsMinMax": [3, 5], "exitBlockerPrefab": "templates/dungeon/blocker_moss.json",
//      "dungeonMaterialSwaps": [{"color": [0.3, 0.4, 0.3]}, {"empty": true}]}
// `dungeonMaterialSwaps`[l] replaces the material at index l of the generator's `swapMaterials`
// on every room and corridor of these levels; an entry with "empty": true swaps nothing.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/asset_ref.h"
#include "engine/render/material.h"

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

    bool Covers(int dungeonLevel) const {
        return levelsMinMax.x <= dungeonLevel && dungeonLevel <= levelsMinMax.y;
    }
    void Fields(engine::Binder& b);
};

}  // namespace LevelGeneration

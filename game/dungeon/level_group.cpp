/*
 * Binds a level group and its material swaps, and reports an inverted level range on reading.
 */
#include "game/dungeon/level_group.h"

#include "engine/core/binder.h"
#include "game/dungeon/int_pair_field.h"

namespace LevelGeneration {

void MaterialSwap::Fields(engine::Binder& b) {
    b("empty", empty);
    // Bound on the same binder, so the material's keys stand beside "empty" in one object.
    material.Fields(b);
}

void LevelGroup::Fields(engine::Binder& b) {
    b("name", name);
    BindIntPair(b, "levelsMinMax", levelsMinMax);
    b("dungeonMaterialSwaps", dungeonMaterialSwaps);
    b("exitBlockerPrefab", exitBlockerPrefab);
    b("enemies", enemies);
    if (b.Reading() && levelsMinMax.y < levelsMinMax.x)
        b.Problem("levelsMinMax", "the upper bound is below the lower bound");
}

}  // namespace LevelGeneration

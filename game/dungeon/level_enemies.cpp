/*
 * Binds a level group's enemy list and wave range, and reports an inverted pair such as [2, 1]
 * only while reading.
 */
#include "game/dungeon/level_enemies.h"

#include "engine/core/binder.h"
#include "game/dungeon/int_pair_field.h"

namespace LevelGeneration {

void LevelEnemies::Fields(engine::Binder& b) {
    b("enemyGroups", enemyGroups);
    BindIntPair(b, "wavesMinMax", wavesMinMax);
    if (b.Reading() && wavesMinMax.y < wavesMinMax.x)
        b.Problem("wavesMinMax", "the upper bound is below the lower bound");
}

}  // namespace LevelGeneration

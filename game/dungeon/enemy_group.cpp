#include "game/dungeon/enemy_group.h"

#include "engine/core/binder.h"
#include "game/dungeon/int_pair_field.h"

namespace LevelGeneration {

void EnemyGroup::Fields(engine::Binder& b) {
    b("name", name);
    b("prefabs", prefabs);
    b("cost", cost);
    BindIntPair(b, "levelMinMax", levelMinMax);
    if (!b.Reading()) return;
    if (prefabs.empty()) b.Problem("prefabs", "an enemy group needs at least one enemy template");
    for (const auto& prefab : prefabs)
        if (prefab.Empty()) {
            b.Problem("prefabs", "has an empty entry");
            break;
        }
    if (!(cost >= 0.0f)) b.Problem("cost", "must be >= 0");
    if (levelMinMax.y < levelMinMax.x) b.Problem("levelMinMax", "the upper bound is below the lower bound");
}

}  // namespace LevelGeneration

/*
 * Binds and checks an enemy group's authored data, and decides which rooms the group may enter.
 * Room types stay strings, compared with the enum's names both at loading and in ForRoom().
 */
#include "game/dungeon/enemy_group.h"

#include <algorithm>
#include <string_view>

#include "engine/core/binder.h"
#include "game/dungeon/int_pair_field.h"

namespace LevelGeneration {

void EnemyGroup::Fields(engine::Binder& b) {
    b("name", name);
    b("prefabs", prefabs);
    b("cost", cost);
    BindIntPair(b, "levelMinMax", levelMinMax);
    b("roomTypes", roomTypes);
    b("maxPerRoom", maxPerRoom);
    // The checks concern authored input, so they are skipped when the binder is not reading.
    if (!b.Reading()) return;
    if (prefabs.empty()) b.Problem("prefabs", "an enemy group needs at least one enemy template");
    for (const auto& prefab : prefabs)
        if (prefab.Empty()) {
            b.Problem("prefabs", "has an empty entry");
            break;
        }
    // The negated test also reports NaN, which "cost < 0" would let through.
    if (!(cost >= 0.0f)) b.Problem("cost", "must be >= 0");
    if (levelMinMax.y < levelMinMax.x) b.Problem("levelMinMax", "the upper bound is below the lower bound");
    if (maxPerRoom < 0) b.Problem("maxPerRoom", "must be >= 0");
    // The null pointer only selects the overload for RoomType by its type.
    const auto names = EnumNames(static_cast<RoomType*>(nullptr));
    for (const std::string& type : roomTypes)
        if (std::find(names.begin(), names.end(), type) == names.end()) {
            b.Problem("roomTypes", "unknown room type '" + type + "' (normal, endroom, boss)");
            break;
        }
}

bool EnemyGroup::ForRoom(RoomType type) const {
    if (roomTypes.empty()) return true;
    const auto names = EnumNames(static_cast<RoomType*>(nullptr));
    // The enum value is the index, so the names must stand in the order of the values.
    const std::string_view name = names[static_cast<std::size_t>(type)];
    return std::find(roomTypes.begin(), roomTypes.end(), name) != roomTypes.end();
}

}  // namespace LevelGeneration

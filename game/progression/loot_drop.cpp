/*
 * Draws from a loot table a given number of times and drops each drawn item at a point with its
 * own random force. Equipment tables go through Draw first, which turns a level into a weapon.
 */
#include "game/progression/loot_drop.h"

#include <cmath>

#include "engine/core/random.h"
#include "game/core/tools/random_chance_item.h"
#include "game/core/tools/random_chance_item_class.h"
#include "game/progression/game_database.h"
#include "game/progression/inventory_item.h"
#include "game/progression/weapon_item.h"

const WeaponItem* LootDrop::Draw(const RandomChanceItemClass& table, const GameDatabase* database) {
    const int level = table.GetRandomLevel();
    if (level < 0 || !database) return nullptr;
    return database->GetRandomItemByLevel(level);
}

glm::vec3 LootDrop::ThrowForce(float force, bool upward) {
    glm::vec3 r = engine::Random::InsideUnitSphere();
    // Mirrors the lower half of the sphere upward: a y of -0.5 becomes 0.5, while x, z and the
    // length stay the same.
    if (upward) r.y = std::fabs(r.y);
    return r * force;
}

int LootDrop::DropLootAt(const RandomChanceItem& table, const glm::vec3& point, int tries, float force, bool upward) {
    int dropped = 0;
    for (int i = 0; i < tries; ++i) {
        const InventoryItem* item = table.GetRandomItem();
        // An empty draw still uses up its try, so the returned count can be below `tries`.
        if (!item) continue;
        item->Drop(point, ThrowForce(force, upward));
        ++dropped;
    }
    return dropped;
}

int LootDrop::DropLootAt(const RandomChanceItemClass& table, const GameDatabase* database, const glm::vec3& point,
                         int tries, float force, bool upward) {
    int dropped = 0;
    for (int i = 0; i < tries; ++i) {
        const WeaponItem* item = Draw(table, database);
        if (!item) continue;
        item->Drop(point, ThrowForce(force, upward));
        ++dropped;
    }
    return dropped;
}

#pragma once
// LootDrop: loot tables drawn and thrown into the world — what a dying enemy, an opened chest, a
// broken object or a statue's item upgrade leaves behind.
//
// Two kinds of table hold loot (game/core/tools):
//  - RandomChanceItem: weighted items (coins, potions, keys, named weapons and armour) — the loot
//    of characters, chests and breakables;
//  - RandomChanceItemClass: weighted equipment levels; the item given for a drawn level is a
//    random weapon of that level from the game database (GameDatabase::GetRandomItemByLevel).
// Each draw is one draw of the table (RandomChance::GetRandomItem); a drawn item is dropped at the
// point with a force of a random point inside the unit sphere times `force`, the upward part made
// positive when `upward` is set (things thrown out of a chest go up, not into the floor).
#include <glm/vec3.hpp>

class GameDatabase;
class InventoryItem;
class RandomChanceItem;
class RandomChanceItemClass;
class WeaponItem;

class LootDrop {
public:
    // The force loot flies off with by default. [Units: world units / s]
    static constexpr float kDefaultForce = 3.0f;

    // A random weapon of the level the table draws, or null (nothing drawn, no database, or no
    // weapon of that level).
    static const WeaponItem* Draw(const RandomChanceItemClass& table, const GameDatabase* database);

    // `tries` draws of `table`, each drawn item dropped at `point`. Returns how many were dropped.
    // This is the call for breakables: DropLootAt(_loot, the world point of _spawnOffset, _lootTries).
    static int DropLootAt(const RandomChanceItem& table, const glm::vec3& point, int tries = 1,
                          float force = kDefaultForce, bool upward = false);
    // The same with a table of equipment levels and the database that gives their weapons.
    static int DropLootAt(const RandomChanceItemClass& table, const GameDatabase* database, const glm::vec3& point,
                          int tries = 1, float force = kDefaultForce, bool upward = false);

    // A random point inside the unit sphere times `force` (its y made positive for `upward`).
    static glm::vec3 ThrowForce(float force, bool upward);
};

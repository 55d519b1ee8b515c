/*
 * Gives the buyer a weapon as a dropped item: a weapon is drawn through LootDrop, then thrown from
 * the buyer's position with a partly random force.
 */
#include "game/world/statue_upgrade_item.h"

#include <cmath>

#include "engine/core/binder.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/progression/loot_drop.h"
#include "game/progression/weapon_item.h"

void StatueUpgradeItem::ApplyUpgrade(Character* character) const {
    if (!character) return;
    const GameManager* manager = GameManager::Instance();
    const glm::vec3 q = engine::Random::InsideUnitSphere();
    const WeaponItem* item = LootDrop::Draw(_items, manager ? manager->Database() : nullptr);
    if (!item) return;
    // Only the sideways parts are random; fabs keeps the throw upward even for a negative authored
    // y. With q = (0.5, -0.2, -0.4) and _spawnForce (2, -3) the force is (1, 3, -0.8).
    const glm::vec3 force(q.x * _spawnForce.x, std::fabs(_spawnForce.y), q.z * _spawnForce.x);
    item->Drop(character->transform()->Position(), force);
}

void StatueUpgradeItem::Fields(engine::Binder& b) {
    StatueUpgrade::Fields(b);
    b("_items", _items);
    b("_spawnForce", _spawnForce);
}

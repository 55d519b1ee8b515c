#pragma once
// StatueUpgradeItem: an item for the run, thrown at the buyer's feet. ApplyUpgrade draws an
// equipment level from `_items` and a random weapon of that level from the game database, and
// drops it at the buyer's position with the force (q.x x _spawnForce.x, |_spawnForce.y|,
// q.z x _spawnForce.x) for a random point q inside the unit sphere. Every level the table can draw
// needs a weapon in the database (the content check reports one without).
//
// Authored fields: StatueUpgrade's, "_items" (a weighted table of equipment levels) and
// "_spawnForce" (default (1, 1)).
#include <glm/vec2.hpp>

#include "game/core/tools/random_chance_item_class.h"
#include "game/world/statue_upgrade.h"

class StatueUpgradeItem : public StatueUpgrade {
public:
    using StatueUpgrade::StatueUpgrade;

    const RandomChanceItemClass& Items() const { return _items; }
    void SetItems(RandomChanceItemClass items) { _items = std::move(items); }
    const glm::vec2& SpawnForce() const { return _spawnForce; }

    void ApplyUpgrade(Character* character) const override;
    void Fields(engine::Binder& b);

private:
    RandomChanceItemClass _items;
    glm::vec2 _spawnForce{1.0f, 1.0f};
};

#pragma once
// RandomChanceItemClass: a weighted table of equipment levels. The item given for a drawn level
// is a random item of that level from the game database (its GetRandomItemByLevel); this table
// only draws the level.
#include <vector>

#include "game/core/tools/equipment_level_reference.h"
#include "game/core/tools/random_chance.h"

class RandomChanceItemClass : public RandomChance {
public:
    class ItemLevel : public Item {
    public:
        ItemLevel() = default;
        ItemLevel(EquipmentLevelReference item, int chances, std::string name = {})
            : Item(chances, std::move(name)), _item(item) {}

        const EquipmentLevelReference& Value() const { return _item; }

        void Fields(engine::Binder& b) {
            Item::Fields(b);
            b("_item", _item);
        }

    private:
        EquipmentLevelReference _item;
    };

    RandomChanceItemClass() = default;
    explicit RandomChanceItemClass(std::vector<ItemLevel> chances, float spawnChance = 1.0f)
        : RandomChance(spawnChance), _chances(std::move(chances)) {}

    // The drawn entry's equipment level index, or -1 for nothing.
    int GetRandomLevel() const;
    const std::vector<ItemLevel>& Entries() const { return _chances; }

    void Fields(engine::Binder& b);

private:
    std::vector<ItemLevel> _chances;
};

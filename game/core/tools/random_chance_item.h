#pragma once
// RandomChanceItem: a weighted table of inventory items (loot, chest contents); nothing drawn
// gives null. "_item" of each entry is the InventoryItem's content path.
#include "game/core/tools/random_chance.h"

class InventoryItem;

class RandomChanceItem : public RandomChanceAssets<InventoryItem> {
public:
    using InventoryItemItem = RandomChance::AssetItem<InventoryItem>;
    using RandomChanceAssets::RandomChanceAssets;
};

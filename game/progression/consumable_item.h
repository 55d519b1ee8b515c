#pragma once
// ConsumableItem: an item that is used up when it is taken (a healing potion, a handful of coins):
// its pickable acts (heals, credits gold) and no inventory keeps it.
#include <string_view>

#include "game/progression/inventory_item.h"

class ConsumableItem : public InventoryItem {
public:
    using InventoryItem::InventoryItem;

    type Type() const override { return type::Consumable; }
    std::string_view ItemTypeName() const override { return "Consumable"; }
};

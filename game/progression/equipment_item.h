#pragma once
// EquipmentItem: an item that is worn in a slot and adds its stat block to the wearer's stats
// (WeaponItem, ArmorItem). Its equipment level (an index into the game setup's equipment levels:
// name, colour, pickable glow) rates it; a level outside the setup's list is a content error that
// the content check reports (see progression_content.h), and readers of the level check the index.
//
// Content adds to InventoryItem's fields: "_level" ({"_index": 1}) and "_statsBoost" (a stat block).
#include <string_view>

#include "game/characters/character_stats.h"
#include "game/core/game_setup.h"
#include "game/core/tools/equipment_level_reference.h"
#include "game/progression/inventory_item.h"

class EquipmentItem : public InventoryItem {
public:
    using InventoryItem::InventoryItem;

    const EquipmentLevelReference& Level() const { return _level; }
    const CharacterStats& StatsBoost() const { return _statsBoost; }

    std::string_view ItemTypeName() const override { return "Equipment"; }

    // The setup's entry for this item's level, or null when the index is outside its levels.
    const GameSetup::EquipmentLevel* EquipmentLevel(const GameSetup& setup) const;

    void Fields(engine::Binder& b);

    // Test and tool set-up.
    void SetLevel(int index) { _level = EquipmentLevelReference(index); }
    void SetStatsBoost(const CharacterStats& stats) { _statsBoost = stats; }

private:
    EquipmentLevelReference _level;
    CharacterStats _statsBoost;
};

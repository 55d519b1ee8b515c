/*
 * Finds an item's level in the game setup and binds its authored fields.
 */
#include "game/progression/equipment_item.h"

#include "engine/core/binder.h"

const GameSetup::EquipmentLevel* EquipmentItem::EquipmentLevel(const GameSetup& setup) const {
    const int index = _level.Index();
    const auto& levels = setup.EquipmentLevelSetting().Levels();
    // With 5 levels, 0 to 4 pass; -1 and 5 give null, which callers must handle.
    if (index < 0 || static_cast<std::size_t>(index) >= levels.size()) return nullptr;
    return &setup.GetEquipmentLevel(index);
}

void EquipmentItem::Fields(engine::Binder& b) {
    InventoryItem::Fields(b);
    b("_level", _level);
    b("_statsBoost", _statsBoost);
    // The upper bound is left to the lookup, which has the setup.
    if (b.Reading() && _level.Index() < 0) b.Problem("_level", "the equipment level index must be >= 0");
}

/*
 * Names an armour piece's slot and binds it after the inherited fields.
 */
#include "game/progression/armor_item.h"

#include "engine/core/binder.h"

std::string_view ArmorItem::ItemTypeName() const {
    const auto names = EnumNames(static_cast<armorType*>(nullptr));
    const auto index = static_cast<std::size_t>(_armorType);
    // A slot value of 3 is past the three names and gives "Armor".
    return index < names.size() ? names[index] : "Armor";
}

void ArmorItem::Fields(engine::Binder& b) {
    EquipmentItem::Fields(b);
    b("_armorType", _armorType);
}

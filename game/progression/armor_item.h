#pragma once
// ArmorItem: a piece of armour worn in one of three slots (shoulder, gauntlet, leg). Armour has no
// visual on the wearer: it only adds its stats.
//
// Content adds to EquipmentItem's fields: "_armorType" ("Shoulder", "Gauntlet" or "Leg").
#include <span>
#include <string_view>

#include "game/progression/equipment_item.h"

class ArmorItem : public EquipmentItem {
public:
    enum class armorType { Shoulder = 0, Gauntlet = 1, Leg = 2 };

    ArmorItem() = default;
    ArmorItem(std::string name, armorType slot) : EquipmentItem(std::move(name)), _armorType(slot) {}

    armorType ArmorType() const { return _armorType; }

    type Type() const override { return type::Armor; }
    // The name of its slot: "Shoulder", "Gauntlet" or "Leg".
    std::string_view ItemTypeName() const override;

    void Fields(engine::Binder& b);

private:
    armorType _armorType = armorType::Shoulder;
};

inline std::span<const char* const> EnumNames(ArmorItem::armorType*) {
    static constexpr const char* names[] = {"Shoulder", "Gauntlet", "Leg"};
    return names;
}

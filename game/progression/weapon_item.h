#pragma once
// WeaponItem: a weapon, worn in the weapon slot. Equipping it shows a copy of `_equipableObject` in
// the wearer's weapon holder (offset, turned and scaled as authored) and puts the wearer in the
// weapon's stance: 0 keeps the wearer's own idle, walk and first attack; n > 0 takes the wearer's
// override stance n (Character::SetEquipmentVisual).
//
// Content adds to EquipmentItem's fields: "_stance", "_equipableObject" (a template),
// "_positionOffset" (hundredths of the holder's scale), "_rotationOffset" (Euler degrees), "_scale".
#include <string_view>

#include <glm/vec3.hpp>

#include "game/progression/equipment_item.h"

class WeaponItem : public EquipmentItem {
public:
    using EquipmentItem::EquipmentItem;

    int Stance() const { return _stance; }
    const engine::AssetRef<engine::Template>& EquipableObject() const { return _equipableObject; }
    const glm::vec3& PositionOffset() const { return _positionOffset; }
    const glm::vec3& RotationOffset() const { return _rotationOffset; }
    float Scale() const { return _scale; }

    type Type() const override { return type::Weapon; }
    std::string_view ItemTypeName() const override { return "Weapon"; }

    void Fields(engine::Binder& b);

    void SetStance(int stance) { _stance = stance; }

private:
    int _stance = 0;
    engine::AssetRef<engine::Template> _equipableObject;
    glm::vec3 _positionOffset{0.0f};
    glm::vec3 _rotationOffset{0.0f};
    float _scale = 1.0f;
};

/*
 * Binds the weapon's fields after those of EquipmentItem and limits stance to 0..64 and scale to
 * 0.01..100, which excludes zero.
 */
#include "game/progression/weapon_item.h"

#include "engine/core/binder.h"

void WeaponItem::Fields(engine::Binder& b) {
    EquipmentItem::Fields(b);
    b("_stance", _stance);
    b("_equipableObject", _equipableObject);
    b("_positionOffset", _positionOffset);
    b("_rotationOffset", _rotationOffset);
    b("_scale", _scale);
    b.RequireRange("_stance", _stance, 0, 64);
    b.RequireRange("_scale", _scale, 0.01f, 100.0f);
}

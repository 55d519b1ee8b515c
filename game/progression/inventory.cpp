/*
 * Keeps one weapon, three armour slots and counted generic items, and carries changes on to the
 * owner's stats and weapon visual. AddItem sends a piece by its type to EquipWeapon or EquipArmor,
 * which first empty the slot through the matching Drop method, then fill it, refresh the owner's
 * stats and raise the change event. The slots hold plain pointers that are not deleted here, so
 * the item assets must outlive their stay in the inventory.
 */
#include "game/progression/inventory.h"

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/characters/character.h"
#include "game/progression/inventory_item.h"
#include "game/progression/weapon_item.h"

const ArmorItem* Inventory::Armor(ArmorItem::armorType type) const {
    switch (type) {
        case ArmorItem::armorType::Shoulder:
            return _shoulder;
        case ArmorItem::armorType::Gauntlet:
            return _gauntlet;
        case ArmorItem::armorType::Leg:
            return _leg;
    }
    return nullptr;
}

// Returns a reference to the slot's pointer so that callers can overwrite it. It must refer to
// some member, so a value outside the enum lands on the shoulder, where Armor() gives null.
const ArmorItem*& Inventory::Slot(ArmorItem::armorType type) {
    switch (type) {
        case ArmorItem::armorType::Gauntlet:
            return _gauntlet;
        case ArmorItem::armorType::Leg:
            return _leg;
        case ArmorItem::armorType::Shoulder:
            break;
    }
    return _shoulder;
}

void Inventory::AddItem(const InventoryItem* item) {
    if (!item) return;
    // The casts below are unchecked: an item's Type() must agree with its class.
    switch (item->Type()) {
        case InventoryItem::type::Armor:
            AddItem(static_cast<const ArmorItem*>(item));
            return;
        case InventoryItem::type::Weapon:
            AddItem(static_cast<const WeaponItem*>(item));
            return;
        case InventoryItem::type::Item:
            for (Count& count : _genericItems)
                if (count.item == item) {
                    ++count.amount;
                    OnInventoryChange.Raise();
                    return;
                }
            _genericItems.push_back(Count{item, 1});
            OnInventoryChange.Raise();
            return;
        case InventoryItem::type::Consumable:
            return;
    }
}

void Inventory::AddItem(const WeaponItem* weapon) {
    if (weapon) EquipWeapon(weapon);
}

void Inventory::AddItem(const ArmorItem* armor) {
    if (armor) EquipArmor(armor);
}

void Inventory::EquipWeapon(const WeaponItem* weapon) {
    // Must run before the new weapon is stored, or the new one would be dropped instead of the
    // old.
    DropWeapon();
    _weapon = weapon;
    if (_owner && weapon) {
        // The visual goes into the holder; a character without one shows nothing (and no copy is
        // left lying in the scene).
        engine::GameObject* visual = nullptr;
        const engine::Template* model = weapon->EquipableObject().Get();
        if (model && _owner->WeaponHolder())
            visual = engine::Instantiate(*_owner->gameObject()->Scene(), *model, _owner->WeaponHolder());
        // Also called with a null visual, so the stance and offsets are passed on when the weapon
        // has no model.
        _owner->SetEquipmentVisual(visual, Character::equipmentVisualType::Weapon, weapon->PositionOffset(),
                                   weapon->RotationOffset(), weapon->Scale(), weapon->Stance());
    }
    // Runs once the slot is filled, so that the new weapon can count.
    RefreshOwnerStats();
    OnInventoryChange.Raise();
}

void Inventory::EquipArmor(const ArmorItem* armor) {
    if (!armor) return;
    DropArmor(armor->ArmorType());
    Slot(armor->ArmorType()) = armor;
    RefreshOwnerStats();
    OnInventoryChange.Raise();
}

bool Inventory::TakeItem(const InventoryItem* item) {
    for (Count& count : _genericItems)
        if (count.item == item && count.amount > 0) {
            // A later AddItem finds this entry even at 0 and raises it again instead of adding a
            // second one.
            --count.amount;
            OnInventoryChange.Raise();
            return true;
        }
    return false;
}

int Inventory::CountOf(const std::vector<Count>& counts, const InventoryItem* item) {
    for (const Count& count : counts)
        if (count.item == item) return count.amount;
    return 0;
}

int Inventory::GetItemAmount(const InventoryItem* item) const {
    // Without this test each empty slot would match null and count as one.
    if (!item) return 0;
    int amount = 0;
    if (_weapon == item) ++amount;
    if (_shoulder == item) ++amount;
    if (_gauntlet == item) ++amount;
    if (_leg == item) ++amount;
    return amount + CountOf(_consumables, item) + CountOf(_genericItems, item);
}

const EquipmentItem* Inventory::GetEquipmentInSlot(const EquipmentItem* item) const {
    if (!item) return nullptr;
    // The type picks the slot, so the item need not be worn itself: an unworn gauntlet gives the
    // gauntlet worn now.
    switch (item->Type()) {
        case InventoryItem::type::Weapon:
            return _weapon;
        case InventoryItem::type::Armor:
            return Armor(static_cast<const ArmorItem*>(item)->ArmorType());
        default:
            return nullptr;
    }
}

void Inventory::DropWeapon() {
    if (const WeaponItem* weapon = _weapon) {
        _weapon = nullptr;
        // The slot is empty before the drop makes the stats again, so the dropped piece no longer
        // counts.
        weapon->Drop(_owner);
    }
    OnInventoryChange.Raise();
}

void Inventory::DropArmor(ArmorItem::armorType type) {
    const ArmorItem*& slot = Slot(type);
    if (const ArmorItem* armor = slot) {
        // Cleared through the reference before Drop, which has the owner make its stats again.
        slot = nullptr;
        armor->Drop(_owner);
    }
    OnInventoryChange.Raise();
}

// Does not refresh the owner's stats itself.
void Inventory::DeleteWeapon() {
    _weapon = nullptr;
    OnInventoryChange.Raise();
}

void Inventory::Clear() {
    _weapon = nullptr;
    _shoulder = nullptr;
    _gauntlet = nullptr;
    _leg = nullptr;
}

void Inventory::RefreshOwnerStats() {
    if (_owner) _owner->UpdateStats();
}

#pragma once
// Inventory: what a character carries — one weapon, three armour pieces (shoulder, gauntlet, leg)
// and a count per generic item (keys and other collectables). Every character owns one, made with
// itself as the owner; it may also be made without an owner (tools, tests), then nothing is shown
// and no stats are made again.
//
// Picking up a weapon or an armour piece equips it at once; the piece it replaces is dropped at the
// owner's feet as a new pickable (InventoryItem::Drop). Generic items are counted; consumables are
// not kept (their pickables act when taken). Items are told apart by asset identity.
//
//   AddItem(item)        by item type: Armor → EquipArmor, Weapon → EquipWeapon, Item → one more
//                        of it; Consumable and null → nothing.
//   EquipWeapon(w)       DropWeapon(); w into the slot; a copy of its equipable model into the
//                        owner's weapon holder with its stance; the owner's UpdateStats(); OnInventoryChange.
//   EquipArmor(a)        DropArmor(its type); a into its slot; UpdateStats(); OnInventoryChange.
//   TakeItem(item)       one less of a generic item: true (OnInventoryChange) when there was one.
//   GetItemAmount(item)  1 for the weapon, 1 per armour slot holding it, plus its consumable and
//                        generic counts.
//   DropWeapon()         the weapon (if any) dropped at the owner and the slot cleared; OnInventoryChange.
//   DropArmor(type)      the same for an armour slot; OnInventoryChange even when it was empty.
//   DeleteWeapon()       the slot cleared without dropping; OnInventoryChange.
//   Clear()              the four slots cleared; nothing dropped, no event (counts are kept).
// So picking up a second weapon raises OnInventoryChange twice (drop, then equip).
//
// The counts are kept in small vectors searched linearly: a character carries a handful of kinds.
#include <vector>

#include "engine/core/event.h"
#include "game/progression/armor_item.h"

class Character;
class InventoryItem;
class EquipmentItem;
class WeaponItem;

class Inventory {
public:
    explicit Inventory(Character* owner = nullptr) : _owner(owner) {}
    Inventory(const Inventory&) = delete;
    Inventory& operator=(const Inventory&) = delete;

    Character* Owner() const { return _owner; }
    const WeaponItem* Weapon() const { return _weapon; }
    const ArmorItem* Shoulder() const { return _shoulder; }
    const ArmorItem* Gauntlet() const { return _gauntlet; }
    const ArmorItem* Leg() const { return _leg; }
    // The piece in the slot of `type`.
    const ArmorItem* Armor(ArmorItem::armorType type) const;

    void AddItem(const InventoryItem* item);
    void AddItem(const WeaponItem* weapon);
    void AddItem(const ArmorItem* armor);
    void EquipWeapon(const WeaponItem* weapon);
    void EquipArmor(const ArmorItem* armor);
    bool TakeItem(const InventoryItem* item);
    int GetItemAmount(const InventoryItem* item) const;
    // What is worn now in the slot `item` would take (null for other kinds, or an empty slot).
    const EquipmentItem* GetEquipmentInSlot(const EquipmentItem* item) const;
    void DropWeapon();
    void DropArmor(ArmorItem::armorType type);
    void DeleteWeapon();
    void Clear();

    // Raised after every change (see above).
    engine::Event<> OnInventoryChange;

private:
    struct Count {
        const InventoryItem* item = nullptr;
        int amount = 0;
    };
    static int CountOf(const std::vector<Count>& counts, const InventoryItem* item);
    const ArmorItem*& Slot(ArmorItem::armorType type);
    void RefreshOwnerStats();

    Character* _owner = nullptr;
    const WeaponItem* _weapon = nullptr;
    const ArmorItem* _shoulder = nullptr;
    const ArmorItem* _gauntlet = nullptr;
    const ArmorItem* _leg = nullptr;
    std::vector<Count> _consumables;  // nothing adds to it (consumables act when picked up)
    // An entry stays (at 0) after its last unit is taken.
    std::vector<Count> _genericItems;
};

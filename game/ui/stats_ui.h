#pragma once
// Small readouts of the player's progression in a run's screens.
//
// InventoryItemUI: how many of one item an inventory holds (the keys on the HUD).
//  - Setup(inventory): stops watching the previous inventory, watches this one's
//    OnInventoryChange, Refresh(). An inventory whose character is destroyed is dropped.
//  - Refresh(): nothing without "_item". With "_hideIfEmpty" the object is hidden while the amount
//    is 0 or less (and nothing else changes), shown otherwise; "_amountText" shows the amount.
//     {"type": "InventoryItemUI", "_item": "items/key.json", "_amountText": "#Amount", "_hideIfEmpty": true}
//
// The hero whose figures these show is the player character; in a scene without one (the home
// scene) it is the selected hero as a run would start it: its own stats plus the upgrades bought.
//
// PlayerStatsUI: "_attackDamage" = the player character's overall damage, "_shield" = its maximum
// shield, in their shortest exact decimal form. Refreshed when enabled and, while enabled, on
// every skill the player record unlocks.
//
// CharacterStatsInfo: "_health", "_shield", "_damage" = the overall stats of the game manager's
// player ("_isPlayer") or of "_character", each truncated toward zero (99.9 shows 99). Refreshed
// once at the end of the frame in which it is enabled (the character's stats are settled by then).
//
// EquipmentUI: what the player character wears — for the weapon and each armour slot a name text
// (the slot's "_emptyText" when nothing is worn) and a stats text (the HUD's item card lines).
// Refreshed when enabled, when its panel opens (the UIPanel on its object, or "_uiPanel") and on
// every change of the player's inventory while enabled. Open() opens that panel.
//     {"type": "EquipmentUI", "_weaponName": "#Weapon/Name", "_weaponStats": "#Weapon/Stats", ...}
#include <string>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/ui/text.h"
#include "game/characters/character.h"
#include "game/progression/inventory_item.h"
#include "game/ui/ui_panel.h"

class Inventory;
class PlayerStats;

class InventoryItemUI : public engine::Component {
    QUILLO_COMPONENT(InventoryItemUI)

public:
    void Fields(engine::Binder& b) override;

    void Setup(Inventory* inventory);
    void Refresh();
    const InventoryItem* Item() const { return _item.Get(); }
    void SetItem(const InventoryItem* item) { _item.Set(item, {}); }
    // The inventory watched (null when none, or once its character is gone).
    Inventory* Watching() const { return Watched(); }
    void SetHideIfEmpty(bool hide) { _hideIfEmpty = hide; }
    void SetAmountText(engine::Text* text) { _amountText.Set(text); }

protected:
    void OnDestroy() override;

private:
    Inventory* Watched() const;

    engine::ObjectRef<engine::Text> _amountText;
    engine::AssetRef<InventoryItem> _item;
    bool _hideIfEmpty = false;
    Inventory* _inventory = nullptr;
    engine::Handle<Character> _owner;  // the inventory lives as long as its character
    bool _owned = false;               // the inventory has a character
};

class PlayerStatsUI : public engine::Component {
    QUILLO_COMPONENT(PlayerStatsUI)

public:
    void Fields(engine::Binder& b) override;
    void Refresh();
    // The shortest exact decimal form ("12", "1.5").
    static std::string Decimal(float value);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::ObjectRef<engine::Text> _attackDamage;
    engine::ObjectRef<engine::Text> _shield;
    PlayerStats* _record = nullptr;  // subscribed to while enabled
};

class CharacterStatsInfo : public engine::Component {
    QUILLO_COMPONENT(CharacterStatsInfo)

public:
    void Fields(engine::Binder& b) override;
    void Refresh();
    // Truncated toward zero: 99.9 gives "99", -0.5 gives "0".
    static std::string Whole(float value);

protected:
    void OnEnable() override;

private:
    bool _isPlayer = true;
    engine::ObjectRef<Character> _character;
    engine::ObjectRef<engine::Text> _health;
    engine::ObjectRef<engine::Text> _shield;
    engine::ObjectRef<engine::Text> _damage;
};

class EquipmentUI : public engine::Component {
    QUILLO_COMPONENT(EquipmentUI)

public:
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);
    void Open();
    void Refresh();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Watch();
    void Unwatch();

    engine::ObjectRef<UIPanel> _uiPanel;
    engine::ObjectRef<engine::Text> _weaponName, _weaponStats;
    engine::ObjectRef<engine::Text> _shoulderName, _shoulderStats;
    engine::ObjectRef<engine::Text> _gauntletName, _gauntletStats;
    engine::ObjectRef<engine::Text> _legName, _legStats;
    std::string _emptyText = "-";
    engine::Handle<Character> _watched;
};

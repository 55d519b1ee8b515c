#pragma once
// The permanent-upgrades screen: one row per upgrade of the database, each step bought with gold.
//
// UpgradesUI (on its UIPanel; Instance() is the latest one set up)
//  - Setup(), once (also run when the object is created, enabled, disabled and by Open): one copy
//    of "_slotTemplate" per upgrade of the database, in order, under the template's parent, with a
//    copy of "_separator" (optional) between two rows and none after the last; both templates are
//    then hidden. The first row's purchase button gets the focus when the panel opens.
//  - Open(true) opens the panel and turns the player's input off; Open(false) closes it and turns
//    the input back on.
//  - PurchaseUpgrade(id): the player record's BuyUpgrade(id) — the new level and the gold are in
//    the save at once. Refused (no such upgrade, the last step bought, the gold short): the setup's
//    "not enough gold" notification, "_onCannotPurchase", false. Bought: "_onPurchase", then
//    OnPurchaseUpgrade(id) (a saved run adds the new bonus to its stats: ProgressManager), true.
//
// UpgradeUISlot (one row; every widget optional)
//  - Setup(id, ui): the first time, the purchase button is bound to Purchase. The slider runs from
//    -1 (none bought) to the number of steps - 1; name, description and icon from the upgrade.
//  - Refresh(), with level = the record's level of the upgrade and next = the step after it:
//    slider = level; price = next's cost (left as it was at the top); current = "+" and the bonus
//    accumulated at level; next = "+" and next's amount, or empty at the top; the purchase button
//    is shown only while there is a next step. Amounts are written in their shortest exact form.
//  - Purchase(): when the screen's PurchaseUpgrade succeeds, the setup's purchase sound and
//    Refresh(). A focus on a button that the last step hides moves to the nearest widget below
//    (else above), so a keyboard or pad user is never left on nothing.
//
//     {"type": "UpgradesUI", "_slotTemplate": "#Window/Rows/Row", "_separator": "#Window/Rows/Line"}
//     {"type": "UpgradeUISlot", "_name": "#Name", "_description": "#Description", "_icon": "#Icon",
//      "_progress": "#Progress", "_price": "#Buy/Price", "_currentUpgrade": "#Current",
//      "_nextUpgrade": "#Next", "_purchaseButton": "#Buy"}
#include <string>
#include <vector>

#include "engine/core/authored_event.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/event_methods.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/progression/game_database.h"
#include "game/ui/ui_panel.h"

class UpgradesUI;

class UpgradeUISlot : public engine::Component {
    QUILLO_COMPONENT(UpgradeUISlot)

public:
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    void Setup(int id, UpgradesUI* ui);
    void Refresh();
    void Purchase();

    int Id() const { return _id; }
    // The database's upgrade of this row (null when there is none).
    const GameDatabase::Upgrade* Upgrade() const;
    engine::Button* PurchaseButton() const { return _purchaseButton.Get(); }

    // "+" and the amount in its shortest exact decimal form ("+25", "+0.15").
    static std::string Bonus(float amount);

private:
    engine::ObjectRef<engine::Text> _name;
    engine::ObjectRef<engine::Text> _description;
    engine::ObjectRef<engine::Image> _icon;
    engine::ObjectRef<engine::Slider> _progress;
    engine::ObjectRef<engine::Text> _price;
    engine::ObjectRef<engine::Text> _currentUpgrade;
    engine::ObjectRef<engine::Text> _nextUpgrade;
    engine::ObjectRef<engine::Button> _purchaseButton;
    int _id = -1;
    engine::Handle<UpgradesUI> _upgradeUI;
    bool _init = false;
};

class UpgradesUI : public engine::Component {
    QUILLO_COMPONENT(UpgradesUI)

public:
    // The latest screen set up (null once it is destroyed).
    static UpgradesUI* Instance();

    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    void Setup();
    void Open(bool open);
    bool PurchaseUpgrade(int id);

    const std::vector<engine::Handle<UpgradeUISlot>>& Slots() const { return _slots; }
    // The separators made between the rows, in order.
    const std::vector<engine::Handle<engine::GameObject>>& Separators() const { return _separators; }

    // (upgrade id) after a purchase.
    engine::Event<int> OnPurchaseUpgrade;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void RefreshSlots();

    engine::ObjectRef<UpgradeUISlot> _slotTemplate;
    engine::ObjectRef<engine::GameObject> _separator;
    engine::AuthoredEvent<> _onPurchase;
    engine::AuthoredEvent<> _onCannotPurchase;
    engine::ObjectRef<UIPanel> _uiPanel;
    bool _setup = false;

    std::vector<engine::Handle<UpgradeUISlot>> _slots;
    std::vector<engine::Handle<engine::GameObject>> _separators;
};

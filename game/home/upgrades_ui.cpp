/*
 * Builds and runs the upgrade list, where a row's id is its index in the database.
 * UpgradesUI::Setup clones the rows once and hands each its id and a handle back to the screen. A
 * click goes to the row's Purchase, which asks the screen's PurchaseUpgrade to change the player
 * record and redraws the row if that succeeds. Rows hold no level of their own: Refresh reads it
 * from the record, counting from 0 for the first step, with -1 for none bought.
 */
#include "game/home/upgrades_ui.h"

#include <charconv>

#include "engine/assets/instantiate.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/event_system.h"
#include "game/characters/character.h"
#include "game/characters/character_base_controller.h"
#include "game/core/game_manager.h"
#include "game/progression/player_stats.h"
#include "game/ui/interface_calls.h"
#include "game/ui/ui_panel.h"

namespace {

// The pointer gives the typed access and the handle tells whether the object still lives, so the
// two must be set and cleared together.
UpgradesUI* g_instance = nullptr;
engine::Handle<engine::Component> g_instanceHandle;

const GameDatabase* Database() {
    const GameManager* manager = GameManager::Instance();
    return manager ? manager->Database() : nullptr;
}

// The player's controller input on or off while the screen is open (no player: nothing).
void PlayerInput(bool enabled) {
    const GameManager* manager = GameManager::Instance();
    Character* player = manager ? manager->Player() : nullptr;
    if (!player) return;
    if (auto* controller = player->gameObject()->GetComponent<CharacterBaseController>()) controller->EnableInput(enabled);
}

}  // namespace

// ---- UpgradeUISlot ----

void UpgradeUISlot::Fields(engine::Binder& b) {
    b("_name", _name);
    b("_description", _description);
    b("_icon", _icon);
    b("_progress", _progress);
    b("_price", _price);
    b("_currentUpgrade", _currentUpgrade);
    b("_nextUpgrade", _nextUpgrade);
    b("_purchaseButton", _purchaseButton);
}

void UpgradeUISlot::Methods(engine::MethodList& m) {
    m("Purchase", &UpgradeUISlot::Purchase);
}

std::string UpgradeUISlot::Bonus(float amount) {
    char buffer[32];
    // Without a precision argument to_chars writes the shortest text that reads back as the same
    // float. It adds no terminator, so the string must end at result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, amount);
    return "+" + std::string(buffer, result.ptr);
}

const GameDatabase::Upgrade* UpgradeUISlot::Upgrade() const {
    const GameDatabase* database = Database();
    return database ? database->GetUpgrade(_id) : nullptr;
}

void UpgradeUISlot::Setup(int id, UpgradesUI* ui) {
    // The click is bound only once even if the row is set up again. The handler reads _id when it
    // runs, so a new id needs no new binding.
    if (!_init) {
        _init = true;
        if (engine::Button* button = _purchaseButton.Get())
            button->OnClick().SubscribeOwned(this, 0, [this] { Purchase(); });
    }
    _id = id;
    _upgradeUI = engine::Handle<UpgradesUI>(ui);
    const GameDatabase::Upgrade* upgrade = Upgrade();
    if (engine::Slider* slider = _progress.Get()) {
        // The range is set before any value so that level -1 fits. Three steps give -1 to 2, one
        // position for none bought and one for each step; Refresh() below then puts in the real
        // level.
        slider->SetMinValue(-1.0f);
        slider->SetMaxValue(upgrade ? static_cast<float>(upgrade->Steps().size()) - 1.0f : 0.0f);
        slider->SetValue(0.0f);
    }
    if (upgrade) {
        gameObject()->SetName("Upgrade " + upgrade->Name());
        if (engine::Text* name = _name.Get()) name->SetText(upgrade->Name());
        if (engine::Text* description = _description.Get()) description->SetText(upgrade->Description());
        if (engine::Image* icon = _icon.Get()) icon->SetSprite(upgrade->Icon());
    }
    Refresh();
}

void UpgradeUISlot::Refresh() {
    const GameDatabase::Upgrade* upgrade = Upgrade();
    const PlayerStats* record = GameManager::PlayerData();
    if (!upgrade) return;
    // Without a player record the row shows as not bought at all. At level -1 the next step is
    // GetStep(0), the first; at level 2 of three it is GetStep(3), where a null result marks the
    // top.
    const int level = record ? record->GetUpgradeLevel(_id) : -1;
    const GameDatabase::Upgrade::Step* next = upgrade->GetStep(level + 1);
    if (engine::Slider* slider = _progress.Get()) slider->SetValue(static_cast<float>(level));
    if (engine::Text* price = _price.Get(); price && next) price->SetText(std::to_string(next->Cost()));
    if (engine::Text* current = _currentUpgrade.Get()) current->SetText(Bonus(upgrade->GetAccumulatedAmount(level)));
    if (engine::Text* text = _nextUpgrade.Get()) text->SetText(next ? Bonus(next->Amount()) : std::string());
    if (engine::Button* button = _purchaseButton.Get()) button->gameObject()->SetActive(next != nullptr);
}

void UpgradeUISlot::Purchase() {
    UpgradesUI* ui = _upgradeUI.Get();
    // A refusal ends here without sound or redraw; PurchaseUpgrade has already told the player.
    if (!ui || !ui->PurchaseUpgrade(_id)) return;
    if (const GameManager* manager = GameManager::Instance(); manager && manager->HasSetup())
        manager->AudioSettings().PurchaseAudio().Play();
    // The last step hides the button: a keyboard or pad user holding the focus on it moves on to
    // the nearest widget below it (the next row, or the screen's close button), else above it.
    engine::EventSystem* events = engine::EventSystem::Current();
    engine::Button* button = _purchaseButton.Get();
    engine::Selectable* next = nullptr;
    if (events && button && events->Selected() == button->gameObject()) {
        // The neighbour is looked up before Refresh(), while the button is still shown and can
        // serve as the starting point of the search.
        next = events->FindSelectable(*button, {0, -1});
        if (!next) next = events->FindSelectable(*button, {0, 1});
    }
    Refresh();
    // Focus moves only if Refresh() really hid the button, so buying a middle step leaves it in
    // place for the next purchase. A non-null next also implies that events is set.
    if (next && button && !button->gameObject()->ActiveSelf()) events->SetSelected(next->gameObject());
}

// ---- UpgradesUI ----

UpgradesUI* UpgradesUI::Instance() { return g_instanceHandle ? g_instance : nullptr; }

void UpgradesUI::Fields(engine::Binder& b) {
    b("_slotTemplate", _slotTemplate);
    b("_separator", _separator);
    b("_onPurchase", _onPurchase);
    b("_onCannotPurchase", _onCannotPurchase);
    b("_uiPanel", _uiPanel);
}

void UpgradesUI::Methods(engine::MethodList& m) {
    m("Open", &UpgradesUI::Open);
}

void UpgradesUI::Awake() { Setup(); }
void UpgradesUI::OnEnable() { Setup(); }
void UpgradesUI::OnDisable() { Setup(); }

void UpgradesUI::OnDestroy() {
    // Only the current holder clears the globals, so destroying an older screen leaves a newer one
    // registered.
    if (g_instance == this) {
        g_instance = nullptr;
        g_instanceHandle.Reset();
    }
}

void UpgradesUI::Setup() {
    if (_setup) return;
    g_instance = this;
    g_instanceHandle = engine::Handle<engine::Component>(this);
    // Marked before the checks below, so a build that stops for lack of a template or database is
    // not tried again by later calls.
    _setup = true;
    if (!_uiPanel.Get()) _uiPanel.Set(gameObject()->GetComponent<UIPanel>());
    if (UIPanel* panel = _uiPanel.Get()) {
        // Levels may change while the panel is closed, so the rows are read again at each opening.
        panel->OnOpenPanel.SubscribeOwned(this, 0, [this] { RefreshSlots(); });
        // However it was closed (its button, the back button), the player gets the input back.
        panel->OnClosePanel.SubscribeOwned(this, 0, [] { PlayerInput(true); });
    }

    UpgradeUISlot* slot = _slotTemplate.Get();
    const GameDatabase* database = Database();
    if (!slot || !database) {
        engine::Log::Error("UpgradesUI: needs _slotTemplate and a game database; the upgrades list stays empty");
        return;
    }
    engine::GameObject* original = slot->gameObject();
    engine::GameObject* separator = _separator.Get();
    engine::Transform* parent = original->transform()->Parent();
    engine::Scene& scene = *gameObject()->Scene();
    // The templates are switched on before cloning so that the copies start out active; both are
    // hidden again after the loop.
    original->SetActive(true);
    if (separator) separator->SetActive(true);
    const int count = static_cast<int>(database->Upgrades().size());
    // This index is the id later passed to GetUpgrade and BuyUpgrade, so rows must be numbered in
    // the database's own order.
    for (int id = 0; id < count; ++id) {
        engine::GameObject* copy = engine::Instantiate(scene, *original, parent);
        if (UpgradeUISlot* row = copy ? copy->GetComponent<UpgradeUISlot>() : nullptr) {
            row->Setup(id, this);
            _slots.emplace_back(row);
        }
        // With three upgrades, ids 0 and 1 get a line after them and id 2 does not, as 2 + 1 is
        // not below 3.
        if (separator && id + 1 < count)
            if (engine::GameObject* line = engine::Instantiate(scene, *separator, parent)) _separators.emplace_back(line);
    }
    original->SetActive(false);
    if (separator) separator->SetActive(false);
    // The rows already refreshed themselves in their Setup; this pass also gives the panel its
    // first selection.
    RefreshSlots();
}

void UpgradesUI::RefreshSlots() {
    for (auto& slot : _slots)
        if (UpgradeUISlot* row = slot.Get()) row->Refresh();
    // A keyboard or pad user lands on the first step that can still be bought.
    UIPanel* panel = _uiPanel.Get();
    if (!panel) return;
    // Rows at their top level are passed over because their button is hidden. If every row is
    // there, the panel keeps the first selection it had.
    for (auto& slot : _slots)
        if (UpgradeUISlot* row = slot.Get(); row && row->PurchaseButton() && row->PurchaseButton()->gameObject()->ActiveSelf()) {
            panel->SetFirstSelected(row->PurchaseButton());
            return;
        }
}

void UpgradesUI::Open(bool open) {
    // Open() may be called before Awake has run, and the panel reference and rows must exist
    // first.
    Setup();
    UIPanel* panel = _uiPanel.Get();
    if (open) {
        if (panel) panel->TryOpen();
        PlayerInput(false);
    } else {
        if (panel) panel->TryClose();
        // The panel's close handler does this too, but without a panel this call is the one that
        // returns the input.
        PlayerInput(true);
    }
}

bool UpgradesUI::PurchaseUpgrade(int id) {
    PlayerStats* record = GameManager::PlayerData();
    if (!record || !record->BuyUpgrade(id)) {
        if (const GameManager* manager = GameManager::Instance(); manager && manager->HasSetup())
            ui::ShowNotification(manager->UISettings().NotEnoughGoldMessage());
        _onCannotPurchase.Raise();
        return false;
    }
    // Both events come after the record has changed, so listeners already see the new level; the
    // row itself redraws only once this method has returned.
    _onPurchase.Raise();
    OnPurchaseUpgrade.Raise(id);
    return true;
}

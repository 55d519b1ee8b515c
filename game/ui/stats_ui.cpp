/*
 * Turns game state into text for four small widgets: an item count, two readouts of hero figures
 * and a list of worn equipment. Three of them subscribe to an event of the inventory or player
 * record they show and redraw in full through Refresh(); the fourth draws once after being
 * enabled. The hero figures come from one shared lookup that falls back from the current player
 * character to the selected hero's data. The inventory widgets leave their old source before they
 * take a new one.
 */
#include "game/ui/stats_ui.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/progression/game_database.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/progression/armor_item.h"
#include "game/progression/inventory.h"
#include "game/progression/player_stats.h"
#include "game/progression/weapon_item.h"
#include "game/ui/ui_manager.h"

namespace {

// Subscribing and unsubscribing pass this tag together with the widget, so both sides name the
// same handler.
constexpr int kTag = 0;

// A null text is skipped, which makes each text reference optional, and an unchanged string is not
// set again.
void Show(engine::Text* text, const std::string& value) {
    if (text && text->String() != value) text->SetText(value);
}

Character* ThePlayer() {
    const GameManager* manager = GameManager::Instance();
    return manager ? manager->Player() : nullptr;
}

// The figures of the hero the player plays: the player character's overall stats, or — where no
// player character stands (the home scene) — the selected hero's own stats with the bonuses of the
// upgrades bought, which is what that hero starts a run with.
std::optional<CharacterStats> HeroStats() {
    // A standing player wins over the saved selection, because its overall stats describe the run
    // in progress.
    if (const Character* player = ThePlayer()) return player->OverallStats();
    const GameManager* manager = GameManager::Instance();
    const GameDatabase* database = manager ? manager->Database() : nullptr;
    const PlayerStats* record = GameManager::PlayerData();
    // An empty result means there is no hero to describe; callers then leave their texts as they
    // are.
    if (!database || !record) return std::nullopt;
    const GameDatabase::SelectableCharacter* hero = database->GetPlayableCharacter(record->SelectedCharacter());
    const CharacterData* data = hero ? hero->Object().Get() : nullptr;
    if (!data) return std::nullopt;
    // This is a copy, so the bonuses added below do not alter the hero's own data.
    CharacterStats stats = data->Stats();
    // An upgrade's id is its index in Upgrades(), and the record stores the bought level under
    // that same id.
    for (int id = 0; id < static_cast<int>(database->Upgrades().size()); ++id)
        stats.AddStats(database->Upgrades()[static_cast<std::size_t>(id)].GetAccumulatedStats(record->GetUpgradeLevel(id)));
    return stats;
}

}  // namespace

// ---- InventoryItemUI ----

void InventoryItemUI::Fields(engine::Binder& b) {
    b("_amountText", _amountText);
    b("_item", _item);
    b("_hideIfEmpty", _hideIfEmpty);
}

// An empty _owner is ambiguous: the inventory never had a character, or that character has been
// destroyed. _owned tells the two apart, so the raw pointer is handed out in the first case and
// withheld in the second. An inventory without a character has no such check and must outlive its
// use here.
Inventory* InventoryItemUI::Watched() const {
    if (!_inventory) return nullptr;
    return !_owned || _owner.Get() ? _inventory : nullptr;
}

void InventoryItemUI::Setup(Inventory* inventory) {
    // This must come before the fields below change, since Watched() reads them to find the
    // previous inventory. It also keeps a repeated Setup() with the same inventory from leaving
    // two subscriptions.
    if (Inventory* previous = Watched()) previous->OnInventoryChange.Unsubscribe(this, kTag);
    _inventory = inventory;
    _owned = inventory && inventory->Owner();
    _owner = engine::Handle<Character>(_owned ? inventory->Owner() : nullptr);
    if (inventory) inventory->OnInventoryChange.SubscribeOwned(this, kTag, [this] { Refresh(); });
    Refresh();
}

void InventoryItemUI::Refresh() {
    const InventoryItem* item = _item.Get();
    if (!item) return;
    const Inventory* inventory = Watched();
    const int amount = inventory ? inventory->GetItemAmount(item) : 0;
    if (_hideIfEmpty) {
        const bool show = amount > 0;
        // Hiding deactivates this widget's own object. That is why the subscription is dropped in
        // OnDestroy() and not on disable: a later inventory change has to reach Refresh() to show
        // the object again.
        if (gameObject()->ActiveSelf() != show) gameObject()->SetActive(show);
        if (!show) return;
    }
    Show(_amountText.Get(), std::to_string(amount));
}

void InventoryItemUI::OnDestroy() {
    if (Inventory* inventory = Watched()) inventory->OnInventoryChange.Unsubscribe(this, kTag);
    _inventory = nullptr;
}

// ---- PlayerStatsUI ----

void PlayerStatsUI::Fields(engine::Binder& b) {
    b("_attackDamage", _attackDamage);
    b("_shield", _shield);
}

std::string PlayerStatsUI::Decimal(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void PlayerStatsUI::OnEnable() {
    _record = GameManager::PlayerData();
    if (_record) _record->OnUnlockSkill.SubscribeOwned(this, kTag, [this] { Refresh(); });
    Refresh();
}

void PlayerStatsUI::OnDisable() {
    // The record may have been replaced by a new run's; only the current one is touched.
    if (_record && _record == GameManager::PlayerData()) _record->OnUnlockSkill.Unsubscribe(this, kTag);
    _record = nullptr;
}

void PlayerStatsUI::Refresh() {
    const std::optional<CharacterStats> stats = HeroStats();
    if (!stats) return;
    Show(_attackDamage.Get(), Decimal(stats->Damage()));
    const Character* player = ThePlayer();
    const ::Health* health = player ? player->Health() : nullptr;
    // The maximum shield comes from the player's health component when there is one; otherwise, as
    // in the home scene, the shield stat stands in for it.
    Show(_shield.Get(), Decimal(health ? health->MaxShield() : stats->Shield()));
}

// ---- CharacterStatsInfo ----

namespace {
engine::Routine RefreshAtEndOfFrame(CharacterStatsInfo* info) {
    co_await engine::WaitForEndOfFrame();
    info->Refresh();
}
}  // namespace

void CharacterStatsInfo::Fields(engine::Binder& b) {
    b("_isPlayer", _isPlayer);
    b("_character", _character);
    b("_health", _health);
    b("_shield", _shield);
    b("_damage", _damage);
}

// NaN and infinities give "0". Values beyond the int range are clamped before the cast, which
// would otherwise be undefined: 3e9 gives "2147483647". The comparison is done in double because a
// float cannot hold 2147483647 exactly.
std::string CharacterStatsInfo::Whole(float value) {
    if (!std::isfinite(value)) return "0";
    const double whole = std::trunc(static_cast<double>(value));
    if (whole >= 2147483647.0) return "2147483647";
    if (whole <= -2147483648.0) return "-2147483648";
    return std::to_string(static_cast<int>(whole));
}

// Only the routine is started here, so the texts keep their earlier content until the frame ends.
void CharacterStatsInfo::OnEnable() { engine::StartRoutine(this, RefreshAtEndOfFrame(this)); }

void CharacterStatsInfo::Refresh() {
    std::optional<CharacterStats> figures;
    // _isPlayer takes precedence: _character is not looked at while it is set.
    if (_isPlayer) figures = HeroStats();
    else if (const Character* character = _character.Get()) figures = character->OverallStats();
    if (!figures) return;
    const CharacterStats& stats = *figures;
    Show(_health.Get(), Whole(stats.Health()));
    Show(_shield.Get(), Whole(stats.Shield()));
    Show(_damage.Get(), Whole(stats.Damage()));
}

// ---- EquipmentUI ----

void EquipmentUI::Fields(engine::Binder& b) {
    b("_weaponName", _weaponName);
    b("_weaponStats", _weaponStats);
    b("_shoulderName", _shoulderName);
    b("_shoulderStats", _shoulderStats);
    b("_gauntletName", _gauntletName);
    b("_gauntletStats", _gauntletStats);
    b("_legName", _legName);
    b("_legStats", _legStats);
    b("_emptyText", _emptyText);
    b("_uiPanel", _uiPanel);
}

void EquipmentUI::Methods(engine::MethodList& m) {
    m("Open", &EquipmentUI::Open);
}

void EquipmentUI::Awake() {
    // An assigned panel is kept; the one on this object is only the fallback, and Open() relies on
    // it too.
    if (!_uiPanel.Get()) _uiPanel.Set(gameObject()->GetComponent<UIPanel>());
    // Watch() runs before Refresh() because Refresh() reads the character that Watch() stores.
    if (UIPanel* panel = _uiPanel.Get()) panel->OnOpenPanel.SubscribeOwned(this, kTag, [this] {
            Watch();
            Refresh();
        });
}

void EquipmentUI::Open() {
    if (UIPanel* panel = _uiPanel.Get()) panel->TryOpen();
}

void EquipmentUI::OnEnable() {
    Watch();
    Refresh();
}

void EquipmentUI::OnDisable() { Unwatch(); }

// The player character can change (a new hero, a scene's late start): watch the current one.
void EquipmentUI::Watch() {
    Character* player = ThePlayer();
    // Returning early for the same character lets enabling and panel opening both call this
    // without subscribing twice.
    if (player && _watched.Get() == player) return;
    // The old character is released even when there is no new one, so Refresh() then shows empty
    // slots.
    Unwatch();
    if (!player) return;
    _watched = engine::Handle<Character>(player);
    player->Inventory().OnInventoryChange.SubscribeOwned(this, kTag, [this] { Refresh(); });
}

void EquipmentUI::Unwatch() {
    // The handle is empty once the character is destroyed, and its inventory is then not touched.
    if (Character* watched = _watched.Get()) watched->Inventory().OnInventoryChange.Unsubscribe(this, kTag);
    _watched.Reset();
}

void EquipmentUI::Refresh() {
    const Character* player = _watched.Get();
    const Inventory* inventory = player ? &player->Inventory() : nullptr;
    // Fills one name and stats pair. With no item the name becomes _emptyText ("-" by default) and
    // the stats are blanked, so the lines of a removed item do not linger. Without a watched
    // character all four slots take this path.
    auto slot = [this](const InventoryItem* item, engine::Text* name, engine::Text* stats) {
        if (!item) {
            Show(name, _emptyText);
            Show(stats, std::string());
            return;
        }
        const UIManager::ItemCard card = UIManager::CardOf(*item);
        Show(name, card.name);
        Show(stats, card.stats);
    };
    slot(inventory ? inventory->Weapon() : nullptr, _weaponName.Get(), _weaponStats.Get());
    slot(inventory ? inventory->Shoulder() : nullptr, _shoulderName.Get(), _shoulderStats.Get());
    slot(inventory ? inventory->Gauntlet() : nullptr, _gauntletName.Get(), _gauntletStats.Get());
    slot(inventory ? inventory->Leg() : nullptr, _legName.Get(), _legStats.Get());
}

/*
 * Keeps the ids of the won horde levels and works out from them which levels are open; no open
 * flag is stored anywhere. A click runs from a slot's button through Choose to SelectHorde, which
 * leaves the id in HordeSpawner::SelectedHorde and loads the horde scene. There HordeWinRecorder
 * reads the same static when the spawner reports a win, so it must still hold the chosen id by
 * then. The list reads the record again whenever its slots are refreshed, which is how a new win
 * unlocks the next level.
 */
#include "game/home/horde_levels_ui.h"

#include <algorithm>

#include "engine/assets/instantiate.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "game/ai/horde_spawner.h"
#include "game/persistence/save_manager.h"
#include "game/persistence/saveable_properties.h"
#include "game/ui/ui_panel.h"

// ---- HordeProgress ----

namespace {

// One record for the whole program, created empty on first use. It serves as the buffer for
// loading and saving, and as the only storage when there is no save manager.
SaveableIntArray& Record() {
    static SaveableIntArray record{HordeProgress::kSaveTag, {}};
    return record;
}

// The record as the save holds it now (the in-memory one without a save manager).
SaveableIntArray& Current() {
    SaveableIntArray& record = Record();
    if (SaveManager* save = SaveManager::Instance(); save && save->Core()) {
        // Emptied first so that ids from an earlier read cannot linger if the load fills in
        // nothing.
        record.Value.clear();
        save->Load({&record});
    }
    return record;
}

}  // namespace

// Works on a sorted copy without duplicates, because IsWon and MarkWon search it with
// binary_search, which needs ascending order. A record of 2, 0, 2 comes back as 0, 2.
std::vector<int> HordeProgress::Won() {
    std::vector<int> won(Current().Value.begin(), Current().Value.end());
    std::sort(won.begin(), won.end());
    won.erase(std::unique(won.begin(), won.end()), won.end());
    return won;
}

bool HordeProgress::IsWon(int id) {
    const std::vector<int> won = Won();
    return std::binary_search(won.begin(), won.end(), id);
}

bool HordeProgress::IsOpen(int id) {
    if (id < 0) return false;
    // Only the level directly before counts. With 0 and 1 won, level 2 is open and level 3 is not.
    return id == 0 || IsWon(id - 1);
}

void HordeProgress::MarkWon(int id) {
    if (id < 0) return;
    // Starts from what the save holds now, so the new id joins the stored ones and does not
    // replace them.
    std::vector<int> won = Won();
    if (std::binary_search(won.begin(), won.end(), id)) return;
    won.push_back(id);
    std::sort(won.begin(), won.end());
    // Record() and not Current(), which would load the save again; the complete new list is
    // assigned before it is written.
    SaveableIntArray& record = Record();
    record.Value.assign(won.begin(), won.end());
    if (SaveManager* save = SaveManager::Instance(); save && save->Core()) save->Save({&record});
    engine::Log::Info("Horde level " + std::to_string(id + 1) + " won");
}

void HordeProgress::ClearMemory() {
    Record().Value.clear();
}

// ---- HordeWinRecorder ----

void HordeWinRecorder::Start() {
    HordeSpawner* spawner = gameObject()->Scene()->FindObjectOfType<HordeSpawner>();
    if (!spawner) return;
    // Kept so that OnDestroy can tell whether the spawner still exists before it unsubscribes.
    _spawner = engine::Handle<engine::Component>(spawner);
    spawner->OnOutcome.SubscribeOwned(this, 0, [](HordeSpawner::outcome result) {
        if (result == HordeSpawner::outcome::Won) HordeProgress::MarkWon(HordeSpawner::SelectedHorde);
    });
}

void HordeWinRecorder::OnDestroy() {
    // The downcast holds because Start stores nothing but a HordeSpawner in this handle. The pair
    // of this and 0 must match the one used to subscribe.
    if (auto* spawner = static_cast<HordeSpawner*>(_spawner.Get())) spawner->OnOutcome.Unsubscribe(this, 0);
}

// ---- HordeLevelSlot ----

void HordeLevelSlot::Fields(engine::Binder& b) {
    b("_levelNumber", _levelNumber);
    b("_button", _button);
    b("_lockedIndicator", _lockedIndicator);
}

void HordeLevelSlot::Methods(engine::MethodList& m) {
    m("Choose", &HordeLevelSlot::Choose);
}

void HordeLevelSlot::Setup(int id, HordeLevelsUI* ui) {
    // Setup may be called again with another id, but the button is connected only once; a second
    // subscription could make one click choose the level twice.
    if (!_init) {
        _init = true;
        if (!_button.Get()) _button.Set(gameObject()->GetComponent<engine::Button>());
        if (engine::Button* button = _button.Get()) button->OnClick().SubscribeOwned(this, 0, [this] { Choose(); });
    }
    _id = id;
    _ui = engine::Handle<HordeLevelsUI>(ui);
    gameObject()->SetName("Level " + std::to_string(id + 1));
    Refresh();
}

void HordeLevelSlot::Refresh() {
    const bool open = HordeProgress::IsOpen(_id);
    if (engine::Text* number = _levelNumber.Get()) number->SetText(std::to_string(_id + 1));
    if (engine::Button* button = _button.Get()) button->SetInteractable(open);
    for (auto& lock : _lockedIndicator)
        if (engine::GameObject* object = lock.Get()) object->SetActive(!open);
}

// Passes the id on without checking the lock, since SelectHorde makes that check for every caller.
void HordeLevelSlot::Choose() {
    if (HordeLevelsUI* ui = _ui.Get()) ui->SelectHorde(_id);
}

// ---- HordeLevelsUI ----

void HordeLevelsUI::Fields(engine::Binder& b) {
    b("_slotTemplate", _slotTemplate);
    b("_hordeScene", _hordeScene);
    b("_database", _database);
    b("_panel", _panel);
}

void HordeLevelsUI::Methods(engine::MethodList& m) {
    m("SelectHorde", &HordeLevelsUI::SelectHorde);
    m("RefreshSlots", &HordeLevelsUI::RefreshSlots);
}

void HordeLevelsUI::Awake() {
    if (!_panel.Get()) _panel.Set(gameObject()->GetComponent<UIPanel>());
    // Subscribed before the check for a template and a database, so opening the panel is handled
    // even when the list stays empty; RefreshSlots then has nothing to go through.
    if (UIPanel* panel = _panel.Get()) panel->OnOpenPanel.SubscribeOwned(this, 0, [this] { RefreshSlots(); });
    HordeLevelSlot* slot = _slotTemplate.Get();
    const HordesDatabase* database = _database.Get();
    if (!slot || !database) {
        engine::Log::Error("HordeLevelsUI: needs _slotTemplate and _database; the horde list stays empty");
        return;
    }
    engine::GameObject* original = slot->gameObject();
    original->SetActive(true);
    // The loop index becomes the level id, the same number that the win record and SelectedHorde
    // use. Only displayed texts and names add 1.
    for (int id = 0; id < database->ItemsAmount(); ++id) {
        engine::GameObject* copy = engine::Instantiate(*gameObject()->Scene(), *original, original->transform()->Parent());
        HordeLevelSlot* copySlot = copy ? copy->GetComponent<HordeLevelSlot>() : nullptr;
        if (!copySlot) continue;
        copySlot->Setup(id, this);
        _slots.emplace_back(copySlot);
    }
    original->SetActive(false);
    RefreshSlots();
}

void HordeLevelsUI::RefreshSlots() {
    HordeLevelSlot* newest = nullptr;
    for (auto& slot : _slots)
        if (HordeLevelSlot* s = slot.Get()) {
            s->Refresh();
            // The slots were added in ascending id order, so the last open one found is the
            // highest. With 0 and 1 won, that is the slot with id 2, shown as 3.
            if (HordeProgress::IsOpen(s->Id())) newest = s;
        }
    // A keyboard or pad user lands on the newest open level.
    if (UIPanel* panel = _panel.Get(); panel && newest && newest->SlotButton()) panel->SetFirstSelected(newest->SlotButton());
}

void HordeLevelsUI::SelectHorde(int id) {
    const HordesDatabase* database = _database.Get();
    if (!database || !database->ValidId(id)) return;
    if (!HordeProgress::IsOpen(id)) {
        engine::Log::Warning("HordeLevelsUI: horde level " + std::to_string(id + 1) + " is locked");
        return;
    }
    // Set before the load, because the loaded scene takes the chosen level from this static.
    HordeSpawner::SelectedHorde = id;
    if (engine::SceneManager* scenes = engine::SceneManager::Instance()) scenes->LoadScene(_hordeScene);
}

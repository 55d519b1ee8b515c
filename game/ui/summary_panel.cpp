/*
 * Shows the results of a run (level, kills and gold) and ends it. Show() copies the figures from
 * SummaryTracker and opens the panel, either through its event method or when the scene's horde is
 * won. While the panel is open, Update() compares the tracker with the copies and redraws on a
 * difference. Finish() then closes the run with the tracker and sends the game home, once per
 * panel.
 */
#include "game/ui/summary_panel.h"

#include <string>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ai/horde_spawner.h"
#include "game/core/game_manager.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/flow/summary_tracker.h"
#include "game/ui/progressive_number_text.h"
#include "game/ui/ui_panel.h"

namespace {
// The pointer keeps the concrete type while the handle tells whether the panel still exists;
// Instance() needs both.
SummaryPanel* g_panel = nullptr;
engine::Handle<engine::Component> g_panelHandle;
constexpr int kTag = 0;

// A known value goes to the object's ProgressiveNumberText if it has one, else to its plain text.
// An unknown value skips the counter, which takes a number, and writes kNoLevel as text.
void ShowFigure(engine::GameObject* object, int value, bool known = true) {
    if (!object) return;
    if (known)
        if (auto* counter = object->GetComponent<ProgressiveNumberText>()) {
            counter->SetValue(value);
            return;
        }
    if (auto* text = object->GetComponent<engine::Text>())
        text->SetText(known ? std::to_string(value) : std::string(SummaryPanel::kNoLevel));
}
}  // namespace

SummaryPanel::SummaryPanel() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

SummaryPanel::~SummaryPanel() {
    // A newer panel may have replaced this one in Awake(), so the pointer is cleared only if it is
    // still ours.
    if (g_panel == this) g_panel = nullptr;
}

SummaryPanel* SummaryPanel::Instance() { return g_panelHandle ? g_panel : nullptr; }

void SummaryPanel::Fields(engine::Binder& b) {
    b("_dungeonLevel", _dungeonLevel);
    b("_kills", _kills);
    b("_goldReward", _goldReward);
    b("_finishButton", _finishButton);
}

void SummaryPanel::Methods(engine::MethodList& m) {
    m("Show", &SummaryPanel::Show);
    m("Finish", &SummaryPanel::Finish);
}

void SummaryPanel::Awake() {
    g_panel = this;
    g_panelHandle = engine::Handle<engine::Component>(this);
    _paid = 0;
    _finishing = false;
}

void SummaryPanel::Start() {
    // A won horde ends the run: the summary is what the player meets next.
    engine::Scene* scene = gameObject()->Scene();
    if (HordeSpawner* horde = scene ? scene->FindObjectOfType<HordeSpawner>() : nullptr) {
        _horde = engine::Handle<engine::Component>(horde);
        horde->OnOutcome.SubscribeOwned(this, kTag, [this](HordeSpawner::outcome result) {
            // The Open() test keeps a win from showing a summary that is already on screen.
            if (result == HordeSpawner::outcome::Won && !Open()) Show();
        });
    }
}

void SummaryPanel::OnDestroy() {
    // The handle is typed as a plain Component, hence the cast; it yields null when no horde was
    // found or it is gone.
    if (auto* horde = dynamic_cast<HordeSpawner*>(_horde.Get())) horde->OnOutcome.UnsubscribeAll(this);
    _horde.Reset();
    if (g_panel == this) g_panelHandle.Reset();
}

UIPanel* SummaryPanel::Panel() const { return gameObject()->GetComponent<UIPanel>(); }

bool SummaryPanel::Open() const {
    const UIPanel* panel = Panel();
    return panel && panel->Open();
}

void SummaryPanel::Refresh() {
    const SummaryTracker* summary = SummaryTracker::Instance();
    // The dungeon level counts as known only in a scene with a level generator; elsewhere the
    // placeholder is shown instead of a number.
    const bool generated = LevelGeneration::LevelPrefabSticher::Instance() != nullptr;
    // These copies are what Update() compares against, so they must be stored whenever the figures
    // are drawn. Without a tracker they are 0.
    _shownLevel = summary ? summary->GetDungeonLevel() : 0;
    _shownKills = summary ? summary->GetKills() : 0;
    _shownReward = summary ? summary->GetGoldReward() : 0;
    ShowFigure(_dungeonLevel.Get(), _shownLevel, generated);
    ShowFigure(_kills.Get(), _shownKills);
    ShowFigure(_goldReward.Get(), _shownReward);
}

void SummaryPanel::Update() {
    // After Finish() the figures are no longer followed, so changes made while the run is being
    // closed do not redraw them here.
    if (_finishing || !Open()) return;
    const SummaryTracker* summary = SummaryTracker::Instance();
    if (!summary) return;
    if (summary->GetKills() != _shownKills || summary->GetDungeonLevel() != _shownLevel ||
        summary->GetGoldReward() != _shownReward)
        Refresh();
}

void SummaryPanel::Show() {
    // Update() ignores a closed panel, so the figures may be out of date and are drawn before it
    // opens.
    Refresh();
    UIPanel* panel = Panel();
    if (!panel) return;
    // The first selection is set before TryOpen() so that it is in place when the panel opens.
    if (engine::Selectable* finish = _finishButton.Get()) panel->SetFirstSelected(finish);
    panel->TryOpen();
}

void SummaryPanel::Finish() {
    // A second press would otherwise call FinishRun() and GoHome() again; only Awake() clears the
    // flag.
    if (_finishing) return;
    _finishing = true;
    // The run is settled before GoHome() leaves it. Without a tracker _paid stays 0 and the game
    // still goes home.
    if (SummaryTracker* summary = SummaryTracker::Instance()) _paid = summary->FinishRun();
    if (GameManager* game = GameManager::Instance()) game->GoHome();
}

/*
 * Takes snapshots of the current run, writes them to the save and puts a saved run back after a
 * scene starts. _progressData is what gets saved, _startingData the checkpoint a game over returns
 * to; SaveData refreshes both from the live game. Start loads the data, then either leaves for the
 * saved scene or subscribes to the game's events and, with a level generator and an open run, has
 * ApplyData restore it at the end of the frame. _leaving and _applying block snapshots while the
 * live values are not yet the run's.
 */
#include "game/flow/progress_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/flow/summary_tracker.h"
#include "game/home/upgrades_ui.h"
#include "game/progression/game_database.h"
#include "game/persistence/save_manager.h"
#include "game/progression/player_stats.h"

namespace {
ProgressManager* g_instance = nullptr;
engine::Handle<engine::Component> g_instanceHandle;
constexpr int kTag = 0;

// Drops the fraction, so 87.9 becomes 87. The limits keep the cast in range, since converting a
// value beyond 64 bits is undefined; one that is not finite becomes 0.
std::int64_t Truncate(float value) {
    if (!std::isfinite(value)) return 0;
    const double v = std::trunc(static_cast<double>(value));
    if (v >= 9.0e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.0e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

engine::Routine ApplyAtEndOfFrame(ProgressManager* manager) {
    // The characters start in this frame (their start gives them full health); the run is restored
    // over them once they have.
    co_await engine::WaitForEndOfFrame();
    manager->ApplyData();
}
}  // namespace

// ---- ProgressData ----

void ProgressManager::ProgressData::Init() {
    // Load and Save work through these addresses of the object's own members; a value left out of
    // the list is neither read nor written by them.
    _saveables = {&ProgressSaved, &ProgressScene, &Deaths,        &Kills,     &DungeonLevel,
                  &Weapon,        &UnlockedSkills, &EquipedSkills, &CurrentHealth, &CurrentShield,
                  &Experience,    &Keys,          &SkillPoints,   &Stats,     &Defeated,
                  &RunGold};
}

// Copies the values alone and leaves _saveables as it is, since its pointers must stay on this
// object's members. A new saved value needs a line here as well as a place in Init.
void ProgressManager::ProgressData::CopyValues(const ProgressData& o) {
    ProgressSaved.Value = o.ProgressSaved.Value;
    ProgressScene.Value = o.ProgressScene.Value;
    Deaths.Value = o.Deaths.Value;
    Kills.Value = o.Kills.Value;
    DungeonLevel.Value = o.DungeonLevel.Value;
    Weapon.Value = o.Weapon.Value;
    UnlockedSkills.Value = o.UnlockedSkills.Value;
    EquipedSkills.Value = o.EquipedSkills.Value;
    CurrentHealth.Value = o.CurrentHealth.Value;
    CurrentShield.Value = o.CurrentShield.Value;
    Experience.Value = o.Experience.Value;
    Keys.Value = o.Keys.Value;
    SkillPoints.Value = o.SkillPoints.Value;
    Stats.Value = o.Stats.Value;
    Defeated.Value = o.Defeated.Value;
    RunGold.Value = o.RunGold.Value;
}

// Defeated is the one value reset in the copy, so a checkpoint made here is not a closed run.
ProgressManager::ProgressData ProgressManager::ProgressData::DeepCopy(const ProgressData& origin) {
    ProgressData copy(origin);
    copy.Defeated.Value = false;
    return copy;
}

void ProgressManager::ProgressData::Load(SaveManagerCore& save) { save.Load(_saveables); }

bool ProgressManager::ProgressData::Save(SaveManagerCore& save) { return save.Save(_saveables); }

// ---- the manager ----

ProgressManager::ProgressManager() = default;

ProgressManager::~ProgressManager() {
    if (g_instance == this) g_instance = nullptr;
}

ProgressManager* ProgressManager::Instance() { return g_instanceHandle ? g_instance : nullptr; }

void ProgressManager::Fields(engine::Binder& b) {
    b("_resetProgressAfterGoingHome", _resetProgressAfterGoingHome);
    b("_automaticallyLoadProgress", _automaticallyLoadProgress);
    b("_saveOnBosses", _saveOnBosses);
    b("_dungeonScenes", _dungeonScenes);
}

SaveManagerCore* ProgressManager::Save() const {
    SaveManager* saves = SaveManager::Instance();
    return saves ? saves->Core() : nullptr;
}

bool ProgressManager::IsKnownDungeonScene(const std::string& scene) const {
    if (std::find(_dungeonScenes.begin(), _dungeonScenes.end(), scene) == _dungeonScenes.end()) return false;
    engine::SceneManager* scenes = engine::SceneManager::Instance();
    return !scenes || scenes->HasScene(scene);
}

void ProgressManager::Awake() {
    g_instance = this;
    g_instanceHandle = engine::Handle<engine::Component>(this);
    _restoring = _restored = _leaving = false;
    _progressData = ProgressData();
    _startingData = ProgressData();
}

void ProgressManager::Start() {
    if (SaveManagerCore* save = Save()) _progressData.Load(*save);
    Sanitize(_progressData, [this](const std::string& scene) { return IsKnownDungeonScene(scene); });
    // Sections have to be added before this point to fit the loaded data; the checkpoint is copied
    // afterwards so that it holds the fitted values.
    for (RunSection* section : _sections) section->Fit(_progressData);
    _startingData = _progressData;

    LevelGeneration::LevelPrefabSticher* generator = LevelGeneration::LevelPrefabSticher::Instance();
    const std::string& here = gameObject()->Scene()->Name();
    // Only a run that was saved and not closed is continued. Without a generator, and with no
    // other scene to go to, it is left in the save as it is.
    if (_progressData.ProgressSaved.Value && !_progressData.Defeated.Value) {
        const std::string& saved = _progressData.ProgressScene.Value;
        engine::SceneManager* scenes = gameObject()->Scene()->Manager();
        // Returning here skips Subscribe, and _leaving makes SaveData, ApplyData, OnDeath,
        // CloseRun, GoHome and RefreshUpgrades return at once, so this scene's state cannot
        // overwrite the run during the change.
        if (_automaticallyLoadProgress && !saved.empty() && saved != here && scenes) {
            // The run continues in its own scene, whose manager restores it.
            _leaving = true;
            scenes->LoadScene(saved);
            return;
        }
        if (generator) {
            _restoring = true;
            // Before the generator's start, which then builds the saved level.
            if (_progressData.DungeonLevel.Value >= 1) generator->SetDungeonLevel(_progressData.DungeonLevel.Value);
            engine::StartRoutine(this, ApplyAtEndOfFrame(this));
        }
    }
    // Cleared only after the test above, so a closed run is not restored but the new one starts
    // open. The change reaches the save with the next write.
    if (generator) _progressData.Defeated.Value = false;
    Subscribe();
}

void ProgressManager::Subscribe() {
    if (LevelGeneration::LevelPrefabSticher* generator = LevelGeneration::LevelPrefabSticher::Instance()) {
        _generator = engine::Handle<engine::Component>(generator);
        generator->OnBossRoomFinished.SubscribeOwned(this, kTag, [this] { SaveData(); });
        // Without _saveOnBosses the run is also saved on spending, so a gold change of -50 saves
        // and +50 does not, and on skill point changes. A finished boss room saves in both cases.
        if (!_saveOnBosses)
            if (PlayerStats* record = GameManager::PlayerData()) {
                record->OnAddGold.SubscribeOwned(this, kTag, [this](int amount) {
                    if (amount < 0) SaveData();
                });
                record->OnSkillPointsChange.SubscribeOwned(this, kTag, [this] { SaveData(); });
            }
    }
    if (GameManager* game = GameManager::Instance()) {
        _game = engine::Handle<engine::Component>(game);
        game->OnGameOver.SubscribeOwned(this, kTag, [this] { OnDeath(); });
        game->OnGoHome.SubscribeOwned(this, kTag, [this] { GoHome(); });
        // The flag is cleared first because SaveData writes it; the revived state also becomes the
        // new checkpoint.
        game->OnRevive.SubscribeOwned(this, kTag, [this] {
            _progressData.Defeated.Value = false;
            SaveData();
        });
    }
    if (UpgradesUI* upgrades = UpgradesUI::Instance()) {
        _upgrades = engine::Handle<engine::Component>(upgrades);
        upgrades->OnPurchaseUpgrade.SubscribeOwned(this, kTag, [this](int id) { RefreshUpgrades(id); });
    }
}

// The generator, game and upgrades are reached through the handles kept by Subscribe, not their
// Instance(), so the objects left are the ones that were joined. An empty handle gives null, which
// the cast passes on, and that part is skipped.
void ProgressManager::Unsubscribe() {
    if (auto* generator = dynamic_cast<LevelGeneration::LevelPrefabSticher*>(_generator.Get()))
        generator->OnBossRoomFinished.UnsubscribeAll(this);
    if (PlayerStats* record = GameManager::PlayerData()) {
        record->OnAddGold.UnsubscribeAll(this);
        record->OnSkillPointsChange.UnsubscribeAll(this);
    }
    if (auto* game = dynamic_cast<GameManager*>(_game.Get())) {
        game->OnGameOver.UnsubscribeAll(this);
        game->OnGoHome.UnsubscribeAll(this);
        game->OnRevive.UnsubscribeAll(this);
    }
    if (auto* upgrades = dynamic_cast<UpgradesUI*>(_upgrades.Get())) upgrades->OnPurchaseUpgrade.UnsubscribeAll(this);
    _generator.Reset();
    _game.Reset();
    _upgrades.Reset();
}

void ProgressManager::OnDestroy() {
    Unsubscribe();
    if (g_instance == this) g_instanceHandle.Reset();
}

// Sections are kept as plain pointers without ownership, so one has to be removed before it is
// destroyed. Null and repeated sections are ignored, and the order of adding is the order of Fit,
// Capture and Restore.
void ProgressManager::AddSection(RunSection* section) {
    if (section && std::find(_sections.begin(), _sections.end(), section) == _sections.end())
        _sections.push_back(section);
}

void ProgressManager::RemoveSection(RunSection* section) { std::erase(_sections, section); }

// Each source is optional: when the record, summary, generator or hero is absent, its values keep
// what the last snapshot or load gave them.
void ProgressManager::SaveData() {
    // Restoring changes the record (experience, points), whose events would snapshot a half-restored run.
    if (_leaving || _applying) return;
    ProgressData& d = _progressData;
    d.ProgressSaved.Value = true;
    d.ProgressScene.Value = gameObject()->Scene()->Name();
    if (const PlayerStats* record = GameManager::PlayerData()) {
        d.Deaths.Value = record->Deaths();
        d.Experience.Value = record->Experience();
        d.SkillPoints.Value = record->SkillPoints();
    }
    if (const SummaryTracker* summary = SummaryTracker::Instance()) {
        d.Kills.Value = summary->GetKills();
        d.RunGold.Value = summary->GetRunGold();
    }
    if (auto* generator = LevelGeneration::LevelPrefabSticher::Instance()) d.DungeonLevel.Value = generator->DungeonLevel();
    GameManager* game = GameManager::Instance();
    if (Character* hero = game ? game->Player() : nullptr) {
        if (const ::Health* health = hero->Health()) {
            d.CurrentHealth.Value = Truncate(health->CurrentHealth());
            d.CurrentShield.Value = Truncate(health->Shield());
        }
        // A copy: later changes of the hero's stats are not the checkpoint's.
        d.Stats.Value = hero->ExtraStats();
    }
    for (RunSection* section : _sections) section->Capture(d);
    if (SaveManagerCore* save = Save()) d.Save(*save);
    _startingData = ProgressData::DeepCopy(d);
}

void ProgressManager::ApplyData() {
    if (!_restoring || _leaving) return;
    _restoring = false;
    _applying = true;
    // A copy, so that nothing the setters and sections trigger can change the values still to be
    // restored.
    const ProgressData d = _progressData;
    if (PlayerStats* record = GameManager::PlayerData()) {
        record->SetDeaths(d.Deaths.Value);
        record->SetExperience(d.Experience.Value);
        record->SetSkillPoints(d.SkillPoints.Value);
    }
    if (SummaryTracker* summary = SummaryTracker::Instance()) {
        summary->SetKills(d.Kills.Value);
        summary->SetRunGold(d.RunGold.Value);
    }
    for (RunSection* section : _sections) section->Restore(d);
    GameManager* game = GameManager::Instance();
    if (Character* hero = game ? game->Player() : nullptr) {
        // The stats go in before the maxima are read, so any effect they have on them counts in
        // the clamps below. A saved health of 250 under a maximum of 120 becomes 120, and 0
        // becomes 1.
        if (d.Stats.Value) hero->SetStats(*d.Stats.Value);
        if (::Health* health = hero->Health()) {
            // A saved run is never restored dead: at least 1 health, at most the hero's maximum.
            const double max = std::max(1.0f, health->MaxHealth());
            const double saved = static_cast<double>(d.CurrentHealth.Value);
            health->SetHealth(static_cast<float>(std::clamp(saved, 1.0, max)));
            const double maxShield = std::max(0.0f, health->MaxShield());
            health->SetShield(static_cast<float>(std::clamp(static_cast<double>(d.CurrentShield.Value), 0.0, maxShield)));
        }
    }
    _applying = false;
    _restored = true;
    engine::Log::Info("Saved run restored: dungeon level " + std::to_string(d.DungeonLevel.Value) + ", experience " +
                      std::to_string(d.Experience.Value) + ", health " + std::to_string(d.CurrentHealth.Value));
}

void ProgressManager::OnDeath() {
    if (_leaving) return;
    // Back to the checkpoint; the game over already counted this death in the record.
    _progressData = ProgressData::DeepCopy(_startingData);
    // Deaths do not roll back: with 2 at the checkpoint and 3 in the record, 3 is saved, and the
    // checkpoint takes it over too.
    if (const PlayerStats* record = GameManager::PlayerData()) _progressData.Deaths.Value = record->Deaths();
    _startingData = _progressData;
    if (SaveManagerCore* save = Save()) _progressData.Save(*save);
}

// Leaves ProgressSaved as it is and marks the run closed instead, so the next Start loads the
// values but restores nothing.
void ProgressManager::CloseRun() {
    if (_leaving) return;
    _progressData.Defeated.Value = true;
    if (SaveManagerCore* save = Save()) _progressData.Save(*save);
}

// The other values stay in the save. Clearing ProgressSaved alone is enough for Start to skip the
// restore, and a later SaveData sets it again.
void ProgressManager::GoHome() {
    if (!_resetProgressAfterGoingHome || _leaving) return;
    _progressData.ProgressSaved.Value = false;
    if (SaveManagerCore* save = Save()) _progressData.Save(*save);
}

// Swaps the upgrade's old total for its new one in the hero, the snapshot and the checkpoint, then
// saves. While no run is saved it does nothing.
void ProgressManager::RefreshUpgrades(int upgradeId) {
    if (_leaving || !_progressData.ProgressSaved.Value) return;
    const GameManager* game = GameManager::Instance();
    const GameDatabase* database = game ? game->Database() : nullptr;
    const GameDatabase::Upgrade* upgrade = database ? database->GetUpgrade(upgradeId) : nullptr;
    const PlayerStats* record = GameManager::PlayerData();
    if (!upgrade || !record) return;
    // Read as the level after the purchase, so the record must already count it: at level 3 the
    // total for 2 is removed and the total for 3 added.
    const int level = record->GetUpgradeLevel(upgradeId);
    const CharacterStats before = upgrade->GetAccumulatedStats(level - 1);
    const CharacterStats after = upgrade->GetAccumulatedStats(level);
    if (Character* hero = game->Player()) {
        hero->RemoveStats(before);
        hero->AddStats(after);
    }
    // The snapshot's block is its own copy (never the hero's live one), so each change lands once.
    if (std::optional<CharacterStats>& stats = _progressData.Stats.Value) {
        stats->RemoveStats(before);
        stats->AddStats(after);
    }
    // The checkpoint too: a game over rolls back to it, and a bought upgrade is never rolled back.
    if (std::optional<CharacterStats>& stats = _startingData.Stats.Value) {
        stats->RemoveStats(before);
        stats->AddStats(after);
    }
    engine::Log::Info("Updating upgraded stats: " + upgrade->Name());
    if (SaveManagerCore* save = Save()) _progressData.Save(*save);
}

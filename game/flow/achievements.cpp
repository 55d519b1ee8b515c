/*
 * Turns game events into percentages and hands them to the achievement service. In Start the
 * tracker calls Setup on its watchers, and each subscribes to its event source with the tracker as
 * owner and its list position as slot. When an event fires, the watcher works out a percent, and
 * Progress sends it through the current tracker's manager, which swaps the list index for the
 * service's id. OnDestroy unsubscribes by the same slots, so the watcher list must not be
 * reordered in between.
 */
#include "game/flow/achievements.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/assets/asset_database.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "game/ai/horde_spawner.h"
#include "game/core/game_manager.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/flow/summary_tracker.h"
#include "game/progression/player_stats.h"

namespace Tolvern::Achievements {

namespace {
AchievementsTracker* g_instance = nullptr;
// Says whether `g_instance` may still be used: Instance() gives out the raw pointer only while
// this handle resolves.
engine::Handle<engine::Component> g_instanceHandle;

// Percent of `target` reached, from 0 to 100: 25 of 100 gives 25, 150 of 100 is capped at 100. A
// target of 0 or less is never divided by; there a positive amount counts as complete.
double Ratio(long long amount, int target) {
    if (target <= 0 || amount <= 0) return amount > 0 ? 100.0 : 0.0;
    return std::min(100.0, static_cast<double>(amount) * 100.0 / static_cast<double>(target));
}
}  // namespace

// ---- the manager ----

void AchievementsManager::Achievement::Fields(engine::Binder& b) {
    b("_name", _name);
    b("_id", _id);
}

void AchievementsManager::Fields(engine::Binder& b) { b("_achievements", _achievements); }

void AchievementsManager::Validate(engine::Binder& b) {
    std::set<std::string> ids;
    for (std::size_t i = 0; i < _achievements.size(); ++i) {
        const Achievement& a = _achievements[i];
        const std::string at = "achievement " + std::to_string(i);
        if (a._name.empty()) b.Problem("_achievements", at + " has no _name");
        // Empty ids stay out of the set, so two of them are reported as missing and not as
        // duplicates. insert().second is false when the id was already there.
        if (a._id.empty()) b.Problem("_achievements", at + " has no _id");
        else if (!ids.insert(a._id).second) b.Problem("_achievements", at + ": the _id '" + a._id + "' is used twice");
    }
}

void AchievementsManager::ReportProgress(int id, double progress, const AchievementsService::Callback& callback) const {
    // Checked before the cast to size_t, which would turn -1 into a huge index. With three
    // entries, ids 0 to 2 pass.
    if (id < 0 || id >= static_cast<int>(_achievements.size())) {
        engine::Log::Error("Achievement " + std::to_string(id) + " is not in the achievements list");
        if (callback) callback(false);
        return;
    }
    const Achievement& a = _achievements[static_cast<std::size_t>(id)];
    engine::Log::Info("Reporting progress: " + a._name);
    AchievementsService::Current().ReportProgress(a._id, progress, callback);
}

std::vector<std::string> AchievementsManager::GetAchievementNames() const {
    std::vector<std::string> names;
    names.reserve(_achievements.size());
    for (const Achievement& a : _achievements) names.push_back(a._name);
    return names;
}

// ---- the watchers ----

void AchievementAsset::Fields(engine::Binder& b) { b("_achievement", _achievement); }

void AchievementAsset::Validate(engine::Binder& b) {
    if (_achievement < 0) b.Problem("_achievement", "must be 0 or more (an index into the achievements list)");
}

void AchievementAsset::Progress(double amount) const {
    AchievementsTracker* tracker = AchievementsTracker::Instance();
    const AchievementsManager* manager = tracker ? tracker->Manager() : nullptr;
    // With no tracker or no manager the report is dropped without a log line.
    if (manager) manager->ReportProgress(_achievement, amount);
}

void DungeonLevelAchievementAsset::Fields(engine::Binder& b) {
    // The base call binds `_achievement`; without it the watcher would keep index 0 whatever its
    // asset says.
    AchievementAsset::Fields(b);
    b("_dungeonLevel", _dungeonLevel);
}

void DungeonLevelAchievementAsset::Validate(engine::Binder& b) {
    AchievementAsset::Validate(b);
    if (_dungeonLevel < 1) b.Problem("_dungeonLevel", "must be 1 or more");
}

void DungeonLevelAchievementAsset::CheckLevel(int generatedLevel) const {
    // An exact match: with `_dungeonLevel` 5 only level 6 reports, and a jump from 5 to 7 would
    // report nothing.
    if (generatedLevel == _dungeonLevel + 1) Progress(100.0);
}

void DungeonLevelAchievementAsset::Setup(AchievementsTracker& tracker, int slot) const {
    auto* generator = LevelGeneration::LevelPrefabSticher::Instance();
    if (!generator) return;
    // Stored before subscribing, because both the callback and DeSetup reach the generator through
    // this handle. It is typed as the base component, hence the dynamic_cast back, which gives
    // null once the handle no longer resolves.
    tracker._generator = engine::Handle<engine::Component>(generator);
    generator->OnLevelGenerated().SubscribeOwned(&tracker, slot, [this, &tracker] {
        if (auto* g = dynamic_cast<LevelGeneration::LevelPrefabSticher*>(tracker._generator.Get()))
            CheckLevel(g->DungeonLevel());
    });
}

void DungeonLevelAchievementAsset::DeSetup(AchievementsTracker& tracker, int slot) const {
    if (auto* g = dynamic_cast<LevelGeneration::LevelPrefabSticher*>(tracker._generator.Get()))
        g->OnLevelGenerated().Unsubscribe(&tracker, slot);
}

void KillsAchievementAsset::Fields(engine::Binder& b) {
    AchievementAsset::Fields(b);
    b("_kills", _kills);
}

void KillsAchievementAsset::Validate(engine::Binder& b) {
    AchievementAsset::Validate(b);
    if (_kills < 1) b.Problem("_kills", "must be 1 or more");
}

double KillsAchievementAsset::PercentFor(int kills) const { return Ratio(kills, _kills); }

void KillsAchievementAsset::Setup(AchievementsTracker& tracker, int slot) const {
    SummaryTracker* summary = SummaryTracker::Instance();
    if (!summary) return;
    tracker._summary = engine::Handle<engine::Component>(summary);
    // Kills are reported only when the event fires, not at set-up. With `_kills` 200, an event
    // carrying 50 reports 25; a count of 0 reports nothing.
    summary->OnKillsChanged.SubscribeOwned(&tracker, slot, [this](int kills) {
        if (kills > 0) Progress(PercentFor(kills));
    });
}

void KillsAchievementAsset::DeSetup(AchievementsTracker& tracker, int slot) const {
    if (auto* summary = dynamic_cast<SummaryTracker*>(tracker._summary.Get()))
        summary->OnKillsChanged.Unsubscribe(&tracker, slot);
}

void GoldAchievementAsset::Fields(engine::Binder& b) {
    AchievementAsset::Fields(b);
    b("_gold", _gold);
}

void GoldAchievementAsset::Validate(engine::Binder& b) {
    AchievementAsset::Validate(b);
    if (_gold < 1) b.Problem("_gold", "must be 1 or more");
}

double GoldAchievementAsset::PercentFor(int gold) const { return Ratio(gold, _gold); }

void GoldAchievementAsset::Setup(AchievementsTracker& tracker, int slot) const {
    PlayerStats* record = GameManager::PlayerData();
    if (!record) return;
    if (record->Gold() > 0) Progress(PercentFor(record->Gold()));
    // `amount` only decides whether to report, so a loss of gold is ignored. The percent comes
    // from the total on the record, which is fetched again at each event: 250 held with `_gold`
    // 1000 reports 25.
    record->OnAddGold.SubscribeOwned(&tracker, slot, [this](int amount) {
        const PlayerStats* r = GameManager::PlayerData();
        if (amount > 0 && r && r->Gold() > 0) Progress(PercentFor(r->Gold()));
    });
}

void GoldAchievementAsset::DeSetup(AchievementsTracker& tracker, int slot) const {
    if (PlayerStats* record = GameManager::PlayerData()) record->OnAddGold.Unsubscribe(&tracker, slot);
}

void HordesWonAchievementAsset::Fields(engine::Binder& b) {
    AchievementAsset::Fields(b);
    b("_hordes", _hordes);
}

void HordesWonAchievementAsset::Validate(engine::Binder& b) {
    AchievementAsset::Validate(b);
    if (_hordes < 1) b.Problem("_hordes", "must be 1 or more");
}

// Works back from percent to whole wins, adds one and converts again. With `_hordes` 3, a stored
// 33.33 gives 0.9999, rounded to 1, so 2 wins and 66.67; the next win gives 100. A stored 100
// would make 4 wins of 3, which Ratio caps.
double HordesWonAchievementAsset::PercentAfterWin(double storedPercent) const {
    const int hordes = std::max(1, _hordes);
    // NaN and infinity count as no progress, since clamp would pass NaN on and llround has no
    // defined result for it.
    const double stored = std::isfinite(storedPercent) ? std::clamp(storedPercent, 0.0, 100.0) : 0.0;
    // The wins the stored percent stands for, rounded: a percent of 1/3 steps is not exact.
    const long long wins = std::llround(stored * hordes / 100.0) + 1;
    return Ratio(wins, hordes);
}

void HordesWonAchievementAsset::CountWin() const {
    AchievementsTracker* tracker = AchievementsTracker::Instance();
    const AchievementsManager* manager = tracker ? tracker->Manager() : nullptr;
    if (!manager || _achievement < 0 || _achievement >= static_cast<int>(manager->Achievements().size())) {
        Progress(100.0 / std::max(1, _hordes));  // the manager logs the bad index
        return;
    }
    const std::string& id = manager->Achievements()[static_cast<std::size_t>(_achievement)].Id();
    // The service keeps a percent and no win count, so the past wins must be read back from it. An
    // id it has not seen leaves 0, making this the first win.
    double stored = 0.0;
    for (const AchievementsService::Entry& e : AchievementsService::Current().List())
        if (e.id == id) stored = e.percent;
    Progress(PercentAfterWin(stored));
}

void HordesWonAchievementAsset::Setup(AchievementsTracker& tracker, int slot) const {
    // Searched once, in the tracker's own scene, so the tracker must be attached to an object in a
    // scene. A spawner that appears after Start is not watched.
    auto* spawner = tracker.gameObject()->Scene()->FindObjectOfType<HordeSpawner>();
    if (!spawner) return;
    tracker._spawner = engine::Handle<engine::Component>(spawner);
    spawner->OnOutcome.SubscribeOwned(&tracker, slot, [this](HordeSpawner::outcome result) {
        if (result == HordeSpawner::outcome::Won) CountWin();
    });
}

void HordesWonAchievementAsset::DeSetup(AchievementsTracker& tracker, int slot) const {
    if (auto* spawner = dynamic_cast<HordeSpawner*>(tracker._spawner.Get())) spawner->OnOutcome.Unsubscribe(&tracker, slot);
}

// ---- the tracker ----

AchievementsTracker::~AchievementsTracker() {
    // A newer tracker may have taken over the pointer, and destroying the older one must not clear
    // it.
    if (g_instance == this) g_instance = nullptr;
}

AchievementsTracker* AchievementsTracker::Instance() { return g_instanceHandle ? g_instance : nullptr; }

void AchievementsTracker::Fields(engine::Binder& b) {
    b("_manager", _manager);
    b("_achievements", _achievements);
}

// Call this before Start, the only place where watchers are set up. Replacing the list later would
// leave OnDestroy working with watchers and slots other than those that subscribed.
void AchievementsTracker::SetContent(const AchievementsManager* manager, std::vector<const AchievementAsset*> watchers) {
    _manager.Set(manager, {});
    _achievements.clear();
    for (const AchievementAsset* w : watchers) {
        _achievements.emplace_back();
        _achievements.back().Set(w, {});
    }
}

std::vector<const AchievementAsset*> AchievementsTracker::Watchers() const { return _setUp; }

void AchievementsTracker::Awake() {
    g_instance = this;
    g_instanceHandle = engine::Handle<engine::Component>(this);
    _setUp.clear();
}

void AchievementsTracker::Start() {
    // Without a manager the count is 0, so a watcher with any valid index is logged as an error
    // below.
    const int count = _manager ? static_cast<int>(_manager->Achievements().size()) : 0;
    for (std::size_t i = 0; i < _achievements.size(); ++i) {
        const AchievementAsset* watcher = _achievements[i].Get();
        if (!watcher) continue;
        // The error does not skip the watcher: it is still set up, and a manager would reject its
        // reports in ReportProgress.
        if (watcher->AchievementIndex() >= count)
            engine::Log::Error("Achievement watcher '" + _achievements[i].Path() + "' names achievement " +
                               std::to_string(watcher->AchievementIndex()) + ", which the list does not have");
        // The slot is the position in `_achievements`, with empty entries counted, so that
        // OnDestroy arrives at the same number.
        watcher->Setup(*this, static_cast<int>(i));
        _setUp.push_back(watcher);
    }
}

void AchievementsTracker::OnDestroy() {
    for (std::size_t i = 0; i < _achievements.size(); ++i)
        if (const AchievementAsset* watcher = _achievements[i].Get()) watcher->DeSetup(*this, static_cast<int>(i));
    _setUp.clear();
    // From here Instance() returns null, even though the raw pointer stays until the destructor. A
    // newer tracker's handle is left alone.
    if (g_instance == this) g_instanceHandle.Reset();
}

}  // namespace Tolvern::Achievements

// A new kind of watcher needs its own line here, with AchievementAsset as its base, the type the
// tracker's references are declared with.
void RegisterAchievementsContent(engine::AssetDatabase& db) {
    using namespace Tolvern::Achievements;
    db.RegisterType<AchievementsManager>("achievements", "AchievementsManager");
    db.RegisterType<AchievementAsset>("achievements", "AchievementAsset");
    db.RegisterType<DungeonLevelAchievementAsset, AchievementAsset>("achievements", "DungeonLevelAchievementAsset");
    db.RegisterType<KillsAchievementAsset, AchievementAsset>("achievements", "KillsAchievementAsset");
    db.RegisterType<GoldAchievementAsset, AchievementAsset>("achievements", "GoldAchievementAsset");
    db.RegisterType<HordesWonAchievementAsset, AchievementAsset>("achievements", "HordesWonAchievementAsset");
}

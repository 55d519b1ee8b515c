/*
 * Counts deaths and earned gold through event handlers, and turns the kills and the dungeon level
 * into a reward that is paid once. Awake zeroes the counters, publishes the instance and
 * subscribes; Start tries again if no game manager was found by then. The kill handler feeds the
 * total that GetGoldReward reads, while the run gold stays apart from the reward.
 */
#include "game/flow/summary_tracker.h"

#include "engine/core/binder.h"
#include "game/core/game_manager.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/flow/progress_manager.h"
#include "game/progression/player_stats.h"

namespace {
SummaryTracker* g_instance = nullptr;
engine::Handle<engine::Component> g_instanceHandle;
constexpr int kTag = 0;
}  // namespace

SummaryTracker::~SummaryTracker() {
    if (g_instance == this) g_instance = nullptr;
}

// The handle is the test and the raw pointer the typed result: OnDestroy resets the handle, so
// this gives null even before the destructor clears the pointer.
SummaryTracker* SummaryTracker::Instance() { return g_instanceHandle ? g_instance : nullptr; }

void SummaryTracker::Fields(engine::Binder& b) {
    b("_goldPerKill", _goldPerKill);
    b("_goldPerLevel", _goldPerLevel);
}

void SummaryTracker::Awake() {
    g_instance = this;
    g_instanceHandle = engine::Handle<engine::Component>(this);
    _kills = 0;
    _runGold = 0;
    _finished = false;
    Subscribe();
}

void SummaryTracker::Start() {
    // The game manager may wake after us in the same batch.
    if (!_game) Subscribe();
}

void SummaryTracker::Subscribe() {
    GameManager* game = GameManager::Instance();
    // Lets Awake and Start both call this without a death being counted twice for the same
    // manager.
    if (!game || _game.Get() == game) return;
    _game = engine::Handle<engine::Component>(game);
    game->OnCharacterDie.SubscribeOwned(this, kTag, [this](Character*) {
        ++_kills;
        OnKillsChanged.Raise(_kills);
    });
    if (PlayerStats* record = GameManager::PlayerData()) {
        // Drops this tracker's earlier handler first, so subscribing again after a change of
        // manager does not add the same gold twice.
        record->OnAddGold.UnsubscribeAll(this);
        record->OnAddGold.SubscribeOwned(this, kTag, [this](int amount) {
            if (amount > 0) _runGold += amount;
        });
    }
}

void SummaryTracker::OnDestroy() {
    if (auto* game = dynamic_cast<GameManager*>(_game.Get())) game->OnCharacterDie.UnsubscribeAll(this);
    if (PlayerStats* record = GameManager::PlayerData()) record->OnAddGold.UnsubscribeAll(this);
    _game.Reset();
    if (g_instance == this) g_instanceHandle.Reset();
}

void SummaryTracker::SetKills(int kills) {
    _kills = kills < 0 ? 0 : kills;
    OnKillsChanged.Raise(_kills);
}

int SummaryTracker::GetDungeonLevel() const {
    LevelGeneration::LevelPrefabSticher* generator = LevelGeneration::LevelPrefabSticher::Instance();
    return generator ? generator->DungeonLevel() : 0;
}

int SummaryTracker::GetGoldReward() const {
    // Widened to 64 bits before multiplying, then held in 0 to 1000000000 so the cast to int fits.
    // With the default rates, 12 kills at level 3 give 12 x 1 + 3 x 20 = 72.
    const long long reward =
        static_cast<long long>(_kills) * _goldPerKill + static_cast<long long>(GetDungeonLevel()) * _goldPerLevel;
    return reward > 1000000000LL ? 1000000000 : reward < 0 ? 0 : static_cast<int>(reward);
}

int SummaryTracker::FinishRun() {
    if (_finished) return 0;
    // Set before anything is paid, so a call made from within AddGold or CloseRun already returns
    // 0.
    _finished = true;
    const int reward = GetGoldReward();
    if (PlayerStats* record = GameManager::PlayerData()) record->AddGold(reward);
    if (ProgressManager* progress = ProgressManager::Instance()) progress->CloseRun();
    return reward;
}

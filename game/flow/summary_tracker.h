#pragma once
// SummaryTracker: the run summary of a game scene — the characters other than the player that died
// in it (enemies and followers alike, through the game manager's OnCharacterDie), the gold the
// player earned in it, and the gold reward paid when the run is finished.
//
// Reward = kills x `_goldPerKill` + dungeon level x `_goldPerLevel`. The dungeon level is the level
// generator's; a scene without one (a horde or an arena) counts no levels, so its reward is the
// kills' alone.
//
// The run summary screen (not built yet) shows these figures and calls FinishRun() from its finish
// button, then GameManager::GoHome().
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"

class Character;

class SummaryTracker : public engine::Component {
    QUILLO_COMPONENT(SummaryTracker)

public:
    ~SummaryTracker() override;
    // The latest tracker created (null once it is destroyed).
    static SummaryTracker* Instance();

    int GetKills() const { return _kills; }
    // Replaces the kill count (a restored run); raises OnKillsChanged.
    void SetKills(int kills);
    // The generator's dungeon level; 0 in a scene without a generator.
    int GetDungeonLevel() const;
    int GetGoldReward() const;
    // Gold the player earned in this run (spending does not lower it).
    int GetRunGold() const { return _runGold; }
    void SetRunGold(int gold) { _runGold = gold < 0 ? 0 : gold; }

    // Ends the run: pays the reward into the player record (saved with it) and closes the saved
    // run (the progress manager marks it finished), so the next start begins a new run. Returns
    // the reward paid. Only the first call of a run pays.
    int FinishRun();
    bool Finished() const { return _finished; }

    // Raised with the new kill count after every kill and every SetKills.
    engine::Event<int> OnKillsChanged;

    int GoldPerKill() const { return _goldPerKill; }
    int GoldPerLevel() const { return _goldPerLevel; }
    void Fields(engine::Binder& b) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Subscribe();

    int _goldPerKill = 1;
    int _goldPerLevel = 20;
    int _kills = 0;                            // not authored: restored from a saved run
    int _runGold = 0;                          // not authored
    bool _finished = false;                    // not authored
    engine::Handle<engine::Component> _game;   // the manager we listen to
};

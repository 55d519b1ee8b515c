#pragma once
// RunObserver: watches a headless run from the outside and sums up its outcome for `quillo sim
// --report`: kills, hero deaths, damage dealt and taken, experience and gold gained, and the
// dungeon's progress (levels completed, rooms entered and cleared) when the scene reports it.
//
// It reads the live scene after every frame — characters' health and death, the player record —
// so the game needs no hooks for it. Health lost by characters of the hero's team counts as damage
// taken (the hero's own) or is ignored (allies); health lost by every other character counts as
// damage dealt. Scene loads are followed: characters are tracked by handle.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/handle.h"

namespace engine {
class Engine;
}
class Character;

struct RunOutcome {
    int kills = 0;
    int heroDeaths = 0;
    double damageDealt = 0.0;
    double damageTaken = 0.0;
    long long experience = 0;  // gained during the run
    long long gold = 0;        // gained during the run
    int levelsCompleted = 0;
    int dungeonLevel = 0;
    int roomsEntered = 0;
    int roomsCleared = 0;
};

class RunObserver {
public:
    // Call once before the first frame (after the scene is loaded) and after every frame.
    void Begin(engine::Engine& engine);
    void AfterFrame(engine::Engine& engine);

    const RunOutcome& Outcome() const { return _outcome; }

    // Dungeon progress hooks, for scenes that report it.
    void RoomEntered() { ++_outcome.roomsEntered; }
    void RoomCleared() { ++_outcome.roomsCleared; }
    void LevelCompleted(int nextLevel) {
        ++_outcome.levelsCompleted;
        _outcome.dungeonLevel = nextLevel;
    }

private:
    struct Tracked {
        engine::Handle<Character> character;
        float health = 0.0f;
        bool dead = false;
    };
    void Refresh(engine::Engine& engine);

    RunOutcome _outcome;
    std::vector<Tracked> _tracked;
    std::vector<Character*> _scratch;
    long long _startExperience = 0;
    long long _startGold = 0;
    bool _haveStart = false;
    int _framesSinceRefresh = 0;
};

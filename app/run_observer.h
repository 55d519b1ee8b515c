#pragma once
// RunObserver: watches a headless run from the outside and sums up its outcome for `quillo sim
// --report`: kills, hero deaths, damage dealt and taken, experience and gold gained, the dungeon's
// progress (levels completed, rooms entered and cleared) and, in a horde scene, the horde's state.
//
// It reads the live scene after every frame — characters' health and death — so the game needs no
// hooks for those. New characters are looked for every 30 frames, and only when objects were made
// or removed since the last look (at least every 600 frames): a quiet scene is not walked. Health lost by the hero counts as damage taken; health lost by characters of
// other teams as damage dealt; allies are ignored. Experience and gold are summed from the player
// record's events (gains only: a new scene resets the run's experience and statues spend gold, and
// neither takes back what was earned). Dungeon progress comes from the level generator's events
// (a room entered, the next level ready) and from its rooms' cleared flags. Scene loads are
// followed: characters are tracked by handle, the generator and the horde spawner looked up anew.
//
// It also tells when a run is over before its time: the hero dead for 5 s without being revived,
// the hero fallen out of the world, or the horde decided.
#include <cstdint>
#include <cstddef>
#include <string>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/handle.h"
#include "game/world/world_tally.h"

namespace engine {
class Component;
class Engine;
}  // namespace engine
class Character;
class HordeSpawner;
class PlayerStats;

struct RunOutcome {
    int kills = 0;
    int heroDeaths = 0;
    double damageDealt = 0.0;
    double damageTaken = 0.0;
    long long experience = 0;  // gained during the run
    long long gold = 0;        // gained during the run (spending does not subtract)
    long long breakablesBroken = 0;  // breakable objects broken during the run (by anyone)
    long long goldSpent = 0;   // spent during the run (statues)
    int levelsCompleted = 0;
    int dungeonLevel = 0;      // the dungeon level being played at the end (0: no dungeon)
    int roomsEntered = 0;
    int roomsCleared = 0;
    std::vector<double> levelSeconds;  // simulated time at which each level was completed [Units: s]
    // What the world gave the player during the run (game/world/world_tally.h).
    long long coinsPicked = 0;
    long long chestsOpened = 0;
    long long itemsEquipped = 0;
    long long potionsUsed = 0;
    long long statuesUsed = 0;
    // The horde of a horde scene (hordePresent false elsewhere).
    bool hordePresent = false;
    std::string hordeOutcome;  // "running", "won", "lost"
    int hordeReleased = 0;
    int hordeKilled = 0;
    int hordeTotal = 0;
    int skillsUnlocked = 0;  // skills the player record unlocked
    int skillsEquipped = 0;  // skills put into an active slot
    int skillUses = 0;       // attacks started with an equipped skill's move
    int bossesKilled = 0;    // kills of characters that fight in boss phases
    // The longest stretch of the run in which the hero neither entered a room, nor dealt damage,
    // nor took any (the stretch still open at the end counts). [Units: s]
    double longestIdleSeconds = 0.0;
};

class RunObserver {
public:
    // The hero may lie dead this long (not counting a revival advert it watches) before the run
    // counts as lost. [Units: s]
    static constexpr double kDeadHeroSeconds = 5.0;
    // A living hero this far below its starting height has fallen out of the world. [Units: m]
    static constexpr float kFallenMetres = 50.0f;

    RunObserver() = default;
    ~RunObserver();
    RunObserver(const RunObserver&) = delete;
    RunObserver& operator=(const RunObserver&) = delete;

    // Call once before the first frame (after the scene is loaded) and after every frame.
    void Begin(engine::Engine& engine);
    void AfterFrame(engine::Engine& engine);
    // Closes the idle stretch still open at the end of the run (call once, after the last frame).
    void Finish();

    const RunOutcome& Outcome() const { return _outcome; }
    // Why the run should stop now: "heroDied", "hordeWon", "hordeLost", "heroFell" (out of the
    // world), "tutorialFinished", or "" to go on.
    const char* EndReason() const { return _endReason; }

    // Dungeon progress (the observer calls them from the generator's events; tools may too).
    void RoomEntered() {
        ++_outcome.roomsEntered;
        Active();
    }
    void RoomCleared() { ++_outcome.roomsCleared; }
    void LevelCompleted(int nextLevel) {
        ++_outcome.levelsCompleted;
        _outcome.dungeonLevel = nextLevel;
        _outcome.levelSeconds.push_back(SecondsNow());
    }

private:
    static double SecondsNow();
    struct Tracked {
        engine::Handle<Character> character;
        float health = 0.0f;
        bool dead = false;
        bool boss = false;
    };
    // The hero did something: the idle stretch up to now ends.
    void Active();
    void Refresh(engine::Engine& engine);
    void WatchRecord();
    void WatchLevel();
    void WatchHorde(engine::Engine& engine);
    void WatchSkills();
    void UnsubscribeAll();

    RunOutcome _outcome;
    const char* _endReason = "";
    std::vector<Tracked> _tracked;
    std::vector<Character*> _scratch;
    std::unordered_set<std::uint64_t> _known;  // handle keys of the tracked characters
    int _framesSinceRefresh = 0;
    int _framesSinceForced = 0;
    std::size_t _objectsAtRefresh = 0;  // the scene's objects at the last look
    std::size_t _liveAtRefresh = 0;     // the process's live objects (components too) then
    int _sceneLoads = -1;
    PlayerStats* _record = nullptr;
    engine::Handle<engine::Component> _level;  // the generator whose events are followed
    int _levelCleared = 0;                     // rooms of the current level counted as cleared
    engine::Handle<engine::Component> _horde;
    engine::Handle<engine::Component> _skills;  // the PlayerSkills whose events are followed
    double _heroDeadSeconds = 0.0;
    long long _brokenBefore = 0;  // the process's count of broken breakables when the run began
    WorldTally _tallyAtBegin;  // the process-wide counts when the run began
    engine::Handle<Character> _fallWatch;  // the hero whose starting height is known
    float _heroStartY = 0.0f;
    double _activeAt = 0.0;  // simulated time of the hero's last room, blow dealt or blow taken [Units: s]
};

// Adds the outcome's fields to a report object: levelsCompleted, dungeonLevel, roomsEntered,
// roomsCleared, levelSeconds, kills, heroDeaths, damageDealt, damageTaken, experience, gold,
// breakablesBroken, bossesKilled, longestIdleSeconds, skillsUnlocked, skillsEquipped, skillUses, goldSpent, coinsPicked, chestsOpened,
// itemsEquipped, potionsUsed, statuesUsed, and "horde" with
// outcome, released, killed and total in a horde scene.
void AddOutcomeFields(nlohmann::json& report, const RunOutcome& outcome);

#pragma once
// HordeSpawner: the one spawner of a horde scene. It runs a HordeData (the level chosen in the
// menu or on the command line, else the authored `_testHorde`) by releasing its enemies one by one
// from fixed spawn points.
//
// Start (once, before the first frame):
//  1. When SelectedHorde >= 0 the horde is that item of `_database` (none for an id outside it).
//  2. Every active Character of the scene except the one with the player controller goes into
//     SpawnedCharacters(); the player is kept for the outcome.
//  3. Entry i of the horde's characters is paired with spawn point i (as long as both exist); each
//     entry with a character becomes a SpawnerInstance, which creates all of its characters now —
//     each from the character data's template at its point plus a random offset inside the unit
//     sphere, unrotated — then deactivates them and scales them to zero. So a release costs only
//     the activation. Points are authored about one unit above the floor, so that no offset puts
//     a body under it.
// Per physics step (engine FixedUpdate), nothing while the game is paused: every instance ticks in
// list order (see SpawnerInstance::Tick).
//
// Outcome: Running until every created horde character has died (Won) or the player's character
// dies first (Lost); OnOutcome is raised once, when it is decided. A horde that creates nobody
// stays Running. The counters below are there for the HUD and the run report.
#include <string>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "game/ai/horde_data.h"
#include "game/core/tools/timer.h"

namespace engine {
class Scene;
}

class Character;
class HordesDatabase;

class HordeSpawner : public engine::Component {
    QUILLO_COMPONENT(HordeSpawner)

public:
    enum class outcome { Running = 0, Won = 1, Lost = 2 };

    // One used spawn point: the characters of one spawn data entry and their release timers.
    class SpawnerInstance {
    public:
        // Creates all of the entry's characters in `scene`, hidden (see the file comment). The start
        // delay starts running at once; the spawn-rate timer starts cleared.
        SpawnerInstance(engine::Scene& scene, const HordeData::SpawnData& spawnData, const glm::vec3& point,
                        float speedMultiplier);

        // One physics step of `dt` seconds: nothing when no character is left; otherwise the start
        // delay runs down by dt x the speed multiplier, and once it has run out the spawn-rate timer
        // runs down by dt (unscaled). When that timer runs out it restarts at the spawn rate and the
        // next character (in creation order) is released: activated and scaled back to 1. The
        // spawn-rate timer starts cleared, so the first release comes in the step the delay ends.
        // Returns the released character, or null. [Units: s]
        Character* Tick(float dt);

        const HordeData::SpawnData& SpawnData() const { return *_spawnData; }
        const Timer& StartDelay() const { return _startDelay; }
        const Timer& SpawnRate() const { return _spawnRate; }
        int AmountLeft() const { return _amountLeft; }
        const glm::vec3& Point() const { return _point; }
        float SpeedMultiplier() const { return _speedMultiplier; }
        // The created characters in creation order (a handle tests false once its object is gone).
        const std::vector<engine::Handle<Character>>& Instances() const { return _instances; }

    private:
        Character* Release();

        const HordeData::SpawnData* _spawnData;
        Timer _startDelay;
        Timer _spawnRate;
        int _amountLeft = 0;
        glm::vec3 _point;
        float _speedMultiplier = 1.0f;
        std::vector<engine::Handle<Character>> _instances;
    };

    // The horde chosen in the menu (a database id); -1 = none, the authored `_testHorde` runs. It
    // keeps its value for the whole program run, until something sets another.
    inline static int SelectedHorde = -1;

    // Chooses horde level `levelNumber` (1 = the first item of the database) for the spawner of
    // `scene`, before the scene's first frame. False, with a message for the user, when the scene has
    // no spawner, the spawner no database, or the number is not one of its levels.
    static bool SelectLevel(const engine::Scene& scene, int levelNumber, std::string& error);

    HordeSpawner();
    ~HordeSpawner() override;
    // "_testHorde", "_points", "_database".
    void Fields(engine::Binder& b) override;

    const HordeData* TestHorde() const { return _testHorde.Get(); }
    // Replaces the authored horde (before Start; tools and benchmarks).
    void SetTestHorde(const HordeData* horde, std::string path = {}) {
        _testHorde.Set(horde, std::move(path));
    }
    const HordesDatabase* Database() const { return _database.Get(); }
    const std::vector<glm::vec3>& Points() const { return _points; }
    void SetPoints(std::vector<glm::vec3> points) { _points = std::move(points); }

    const std::vector<engine::Handle<Character>>& SpawnedCharacters() const { return _spawnedCharacters; }
    const std::vector<SpawnerInstance>& SpawnerInstances() const { return _spawnerInstances; }

    outcome Outcome() const { return _outcome; }
    // "running", "won" or "lost".
    static const char* OutcomeName(outcome result);
    // Horde characters created at start, released so far, and dead so far.
    int TotalCount() const { return _totalCount; }
    int ReleasedCount() const { return _releasedCount; }
    int KilledCount() const { return _killedCount; }

    // Raised once with Won or Lost.
    engine::Event<outcome> OnOutcome;
    // Raised for every released character (after it was shown).
    engine::Event<Character*> OnRelease;

protected:
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void Watch(Character* character);
    void OnHordeDeath(Character* character);
    void Decide(outcome result);
    void StopWatching();

    engine::AssetRef<HordeData> _testHorde;
    std::vector<glm::vec3> _points;
    engine::AssetRef<HordesDatabase> _database;

    std::vector<engine::Handle<Character>> _spawnedCharacters;
    std::vector<SpawnerInstance> _spawnerInstances;
    engine::Handle<Character> _player;
    outcome _outcome = outcome::Running;
    int _totalCount = 0;
    int _releasedCount = 0;
    int _killedCount = 0;
};

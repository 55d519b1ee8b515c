#pragma once
// RoomPrefab: the component on the root of a room's object — the room as it stands in a level.
//
// Authored (a room template, content/templates/dungeon/rooms/*.json):
//     {"type": "RoomPrefab", "roomTemplate": "dungeon/rooms/hall_long.json", "icon": "skull",
//      "exits": [{"objectsToDelete": ["#Walls/Door 0"]}, {"objectsToDelete": ["#Walls/Door 1"]}],
//      "waves": [{"enemies": ["#Wave 1/Skeleton A", "#Wave 1/Skeleton B"]}]}
//  - "roomTemplate": the room's shape (size, exits, rotations, type) as the level generator sees it;
//  - "exits": per exit of that shape, in its order, the parts that close the opening; the level
//    removes them when the exit is connected, so unused exits stay closed;
//  - "icon": the room's minimap icon (a sprite name; empty: none);
//  - "waves": hand-placed enemies, wave by wave: objects below the room, authored inactive. An
//    object with a wave-enemy component (IWaveEnemy) fights; one without is a plain object of the
//    wave (counted for starting the wave, never revealed or waited for);
//  - "enterEvent", "clearEvent", "exitEvent": authored events without argument
//    (engine/core/authored_event.h), raised by the level when the player enters the room, when
//    its last wave falls, and when the player steps out of it into a corridor.
//
// Waves. The room reveals one wave at a time. SpawnNextWave starts the next wave: each enemy gets
// a travel effect that flies from the room's origin to it; on arrival an arrival effect appears,
// and `spawnDelay` seconds later the enemy is released. AllDead tells whether every enemy of the
// current wave (not on the player's team) is dead. The reveal runs in the room's per-frame update,
// which the level enables only while the player is inside (the component's enabled flag).
// A wave started while the previous one is still being revealed releases the rest of the
// previous one at once, so no enemy is left waiting inactive for ever.
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/authored_event.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "game/dungeon/i_wave_enemy.h"
#include "game/dungeon/room_template.h"
#include "game/dungeon/room_type.h"

namespace engine {
class Template;
class Transform;
}  // namespace engine

namespace LevelGeneration {

class RoomPrefab final : public engine::Component {
    QUILLO_COMPONENT(RoomPrefab)

public:
    // The parts of the room that close one exit.
    struct RoomExitParts {
        std::vector<engine::ObjectRef<engine::GameObject>> objectsToDelete;
        void Fields(engine::Binder& b) { b("objectsToDelete", objectsToDelete); }
    };

    // One enemy of a wave: the component that implements IWaveEnemy, held weakly.
    class WaveMember {
    public:
        WaveMember() = default;
        // `component` must implement IWaveEnemy (otherwise the member is empty).
        explicit WaveMember(engine::Component* component);
        // The enemy, or null once its object is destroyed.
        IWaveEnemy* Get() const { return _life ? _enemy : nullptr; }

    private:
        engine::Handle<engine::Component> _life;
        IWaveEnemy* _enemy = nullptr;
    };

    struct EnemyWave {
        std::vector<WaveMember> spawnedEnemyCharacters;  // the enemies that are revealed and fought
        std::vector<engine::Handle<engine::GameObject>> spawnedEnemyObjects;  // plain objects
    };

    RoomPrefab();
    void Fields(engine::Binder& b) override;

    // ---- the shape ----
    // Null when the template names no shape (reported when content loads).
    const RoomTemplate* Template() const { return _roomTemplate.Get(); }
    RoomType Type() const { return Template() ? Template()->roomType : RoomType::normal; }
    const std::string& Icon() const { return _icon; }
    // The closing parts of each exit, in the shape's exit order.
    std::span<RoomExitParts> Exits() { return _exits; }

    // ---- waves ----
    // Adds a wave after the existing ones (population, tests).
    void AddWave(EnemyWave wave) { waves.push_back(std::move(wave)); }
    // A wave of the objects given: those with an IWaveEnemy component fight, the others are plain.
    static EnemyWave MakeWave(std::span<engine::GameObject* const> objects);
    // True when the room has no waves.
    bool NoEnemies() const { return waves.empty(); }
    // True without waves, before the first wave, and when every enemy of the current wave that is
    // not on the player's team is dead.
    bool AllDead() const;
    // Enemies of all its waves that still fight (released or not), not counting those on the
    // player's team; a destroyed enemy counts as dead.
    int EnemiesLeft() const;
    // Starts the next wave's reveal; false when there is no further wave or it is empty.
    bool SpawnNextWave();

    int CurrentWave() const { return currentWave; }
    int WaveCount() const { return static_cast<int>(waves.size()); }
    bool Spawning() const { return spawning; }
    int LeftToSpawn() const { return leftToSpawn; }
    // Travel time of enemy `i` of the wave being revealed. [Units: s]
    float TravelTime(int i) const { return totalTimeToSpawnCharacters[static_cast<std::size_t>(i)]; }

    // Designer callbacks, raised without arguments on entering, clearing and leaving the room.
    engine::AuthoredEvent<> enterEvent;
    engine::AuthoredEvent<> clearEvent;
    engine::AuthoredEvent<> exitEvent;

    // Reveal timing shared by every room, taken from the level generator when a wave starts.
    static inline glm::vec2 travelTimeMinMax{0.3f, 0.7f};  // [Units: s]
    static inline float spawnDelay = 0.2f;                 // [Units: s]
    static inline float spawnEffectHeight = 0.3f;          // [Units: world units]

    std::vector<EnemyWave> waves;

protected:
    void Awake() override;
    void Update() override;

private:
    struct AuthoredWave {
        std::vector<engine::ObjectRef<engine::GameObject>> enemies;
        void Fields(engine::Binder& b) { b("enemies", enemies); }
    };

    void ReleaseWaitingEnemies();

    engine::AssetRef<RoomTemplate> _roomTemplate;
    std::vector<RoomExitParts> _exits;
    std::string _icon;
    std::vector<AuthoredWave> _authoredWaves;

    // ---- wave runtime ----
    int currentWave = -1;
    bool spawning = false;
    std::vector<WaveMember> spawningChars;
    int leftToSpawn = 0;
    glm::vec3 spawnStartPosition{0.0f};
    std::vector<float> totalTimeToSpawnCharacters;
    std::vector<float> currentTimeToSpawnCharacters;
    std::vector<bool> waitingToShow;
    std::vector<bool> spawnComplete;
    std::vector<engine::Handle<engine::Transform>> travelParticles;
};

}  // namespace LevelGeneration

/*
 * Turns a room's authored object lists into enemy waves, reveals them one wave at a time and
 * reports whether their enemies still fight. Awake builds the waves, SpawnNextWave fills a set of
 * per-enemy arrays for the next one, and Update steps through those arrays until leftToSpawn
 * reaches zero. The arrays share their index with spawningChars, so they are sized together
 * whenever a wave starts. Enemies are held weakly: a destroyed one counts as dead in the checks
 * and as finished in the reveal. Without a level generator the enemies are still released, but no
 * effects or sounds play.
 */
#include "game/dungeon/room_prefab.h"

#include <algorithm>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/core/game_manager.h"
#include "game/dungeon/level_prefab_sticher.h"

namespace LevelGeneration {

namespace {

// Takes the first match in component order. Both results point at the same component: the
// interface to call, and the Component base that a handle can track. When nothing matches,
// `component` is left untouched.
IWaveEnemy* FindWaveEnemy(engine::GameObject& object, engine::Component** component) {
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        if (auto* enemy = dynamic_cast<IWaveEnemy*>(object.ComponentAt(i))) {
            *component = object.ComponentAt(i);
            return enemy;
        }
    return nullptr;
}

}  // namespace

// IWaveEnemy is reached by a cast, so the handle watches the Component while the raw interface
// pointer does the work. Both casts fail together, and a null component also gives an empty
// member.
RoomPrefab::WaveMember::WaveMember(engine::Component* component)
    : _life(dynamic_cast<IWaveEnemy*>(component) ? component : nullptr),
      _enemy(dynamic_cast<IWaveEnemy*>(component)) {}

RoomPrefab::RoomPrefab() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

void RoomPrefab::Fields(engine::Binder& b) {
    b("roomTemplate", _roomTemplate);
    b("exits", _exits);
    b("icon", _icon);
    b("waves", _authoredWaves);
    b("enterEvent", enterEvent);
    b("clearEvent", clearEvent);
    b("exitEvent", exitEvent);
    // Checked while reading alone, so other passes over the same fields report nothing.
    if (b.Reading() && _roomTemplate.Empty())
        b.Problem("roomTemplate", "a room needs its shape (a RoomTemplate)");
}

RoomPrefab::EnemyWave RoomPrefab::MakeWave(std::span<engine::GameObject* const> objects) {
    EnemyWave wave;
    for (engine::GameObject* object : objects) {
        if (!object) continue;
        engine::Component* component = nullptr;
        // An object goes into one list or the other; null references were skipped above, so a wave
        // may end up shorter than its input, or empty.
        if (FindWaveEnemy(*object, &component))
            wave.spawnedEnemyCharacters.emplace_back(component);
        else
            wave.spawnedEnemyObjects.emplace_back(object);
    }
    return wave;
}

void RoomPrefab::Awake() {
    // The shape's exits all have an entry, so an exit without closing parts reads as an empty list.
    if (const RoomTemplate* shape = Template(); shape && _exits.size() < shape->exits.size())
        _exits.resize(shape->exits.size());
    // Waves added before Awake take precedence: the authored ones are then not built at all.
    if (!waves.empty()) return;
    std::vector<engine::GameObject*> objects;
    for (const AuthoredWave& authored : _authoredWaves) {
        objects.clear();
        for (const auto& ref : authored.enemies) objects.push_back(ref.Get());
        waves.push_back(MakeWave(objects));
    }
}

bool RoomPrefab::AllDead() const {
    // The currentWave test also protects the index below, which would otherwise be -1.
    if (NoEnemies() || currentWave < 0) return true;
    const EnemyWave& wave = waves[static_cast<std::size_t>(currentWave)];
    for (const WaveMember& member : wave.spawnedEnemyCharacters) {
        const IWaveEnemy* enemy = member.Get();
        // A wave made up of plain objects has no members here and therefore counts as dead as soon
        // as it starts.
        if (enemy && !enemy->OnPlayerTeam() && !enemy->IsDead()) return false;
    }
    return true;
}

int RoomPrefab::EnemiesLeft() const {
    int left = 0;
    for (const EnemyWave& wave : waves)
        for (const WaveMember& member : wave.spawnedEnemyCharacters) {
            const IWaveEnemy* enemy = member.Get();
            if (enemy && !enemy->OnPlayerTeam() && !enemy->IsDead()) ++left;
        }
    return left;
}

// Finishes the reveal at once. Entries already marked complete are skipped, and Released() is
// checked so that an enemy freed by other means is not released twice.
void RoomPrefab::ReleaseWaitingEnemies() {
    for (std::size_t i = 0; i < spawningChars.size(); ++i) {
        if (spawnComplete[i]) continue;
        spawnComplete[i] = true;
        if (IWaveEnemy* enemy = spawningChars[i].Get(); enemy && !enemy->Released()) enemy->Release();
    }
    leftToSpawn = 0;
    spawning = false;
}

bool RoomPrefab::SpawnNextWave() {
    if (waves.empty() || currentWave + 1 >= static_cast<int>(waves.size())) return false;
    const EnemyWave& next = waves[static_cast<std::size_t>(currentWave + 1)];
    // An empty wave ends the sequence: currentWave does not advance past it, so the waves behind
    // it are not reached.
    if (next.spawnedEnemyCharacters.empty() && next.spawnedEnemyObjects.empty()) return false;

    // The wave before may still be on its way in (the player left during its reveal and came back).
    ReleaseWaitingEnemies();

    LevelPrefabSticher* generator = LevelPrefabSticher::Instance();
    if (generator) {
        travelTimeMinMax = generator->spawnTravelTimeMinMax;
        spawnDelay = generator->spawnDelay;
        spawnEffectHeight = generator->spawnEffectHeight;
    }
    ++currentWave;
    // Must follow ReleaseWaitingEnemies, which still needs the previous wave's list; overwriting
    // it earlier would leave those enemies unreleased.
    spawningChars = next.spawnedEnemyCharacters;
    spawnStartPosition = transform()->Position();

    const std::size_t count = spawningChars.size();
    leftToSpawn = static_cast<int>(count);
    // A wave with plain objects alone has nothing to reveal, so Update stays idle for it.
    spawning = count > 0;
    totalTimeToSpawnCharacters.assign(count, 0.0f);
    currentTimeToSpawnCharacters.assign(count, 0.0f);
    waitingToShow.assign(count, false);
    spawnComplete.assign(count, false);
    travelParticles.assign(count, {});

    // Travel times by distance from the room's origin.
    float nearest = 0.0f, farthest = 0.0f;
    for (std::size_t i = 0; i < count; ++i) {
        const IWaveEnemy* enemy = spawningChars[i].Get();
        const float d =
            enemy ? glm::distance(spawnStartPosition, enemy->WaveObject()->transform()->Position()) : 0.0f;
        totalTimeToSpawnCharacters[i] = d;  // the distance for now
        // The first enemy seeds both bounds; starting from the initial 0 would pin nearest to 0.
        nearest = i == 0 ? d : std::min(nearest, d);
        farthest = i == 0 ? d : std::max(farthest, d);
    }
    GameManager* manager = GameManager::Instance();
    const engine::Template* travelEffect = generator ? generator->travelSpawnEffect.Get() : nullptr;
    for (std::size_t i = 0; i < count; ++i) {
        // Every enemy standing at the origin: no distance to spread over, the shortest time.
        const float fraction =
            farthest > 0.0f ? glm::clamp((nearest + totalTimeToSpawnCharacters[i]) / farthest, 0.0f, 1.0f)
                            : 0.0f;
        // With distances 2, 4 and 8 the fractions are (2+2)/8 = 0.5, (2+4)/8 = 0.75 and 10/8
        // clamped to 1, so times of 0.3 to 0.7 s give 0.5, 0.6 and 0.7 s. A lone enemy away from
        // the origin gets the longest time.
        totalTimeToSpawnCharacters[i] = glm::mix(travelTimeMinMax.x, travelTimeMinMax.y, fraction);
        if (manager && travelEffect)
            travelParticles[i] =
                manager->Spawn(travelEffect, spawnStartPosition, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    if (generator) generator->mainSpawnAudio.Play(spawnStartPosition);
    return true;
}

// Each enemy passes through flight, arrival and release, at most one stage per frame. With a
// travel time of 0.5 s and a delay of 0.2 s, it arrives on the first frame at or past 0.5 s and is
// released on a later frame, once 0.7 s is reached.
void RoomPrefab::Update() {
    if (!spawning) return;
    const float dt = engine::Time::Delta();
    const glm::vec3 up(0.0f, spawnEffectHeight, 0.0f);
    LevelPrefabSticher* generator = LevelPrefabSticher::Instance();
    for (std::size_t i = 0; i < spawningChars.size(); ++i) {
        IWaveEnemy* enemy = spawningChars[i].Get();
        if (!enemy) {
            // Gone before it was shown: nothing to wait for.
            if (!spawnComplete[i]) {
                spawnComplete[i] = true;
                // spawnComplete makes sure that a vanished enemy is subtracted once, not on every
                // frame; otherwise leftToSpawn would pass zero and the reveal would not end.
                if (--leftToSpawn == 0) {
                    spawning = false;
                    break;
                }
            }
            continue;
        }
        currentTimeToSpawnCharacters[i] += dt;
        const float elapsed = currentTimeToSpawnCharacters[i];
        const float total = totalTimeToSpawnCharacters[i];
        // Read anew each frame, so the effect heads for where the enemy stands now.
        const glm::vec3 target = enemy->WaveObject()->transform()->Position();
        engine::Transform* effect = travelParticles[i].Get();
        // A total of 0 fails this test, which also keeps the division below from dividing by zero.
        if (elapsed < total) {
            if (effect) effect->SetPosition(glm::mix(spawnStartPosition, target, elapsed / total) + up);
        } else if (!waitingToShow[i]) {
            if (effect) effect->SetPosition(target + up);
            if (generator) {
                if (GameManager* manager = GameManager::Instance();
                    manager && generator->unitSpawnEffect.Get())
                    manager->Spawn(generator->unitSpawnEffect.Get(), target,
                                   glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
                generator->individualSpawnAudio.Play(target);
            }
            waitingToShow[i] = true;
        } else if (!spawnComplete[i] && elapsed - total >= spawnDelay) {
            enemy->Release();
            spawnComplete[i] = true;
            if (--leftToSpawn == 0) {
                spawning = false;
                break;
            }
        }
    }
}

}  // namespace LevelGeneration

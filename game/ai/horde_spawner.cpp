/*
 * Creates a horde's enemies up front, lets them out over time and decides whether the fight is won
 * or lost. Start picks the horde, finds the player and builds a SpawnerInstance per usable entry,
 * which fills its pool with inactive characters. FixedUpdate then ticks the instances and
 * announces what they release through OnRelease. Deaths come back through OnDie: the player's
 * leads to Lost, the last watched enemy's to Won, and Decide keeps the first result. SelectLevel
 * has to run before Start to have an effect.
 */
#include "game/ai/horde_spawner.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/instantiate.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/ai/hordes_database.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/core/game_manager.h"

namespace {

// The player's character is the one whose object carries the player controller (found by its
// registered name, so this layer needs no controller header).
bool HasPlayerController(const Character& character) {
    const engine::GameObject* object = character.gameObject();
    for (std::size_t i = 0; i < object->ComponentCount(); ++i)
        if (object->ComponentAt(i)->TypeName() == "PlayerController") return true;
    return false;
}

}  // namespace

// ---- SpawnerInstance ----

HordeSpawner::SpawnerInstance::SpawnerInstance(engine::Scene& scene, const HordeData::SpawnData& spawnData,
                                               const glm::vec3& point, float speedMultiplier)
    : _spawnData(&spawnData),
      _startDelay(spawnData.StartDelay()),
      _spawnRate(spawnData.SpawnRate()),
      _amountLeft(spawnData.Amount()),
      _point(point),
      _speedMultiplier(speedMultiplier) {
    _startDelay.Reset();
    _spawnRate.Clear();

    const int amount = std::max(0, spawnData.Amount());
    if (amount == 0) return;
    const CharacterData* data = spawnData.Character();
    const engine::Template* prefab = data ? data->PrefabTemplate() : nullptr;
    if (!prefab) {
        engine::Log::Warning("HordeSpawner: " + spawnData.CharacterRef().Path() +
                             " has no character template; its spawn point stays empty");
        return;
    }
    _instances.reserve(static_cast<std::size_t>(amount));
    for (int i = 0; i < amount; ++i) {
        const glm::vec3 offset = engine::Random::InsideUnitSphere();
        engine::GameObject* object =
            engine::Instantiate(scene, *prefab, _point + offset, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (!object) continue;
        Character* character = object->GetComponent<Character>();
        // Kept inactive and at zero scale until Release undoes both. An object without a Character
        // stays that way, as it never enters _instances.
        object->SetActive(false);
        object->transform()->SetLocalScale(glm::vec3(0.0f));
        // Failed copies leave no gap: with 6 wanted and one lost, indices 0 to 4 are filled and
        // the sixth release yields null.
        if (character) _instances.emplace_back(character);
    }
}

Character* HordeSpawner::SpawnerInstance::Tick(float dt) {
    if (_amountLeft <= 0) return nullptr;
    // Only the start delay is scaled: 3 s at a multiplier of 1.5 is over after 2 s. The interval
    // timer is not ticked until then.
    if (!_startDelay.Tick(dt * _speedMultiplier)) return nullptr;
    if (!_spawnRate.Tick(dt, true)) return nullptr;
    return Release();
}

Character* HordeSpawner::SpawnerInstance::Release() {
    // Counts up as _amountLeft counts down: with an amount of 6, 6 left gives index 0 and 1 left
    // gives index 5. The turn is spent even when there is no character to hand out, so the stream
    // still ends.
    const int index = _spawnData->Amount() - _amountLeft;
    _amountLeft -= 1;
    if (index < 0 || static_cast<std::size_t>(index) >= _instances.size()) return nullptr;
    Character* character = _instances[static_cast<std::size_t>(index)].Get();
    if (!character) return nullptr;
    engine::GameObject* object = character->gameObject();
    object->SetActive(true);
    object->transform()->SetLocalScale(glm::vec3(1.0f));
    return character;
}

// ---- HordeSpawner ----

HordeSpawner::HordeSpawner() {
    SetUpdatePhases(engine::UpdatePhase::FixedUpdate);
}

HordeSpawner::~HordeSpawner() = default;

void HordeSpawner::Fields(engine::Binder& b) {
    b("_testHorde", _testHorde);
    b("_points", _points);
    b("_database", _database);
}

const char* HordeSpawner::OutcomeName(outcome result) {
    switch (result) {
        case outcome::Won:
            return "won";
        case outcome::Lost:
            return "lost";
        case outcome::Running:
            break;
    }
    return "running";
}

bool HordeSpawner::SelectLevel(const engine::Scene& scene, int levelNumber, std::string& error) {
    const HordeSpawner* spawner = scene.FindObjectOfType<HordeSpawner>(true);
    if (!spawner) {
        error = "scene '" + scene.Name() + "' has no horde spawner";
        return false;
    }
    const HordesDatabase* database = spawner->Database();
    const int levels = database ? database->ItemsAmount() : 0;
    if (levels == 0) {
        error = "the horde spawner of scene '" + scene.Name() + "' has no horde levels";
        return false;
    }
    if (!database->ValidId(levelNumber - 1)) {
        error = "horde level " + std::to_string(levelNumber) + " does not exist (levels 1 to " +
                std::to_string(levels) + ")";
        return false;
    }
    // Callers count levels from 1 and the database from 0, so level 3 stores 2. A failed check
    // above leaves the earlier selection as it was.
    SelectedHorde = levelNumber - 1;
    return true;
}

void HordeSpawner::Start() {
    // A negative selection keeps the horde authored in the scene. One with no item behind it
    // clears _testHorde, and then nothing is spawned.
    if (SelectedHorde >= 0) {
        const HordesDatabase* database = _database.Get();
        const HordeItem* item = database ? database->GetItem(SelectedHorde) : nullptr;
        _testHorde.Set(item ? item->Horde() : nullptr, item ? item->HordeRef().Path() : std::string());
    }

    engine::Scene& scene = *gameObject()->Scene();
    for (Character* character : scene.FindObjectsOfType<Character>()) {
        if (!_player && HasPlayerController(*character)) {
            _player = character;
            continue;
        }
        // Characters already placed in the scene are listed but not watched, so killing them does
        // not count towards the win.
        _spawnedCharacters.emplace_back(character);
    }
    if (Character* player = _player.Get())
        player->OnDie.SubscribeOwned(this, 0, [this](Character*) { Decide(outcome::Lost); });

    const HordeData* horde = _testHorde.Get();
    // Without a horde nothing is watched, so the fight can be lost but not won.
    if (!horde) return;
    const std::vector<HordeData::SpawnData>& entries = horde->Characters();
    const std::size_t used = std::min(entries.size(), _points.size());
    _spawnerInstances.reserve(used);
    for (std::size_t i = 0; i < used; ++i) {
        if (!entries[i].Character()) continue;
        // The instance keeps the address of entries[i], so the horde asset must outlive it.
        const SpawnerInstance& instance =
            _spawnerInstances.emplace_back(scene, entries[i], _points[i], horde->SpeedMultiplier());
        for (const engine::Handle<Character>& character : instance.Instances()) {
            _spawnedCharacters.push_back(character);
            Watch(character.Get());
        }
    }
}

void HordeSpawner::FixedUpdate() {
    // Returning before the ticks freezes both timers, so releases do not pile up during a pause.
    if (GameManager* manager = GameManager::Instance(); manager && manager->GamePaused()) return;
    const float dt = engine::Time::Delta();
    for (SpawnerInstance& instance : _spawnerInstances) {
        Character* released = instance.Tick(dt);
        if (!released) continue;
        ++_releasedCount;
        OnRelease.Raise(released);
    }
}

void HordeSpawner::OnDestroy() {
    StopWatching();
}

void HordeSpawner::Watch(Character* character) {
    if (!character) return;
    // Counted at creation, not at release: with streams of 6 and 4 the total is 10 from the start,
    // so killing the first 3 let out does not win early.
    ++_totalCount;
    character->OnDie.SubscribeOwned(this, 0, [this](Character* dead) { OnHordeDeath(dead); });
}

void HordeSpawner::OnHordeDeath(Character* character) {
    // Counted once: the subscription ends with the death.
    if (character) character->OnDie.Unsubscribe(this, 0);
    ++_killedCount;
    if (_killedCount >= _totalCount) Decide(outcome::Won);
}

void HordeSpawner::Decide(outcome result) {
    // The first result stands: a player who dies after the win does not turn it into a loss. It is
    // stored before the event, so a nested call ends here.
    if (_outcome != outcome::Running) return;
    _outcome = result;
    OnOutcome.Raise(result);
}

// The callbacks capture this, so they are taken off characters that may outlive the spawner.
void HordeSpawner::StopWatching() {
    if (Character* player = _player.Get()) player->OnDie.Unsubscribe(this, 0);
    for (const SpawnerInstance& instance : _spawnerInstances)
        for (const engine::Handle<Character>& handle : instance.Instances())
            if (Character* character = handle.Get()) character->OnDie.Unsubscribe(this, 0);
}

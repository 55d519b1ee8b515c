#pragma once
// GameManager: the one object that owns the game while a scene is played.
//
// It holds the global tuning asset (Setup), the static player record (PlayerData), the registries
// through which combat and interaction code turns a collider or a transform into a game object,
// the spawn pools, and the managed update loop: objects implementing IUpdateable are updated by the
// manager, in registration order, instead of by the engine. It also owns pause, the timed freeze,
// game over, revive, going home, scene loading and the music of dungeon rooms. It knows nothing of
// the dungeon: the dungeon's level generator calls the dungeon hooks below (the normal music when it
// starts and after every level it builds, the room's music as a room is entered).
//
// Scene start (when it wakes). A scene that holds the save manager too must wake that first (put it
// earlier in the scene), or the record is built without the save:
//  1. it becomes the instance (the newest manager wins; once destroyed, there is none), and finds
//     the scene's touch-input rig;
//  2. the player record: built from the save by the first manager of the process, and on every
//     later scene start only reset (experience, skill points and deaths back to 0; gold, heroes and
//     upgrade levels kept);
//  3. the player's skin from the selected hero (when the scene has a player);
//  4. the sun's shadows follow the saved "Shadows" setting, now and after every save attempt.
// Before its first frame it sets the target frame rate to 60.
//
// Managed loop. Each pass walks the list in order; an object added during a pass is updated in
// that same pass. An object removed during a pass is not called again, and the objects after it
// are still updated in that pass (the list is compacted when the pass ends).
//
// Spawning. Spawn takes an instance of a template from the pool named after the template (made on
// the first spawn), and remembers which pool each instance came from; Despaw returns it. A spawn
// with a lifetime returns its instance after that many seconds of scaled time, unless it was
// returned earlier (then the timer is void, so it never returns a later use of the instance).
//
// Registries are keyed by stable object ids and hold their values weakly: a lookup never returns a
// destroyed object. The character, damageable and pickable registries take their value types as
// template parameters (defaulting to the game's types), so this header needs only their names.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/object_id.h"
#include "engine/core/transform.h"
#include "game/core/game_setup.h"
#include "game/core/object_registry.h"
#include "game/core/tools/timer.h"
#include "game/core/tracked_ref.h"

namespace engine {
class SpawnPool;
class SpawnPools;
class Template;
}  // namespace engine

class IUpdateable;
class IInteractable;
class Character;
class Damageable;
class PickableItem;
class PlayerStats;
class GameDatabase;

class GameManager : public engine::Component {
    QUILLO_COMPONENT(GameManager)

public:
    GameManager();
    ~GameManager() override;
    // The newest manager (set when it wakes), or null once it was destroyed.
    static GameManager* Instance();
    // The player's record; lives for the whole process (null before the first scene start).
    static PlayerStats* PlayerData();
    // Forgets the player record, so the next scene start builds it from the save again (tests, and
    // tools that start a fresh run in the same process).
    static void ClearPlayerData();

    const GameSetup& Setup() const;
    bool HasSetup() const;
    // The setup's database (null without one).
    const GameDatabase* Database() const;
    const GameSetup::UISettings& UISettings() const { return Setup().UiSettings(); }
    const GameSetup::AudioSetting& AudioSettings() const { return Setup().AudioSettings(); }

    // ---- player ----
    // The player's character: null while the scene has none (it is found through the scene's player
    // controller when the scene starts).
    Character* Player() const { return _player.Get(); }
    // The transform of the player's character, or null.
    engine::Transform* PlayerTransform() const;
    // Makes the player the selected hero: its character data (stats, moves) and its model. Nothing
    // while the scene has no player, for a hero without data, or when the player already is that hero.
    void SkinPlayer();

    // ---- managed update list ----
    void AddUpdateable(IUpdateable* updateable);
    void RemoveUpdateable(IUpdateable* updateable);
    bool HasUpdateable(const IUpdateable* updateable) const;
    std::size_t UpdateableCount() const;

    // ---- characters, keyed by their collider ----
    // Ignored when the character is already registered (under any collider).
    // The kill relay (OnKill) is subscribed to the character's OnDie exactly once.
    template <typename C = Character>
    void AddCharacter(C* character, const engine::Object* collider) {
        if (!character || !_charactersCollision.Add(collider, character)) return;
        character->OnDie.SubscribeOwned(this, 0, [this](Character* dead) { OnKill(dead); });
    }
    // Forgets `collider` when it is a key, and stops relaying that character's death.
    template <typename C = Character>
    void RemoveCharacter(C* character, const engine::Object* collider) {
        if (!_charactersCollision.ContainsKey(collider)) return;
        _charactersCollision.Remove(collider);
        if (character) character->OnDie.Unsubscribe(this, 0);
    }
    Character* GetCharacter(const engine::Object* collider) const { return _charactersCollision.Get(collider); }

    // ---- damageables, keyed by their collider ----
    template <typename D = Damageable>
    void AddDamageable(D* damageable, const engine::Object* collider) {
        _damageables.Add(collider, damageable);
    }
    // Forgets `collider` when `damageable` is registered.
    template <typename D = Damageable>
    void RemoveDamageable(D* damageable, const engine::Object* collider) {
        if (_damageables.Contains(damageable)) _damageables.Remove(collider);
    }
    Damageable* GetDamageable(const engine::Object* collider) const { return _damageables.Get(collider); }
    std::size_t DamageableCount() const { return _damageables.Count(); }

    // ---- pickables, keyed by their transform (there is no removal) ----
    template <typename P = PickableItem>
    void AddPickable(P* pickable) {
        if (pickable) _pickablePools.Add(pickable->transform(), pickable);
    }
    PickableItem* GetPickable(const engine::Transform* transform) const { return _pickablePools.Get(transform); }

    // ---- interactables, keyed by the transform of their scene object ----
    void AddInteractable(IInteractable* interactable);
    void RemoveInteractable(IInteractable* interactable);
    IInteractable* GetInteractable(const engine::Transform* transform) const;
    // Keys held, including those of interactables destroyed without leaving.
    std::size_t InteractableCount() const { return _interactablePools.size(); }

    // ---- spawning ----
    // At the template's own pose.
    engine::Transform* Spawn(const engine::Template* tmpl);
    // At `position` with the template's rotation.
    engine::Transform* Spawn(const engine::Template* tmpl, const glm::vec3& position);
    engine::Transform* Spawn(const engine::Template* tmpl, const glm::vec3& position, const glm::quat& rotation);
    // Returned to its pool after `lifeTime` seconds of scaled time when `lifeTime` > 0. [Units: s]
    engine::Transform* Spawn(const engine::Template* tmpl, const glm::vec3& position, const glm::quat& rotation,
                             float lifeTime);
    // Under `parent` (null: the scene root), at the template's local pose.
    engine::Transform* Spawn(const engine::Template* tmpl, engine::Transform* parent);
    engine::Transform* Spawn(const engine::Template* tmpl, engine::Transform* parent, float lifeTime);
    // Returns a spawned instance to its pool. False (nothing changes) when it was not spawned here or
    // is already back.
    bool Despaw(engine::Transform* instance);
    bool Despaw(engine::GameObject* instance);
    // The object was spawned through Spawn (or added with AddSpawnable) at some time.
    bool IsSpawnInstance(const engine::GameObject* object) const;
    // Recorded and currently out of its pool.
    bool IsSpawned(const engine::Transform* instance) const;
    // Makes sure a pool named after `object` exists and puts the object into it (spawned while it is
    // active), unless it is already recorded.
    void AddSpawnable(engine::GameObject* object);
    // The pools of this scene (made on first use).
    engine::SpawnPools& Pools();

    // ---- play control ----
    bool GamePaused() const { return _gamePaused; }
    bool GameFreezed() const { return _gameFreeze.CurrentTime() > 0.0f; }
    bool IsGameOver() const { return _gameOver; }
    void Pause();
    void Pause(bool pause);
    // Stops time for `time` seconds of real time (nothing for time <= 0). [Units: s]
    void FreezeGame(float time);
    // Counts a death in the player record, marks the game over and raises OnGameOver. Time goes on.
    void GameOver();
    // Ends the game over: time runs, the hero is revived (Character::Revive: full health, registered
    // again) with its player controller enabled again, and OnRevive is raised.
    void Revive();
    // Raises OnGoHome, then loads the home scene at the end of the frame. While the game has no
    // such scene, the start-up scene instead (a warning); never a scene that does not exist.
    void GoHome();
    // The scene GoHome loads (empty, with an error logged, when there is none).
    std::string HomeSceneOrFallback() const;
    void LoadScene(std::string scene);
    // The sun's shadows from the saved "Shadows" setting (nothing without a sun or a save manager).
    void RefreshSettings();

    // The touch-input rig shown while playing and hidden while paused (the scene's TouchInputRig,
    // found when the scene starts).
    void SetInputRig(engine::GameObject* rig);

    // ---- dungeon hooks (called by the dungeon) ----
    // A room was entered: logs "Enter room: <name>", then by the room type's authored name: "normal"
    // plays the normal music, "endroom" and "boss" the boss music; other types change nothing.
    void OnEnterRoom(const std::string& roomName, std::string_view roomType);
    // A level was generated: the normal music.
    void OnLevelGenerated();
    // A registered character died: raises OnCharacterDie unless it is the player.
    void OnKill(Character* character);

    engine::Event<> OnGoHome;
    engine::Event<> OnGameOver;
    engine::Event<> OnRevive;
    engine::Event<Character*> OnCharacterDie;

    void Fields(engine::Binder& b) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    enum class Pass { Update, FixedUpdate, LateUpdate };
    void RunPass(Pass pass);
    void FreezeRoutine();
    void GeneratePlayerData();
    engine::Transform* Record(engine::Transform* instance, engine::SpawnPool* pool);
    engine::SpawnPool* PoolOf(const engine::Transform* instance) const;

    engine::AssetRef<GameSetup> _setup;
    ObjectRegistry<Character> _charactersCollision;
    ObjectRegistry<Damageable> _damageables;
    std::vector<IUpdateable*> _updateables;  // null = removed during a pass
    int _passDepth = 0;
    bool _updateHoles = false;
    TrackedRef<Character> _player;
    std::unique_ptr<engine::SpawnPools> _pools;
    std::unordered_map<engine::ObjectId, engine::SpawnPool*> _objectPools;  // instance transform -> pool
    struct InteractableEntry {
        IInteractable* interactable = nullptr;
        engine::Handle<engine::Object> life;  // empty for an implementer that is no scene object
        bool Live() const { return life.IsEmpty() || static_cast<bool>(life); }
    };
    std::unordered_map<engine::ObjectId, InteractableEntry> _interactablePools;
    ObjectRegistry<PickableItem> _pickablePools;
    bool _gamePaused = false;
    Timer _gameFreeze{0.0f};
    bool _gameOver = false;
    engine::Handle<engine::GameObject> _inputRig;
    engine::Handle<engine::Component> _saveManager;  // whose save attempts refresh the settings
};

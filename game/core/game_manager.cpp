/*
 * Runs what a play scene shares: it finds and outfits the hero, updates registered objects, spawns
 * through pools, and controls pause, freeze, game over, revival and scene changes. Awake publishes
 * the instance, prepares the player record, finds the hero and then skins it, an order that
 * matters because skinning needs both record and hero. The record and the instance pointer are
 * process-wide, while the lists, maps and pools belong to one manager. Each spawn notes which pool
 * an instance came from, and despawning relies on that note.
 */
#include "game/core/game_manager.h"

#include <algorithm>
#include <cassert>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/touch_input_rig.h"
#include "engine/pool/spawn_pools.h"
#include "engine/render/light.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/characters/player_controller.h"
#include "game/core/audio_manager.h"
#include "game/core/i_interactable.h"
#include "game/core/i_updateable.h"
#include "game/core/utilitites.h"
#include "game/persistence/save_manager.h"
#include "game/progression/game_database.h"
#include "game/progression/player_stats.h"

namespace {
// The raw pointer gives the type, and the handle below tells whether the object still lives; Awake
// sets both together.
GameManager* g_instance = nullptr;
engine::Handle<engine::Component> g_instanceHandle;
// Held at process scope, so the player record outlasts a single manager and carries over to the
// next scene.
std::unique_ptr<PlayerStats> g_playerData;

// Tag of our subscription to the save manager's save attempts.
constexpr int kRefreshTag = 0;

// Takes the name by value because the coroutine resumes at the end of the frame, when the caller's
// string may be gone. The scene manager is looked up after the wait, when it is needed.
engine::Routine LoadSceneAtEndOfFrame(std::string scene) {
    co_await engine::WaitForEndOfFrame();
    if (auto* scenes = engine::SceneManager::Instance()) scenes->LoadScene(scene);
}

SaveManager* LiveSaveManager() {
    SaveManager* saves = SaveManager::Instance();
    return saves && saves->Core() ? saves : nullptr;
}
}  // namespace

GameManager::GameManager() {
    SetUpdatePhases(engine::UpdatePhase::Update | engine::UpdatePhase::FixedUpdate |
                    engine::UpdatePhase::LateUpdate);
}

GameManager::~GameManager() {
    // A newer manager may hold the pointer already; then the old one's destruction leaves it
    // alone.
    if (g_instance == this) g_instance = nullptr;
}

GameManager* GameManager::Instance() {
    // The newest manager wins; once it is gone there is none (never a dangling pointer).
    return g_instanceHandle ? g_instance : nullptr;
}

PlayerStats* GameManager::PlayerData() { return g_playerData.get(); }

void GameManager::ClearPlayerData() { g_playerData.reset(); }

const GameSetup& GameManager::Setup() const {
    static const GameSetup empty;
    // An unset setup yields one shared default object, so callers can chain getters without a null
    // check.
    return _setup ? *_setup.Get() : empty;
}

bool GameManager::HasSetup() const { return static_cast<bool>(_setup); }

const GameDatabase* GameManager::Database() const { return Setup().Database().Get(); }

void GameManager::Fields(engine::Binder& b) { b("_setup", _setup); }

// ---- scene start ----

void GameManager::Awake() {
    g_instance = this;
    g_instanceHandle = engine::Handle<engine::Component>(this);
    // The rig is remembered so that Pause can switch it off; without one, pausing works through
    // the time scale alone.
    if (auto* rig = gameObject()->Scene()->FindObjectOfType<engine::TouchInputRig>()) SetInputRig(rig->gameObject());

    GeneratePlayerData();
    // The scene's hero: the character carrying the player's controller.
    if (auto* controller = gameObject()->Scene()->FindObjectOfType<PlayerController>(/*includeInactive=*/true))
        if (Character* hero = controller->gameObject()->GetComponent<Character>()) _player = TrackedRef<Character>(hero);
    // With a negative index no hero has been selected, and the scene's own hero stays as placed.
    if (PlayerData() && PlayerData()->SelectedCharacter() >= 0) SkinPlayer();

    if (SaveManager* saves = LiveSaveManager()) {
        _saveManager = engine::Handle<engine::Component>(saves);
        // Each save attempt re-reads the preferences, so a changed shadow setting reaches the sun
        // without a scene reload. Subscribing with this as the owner lets OnDestroy remove the
        // callback.
        saves->OnSaveAttempt().SubscribeOwned(this, kRefreshTag, [this] { RefreshSettings(); });
    }
    RefreshSettings();
}

void GameManager::GeneratePlayerData() {
    // Later scenes of the process keep the record and start a new run on it.
    if (g_playerData) {
        // The new scene may bring another setup, so the kept record is given it before the new run
        // begins.
        g_playerData->UseSetup(Setup());
        g_playerData->Reset();
        return;
    }
    SaveManager* saves = LiveSaveManager();
    PlayerStatsContext context = PlayerStatsContext::FromSetup(Setup(), saves ? saves->Core() : nullptr);
    // Gold (saved, else the starting gold), the hero flags and upgrade levels fitted to the
    // database, and the selected hero: see PlayerStats::CreateFromSave.
    g_playerData = PlayerStats::CreateFromSave(context, Setup().PlayerStartingGold());
}

void GameManager::Start() {
    engine::Time::SetTargetFrameRate(60);
    if (Character* hero = Player()) hero->SetTeam(Setup().PlayerTeam());
}

void GameManager::OnDestroy() {
    // The save manager is held by handle, so one destroyed earlier gives null here. Unsubscribing
    // matters because the callback captures this and would otherwise be called on a destroyed
    // manager.
    if (auto* saves = dynamic_cast<SaveManager*>(_saveManager.Get()); saves && saves->Core())
        saves->OnSaveAttempt().UnsubscribeAll(this);
    _saveManager.Reset();
}

engine::Transform* GameManager::PlayerTransform() const {
    // The tracked reference hands out a plain object, so a cast is needed to reach the transform;
    // an empty reference gives null.
    auto* player = dynamic_cast<engine::Component*>(_player.Object());
    return player ? player->transform() : nullptr;
}

void GameManager::SkinPlayer() {
    Character* hero = Player();
    const GameDatabase* database = Database();
    const PlayerStats* record = PlayerData();
    if (!hero || !database || !record) return;
    const GameDatabase::SelectableCharacter* chosen = database->GetPlayableCharacter(record->SelectedCharacter());
    const CharacterData* data = chosen ? chosen->Object().Get() : nullptr;
    // A hero without data, or the one the scene already has, changes nothing.
    if (!data || hero->Data() == data) return;

    // The data brings the stats and moves, the model the look. The model's clips are set up from the
    // new data (SetSkin), the attack slots re-read from it (slot 1 through the data's own stance).
    hero->SetData(data, chosen->Object().Path());
    // Without a model the hero keeps its present look, while its data and moves still change.
    if (const engine::Template* model = chosen->Model()) hero->SetSkin(model);
    hero->SetAttackMoves(data->Attack2().Get(), data->Attack3().Get(), data->Attack4().Get());
    // The hero's own default equipment (its template's) replaces the scene player's.
    if (const Character* prefab = data->GetCharacterPrefab()) hero->SetDefaultEquipment(prefab->DefaultEquipment());
    hero->SetEquipmentVisual(nullptr, Character::equipmentVisualType::Weapon, glm::vec3(0.0f), glm::vec3(0.0f), 1.0f, 0);
    // A hero that has started is made afresh with the new stats; one that has not does so when it
    // starts.
    if (hero->IsStarted()) hero->Respawn();
}

void GameManager::RefreshSettings() {
    engine::Light* sun = gameObject() ? engine::Light::Sun(*gameObject()->Scene()) : nullptr;
    SaveManager* saves = LiveSaveManager();
    // Without a sun or a live save manager the shadows stay as they are.
    if (!sun || !saves) return;
    const bool shadows = saves->PlayerSettingsPreferences().Shadows().Value;
    sun->SetShadows(shadows ? engine::LightShadows::Hard : engine::LightShadows::None);
}

// ---- managed loop ----

void GameManager::AddUpdateable(IUpdateable* updateable) {
    // A duplicate would be updated twice in a pass, so adding an object again changes nothing.
    if (!updateable || HasUpdateable(updateable)) return;
    _updateables.push_back(updateable);
}

void GameManager::RemoveUpdateable(IUpdateable* updateable) {
    auto it = std::find(_updateables.begin(), _updateables.end(), updateable);
    // The null test matters during a pass, when removed objects have left null entries that a
    // search for null would match.
    if (it == _updateables.end() || updateable == nullptr) return;
    // Erasing during a pass would shift later entries under the index loop. With A, B, C and B
    // removing itself at index 1, C would move to 1 while the loop goes on to 2 and misses it.
    // Nulling the slot keeps C at 2.
    if (_passDepth > 0) {
        *it = nullptr;
        _updateHoles = true;
    } else {
        _updateables.erase(it);
    }
}

bool GameManager::HasUpdateable(const IUpdateable* updateable) const {
    return updateable && std::find(_updateables.begin(), _updateables.end(), updateable) != _updateables.end();
}

std::size_t GameManager::UpdateableCount() const {
    // Holes left during a pass are not counted, so the number also holds in mid-pass.
    return static_cast<std::size_t>(
        std::count_if(_updateables.begin(), _updateables.end(), [](auto* u) { return u != nullptr; }));
}

void GameManager::RunPass(Pass pass) {
    // A depth rather than a flag, so that with nested passes only the outermost one closes the
    // holes; an inner one would shift entries under the outer loop.
    ++_passDepth;
    // By index, re-reading the size: objects added during the pass are updated in it.
    for (std::size_t i = 0; i < _updateables.size(); ++i) {
        // Copied out of the vector before the call, since an object added inside it may reallocate
        // the storage.
        IUpdateable* u = _updateables[i];
        if (!u) continue;
        switch (pass) {
            case Pass::Update: u->ManagedUpdate(); break;
            case Pass::FixedUpdate: u->ManagedFixedUpdate(); break;
            case Pass::LateUpdate: u->ManagedLateUpdate(); break;
        }
    }
    if (--_passDepth == 0 && _updateHoles) {
        _updateables.erase(std::remove(_updateables.begin(), _updateables.end(), nullptr), _updateables.end());
        _updateHoles = false;
    }
}

void GameManager::Update() {
    // Comes first, so a freeze that ends now has restored the time scale before the pools and
    // objects update.
    FreezeRoutine();
    // The pools are made by the first call to Pools(); until then there is nothing to tick.
    if (_pools) _pools->Tick(engine::Time::FrameDelta());
    RunPass(Pass::Update);
}

engine::SpawnPools& GameManager::Pools() {
    if (!_pools) _pools = std::make_unique<engine::SpawnPools>(*gameObject()->Scene());
    return *_pools;
}

void GameManager::FixedUpdate() { RunPass(Pass::FixedUpdate); }

void GameManager::LateUpdate() { RunPass(Pass::LateUpdate); }

void GameManager::FreezeRoutine() {
    // Without a running freeze the time scale is left alone. The tick below uses unscaled time,
    // because scaled time stands still at scale 0 and the freeze would not end.
    if (!_gameFreeze.Running()) return;
    // A freeze that ends under the pause leaves the game paused.
    if (_gameFreeze.Tick(engine::Time::UnscaledDelta())) engine::Time::SetTimeScale(_gamePaused ? 0.0f : 1.0f);
}

// ---- interactables ----

void GameManager::AddInteractable(IInteractable* interactable) {
    if (!interactable) return;
    // A matching pointer counts as registered only while its entry is live, because a new object
    // can take the address of a destroyed one.
    for (const auto& [key, entry] : _interactablePools)
        if (entry.interactable == interactable && entry.Live()) return;
    // The object's transform is the key that GetInteractable looks up, so a second interactable on
    // the same object replaces the first.
    engine::GameObject* object = interactable->GetSceneObject();
    if (!object) return;
    // Every implementer is a component: its handle tells when it is gone.
    _interactablePools[object->transform()->Id()] =
        InteractableEntry{interactable, engine::Handle<engine::Object>(dynamic_cast<engine::Object*>(interactable))};
}

void GameManager::RemoveInteractable(IInteractable* interactable) {
    if (!interactable) return;
    // Compares pointer values only, so removal does not have to ask the interactable for its scene
    // object.
    std::erase_if(_interactablePools, [interactable](const auto& item) { return item.second.interactable == interactable; });
}

IInteractable* GameManager::GetInteractable(const engine::Transform* transform) const {
    if (!transform) return nullptr;
    auto it = _interactablePools.find(transform->Id());
    // An entry whose object is gone stays in the map but reads as null.
    return it == _interactablePools.end() || !it->second.Live() ? nullptr : it->second.interactable;
}

// ---- spawning ----

engine::Transform* GameManager::Record(engine::Transform* instance, engine::SpawnPool* pool) {
    // An instance that its pool hands out again is already recorded, and try_emplace leaves that
    // entry as it is.
    if (instance) _objectPools.try_emplace(instance->Id(), pool);
    return instance;
}

engine::SpawnPool* GameManager::PoolOf(const engine::Transform* instance) const {
    if (!instance) return nullptr;
    auto it = _objectPools.find(instance->Id());
    return it == _objectPools.end() ? nullptr : it->second;
}

engine::Transform* GameManager::Spawn(const engine::Template* tmpl) {
    if (!tmpl) return nullptr;
    // With no pose given, the template's own pose source supplies position and rotation.
    const engine::Template::Node& pose = engine::Template::PoseSource(tmpl->Root());
    return Spawn(tmpl, pose.position, pose.rotation, 0.0f);
}

engine::Transform* GameManager::Spawn(const engine::Template* tmpl, const glm::vec3& position) {
    if (!tmpl) return nullptr;
    return Spawn(tmpl, position, engine::Template::PoseSource(tmpl->Root()).rotation, 0.0f);
}

engine::Transform* GameManager::Spawn(const engine::Template* tmpl, const glm::vec3& position,
                                      const glm::quat& rotation) {
    return Spawn(tmpl, position, rotation, 0.0f);
}

engine::Transform* GameManager::Spawn(const engine::Template* tmpl, const glm::vec3& position,
                                      const glm::quat& rotation, float lifeTime) {
    if (!tmpl) return nullptr;
    // The pool is asked for by the template's object name on each spawn; AddSpawnable names its
    // pools the same way.
    engine::SpawnPool& pool = Pools().Create(Utilitites::GetObjectName(*tmpl));
    engine::Transform* instance = pool.Spawn(*tmpl, position, rotation);
    // A lifetime of zero or less schedules nothing, and the instance stays until something else
    // despawns it.
    if (lifeTime > 0.0f) pool.Despawn(instance, lifeTime);
    return Record(instance, &pool);
}

engine::Transform* GameManager::Spawn(const engine::Template* tmpl, engine::Transform* parent) {
    return Spawn(tmpl, parent, 0.0f);
}

engine::Transform* GameManager::Spawn(const engine::Template* tmpl, engine::Transform* parent, float lifeTime) {
    if (!tmpl) return nullptr;
    engine::SpawnPool& pool = Pools().Create(Utilitites::GetObjectName(*tmpl));
    engine::Transform* instance = pool.Spawn(*tmpl, parent);
    if (lifeTime > 0.0f) pool.Despawn(instance, lifeTime);
    return Record(instance, &pool);
}

bool GameManager::Despaw(engine::Transform* instance) {
    engine::SpawnPool* pool = PoolOf(instance);
    // An instance that is already back in its pool is refused here, so a second call does not
    // reach the pool.
    if (!pool || !pool->IsSpawned(instance)) return false;
    return pool->Despawn(instance);
}

bool GameManager::Despaw(engine::GameObject* instance) { return instance && Despaw(instance->transform()); }

// Tells whether a pool is on record for the object, so it stays true after a despawn; IsSpawned
// asks about the present state.
bool GameManager::IsSpawnInstance(const engine::GameObject* object) const {
    return object && PoolOf(object->transform()) != nullptr;
}

bool GameManager::IsSpawned(const engine::Transform* instance) const {
    engine::SpawnPool* pool = PoolOf(instance);
    return pool && pool->IsSpawned(instance);
}

void GameManager::AddSpawnable(engine::GameObject* object) {
    // An object already on record stays with its pool and is not added again.
    if (!object || IsSpawnInstance(object)) return;
    engine::SpawnPool& pool = Pools().Create(Utilitites::GetObjectName(object));
    pool.Add(object);
    Record(object->transform(), &pool);
}

// ---- play control ----

void GameManager::Pause() { Pause(!_gamePaused); }

void GameManager::Pause(bool pause) {
    // FreezeRoutine reads this flag to choose the time scale when a freeze runs out.
    _gamePaused = pause;
    if (auto* rig = _inputRig.Get()) rig->SetActive(!pause);
    engine::Time::SetTimeScale(pause ? 0.0f : 1.0f);
}

void GameManager::SetInputRig(engine::GameObject* rig) { _inputRig = engine::Handle<engine::GameObject>(rig); }

void GameManager::FreezeGame(float time) {
    // The negated test also turns away NaN.
    if (!(time > 0.0f)) return;
    engine::Time::SetTimeScale(0.0f);
    _gameFreeze.SetTime(time, true);
}

void GameManager::GameOver() {
    // One game over per death: a second call before a revive changes nothing.
    if (_gameOver) return;
    if (PlayerStats* data = PlayerData()) data->SetDeaths(data->Deaths() + 1);
    // Set before the event, so a listener that calls GameOver again causes no second death or
    // event.
    _gameOver = true;
    OnGameOver.Raise();
}

void GameManager::Revive() {
    // Lets the next death raise a game over again.
    _gameOver = false;
    engine::Time::SetTimeScale(1.0f);
    // The hero comes back with full health, registered again (so the enemies' detection finds it
    // and the kill relay hears its next death), and its controllers on.
    if (Character* hero = Player()) {
        hero->Revive();
        engine::GameObject* object = hero->gameObject();
        if (!hero->Enabled()) hero->SetEnabled(true);
        for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
            engine::Component* c = object->ComponentAt(i);
            // Matches the exact type name, so a switched-off component of another type stays off.
            const std::string_view type = c->TypeName();
            if ((type == "PlayerController" || type == "NavMeshAgent") && !c->Enabled()) c->SetEnabled(true);
        }
    }
    // Raised last, when the hero has been revived and its components are on again.
    OnRevive.Raise();
}

std::string GameManager::HomeSceneOrFallback() const {
    engine::SceneManager* scenes = engine::SceneManager::Instance();
    const std::string& home = Setup().HomeScene();
    // Without a scene manager the name cannot be checked and is returned as set, even when empty.
    if (!scenes) return home;
    if (!home.empty() && scenes->HasScene(home)) return home;
    // No home yet: the start-up scene, which goes on to the first game scene.
    const std::string fallback = "Loading";
    if (scenes->HasScene(fallback)) {
        engine::Log::Warning("The home scene '" + home + "' does not exist: going to '" + fallback + "'");
        return fallback;
    }
    engine::Log::Error("The home scene '" + home + "' does not exist, nor '" + fallback + "'");
    // The empty name makes GoHome stay in the current scene.
    return {};
}

void GameManager::GoHome() {
    // Raised before the target is known, so listeners hear it even when no scene can be loaded.
    OnGoHome.Raise();
    const std::string scene = HomeSceneOrFallback();
    if (!scene.empty()) LoadScene(scene);
}

void GameManager::LoadScene(std::string scene) {
    // The load runs as a routine on this component, so a request made while the object is inactive
    // is dropped.
    if (gameObject() && gameObject()->ActiveInHierarchy())
        engine::StartRoutine(this, LoadSceneAtEndOfFrame(std::move(scene)));
}

// ---- dungeon hooks ----

void GameManager::OnEnterRoom(const std::string& roomName, std::string_view roomType) {
    engine::Log::Debug("Enter room: " + roomName);
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    // A room type not named here leaves the current music as it is.
    if (roomType == "normal")
        audio->PlayMusic(AudioSettings().NormalMusic().Get());
    else if (roomType == "endroom" || roomType == "boss")
        audio->PlayMusic(AudioSettings().BossMusic().Get());
}

void GameManager::OnLevelGenerated() {
    if (AudioManager* audio = AudioManager::Instance()) audio->PlayMusic(AudioSettings().NormalMusic().Get());
}

void GameManager::OnKill(Character* character) {
    // The hero's own death is filtered out, so listeners hear only of other characters. Testing
    // for subscribers first skips the player lookup when nobody listens.
    if (OnCharacterDie.HasSubscribers() && character != Player()) OnCharacterDie.Raise(character);
}

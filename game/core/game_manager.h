#pragma once
// GameManager: the one object that owns the game while a scene is played.
//
// It holds the global tuning asset (Setup), the static player record (PlayerData), the registries
// through which combat and interaction code turns a collider or a transform into a game object,
// and the managed update loop: objects implementing IUpdateable are updated by the manager, in
// registration order, instead of by the engine. It also owns pause, the timed freeze, game over,
// revive, going home and scene loading.
//
// Managed loop. Each pass walks the list in order; an object added during a pass is updated in
// that same pass. An object removed during a pass is not called again, and the objects after it
// are still updated in that pass (the list is compacted when the pass ends).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/object_id.h"
#include "game/core/tools/timer.h"

class GameSetup;
class IUpdateable;
class IInteractable;
class Character;
class PlayerStats;


class GameManager : public engine::Component {
    QUILLO_COMPONENT(GameManager)

public:
    GameManager();
    ~GameManager() override;

    // The newest manager (set when it wakes; never cleared by its destruction, as the newest wins).
    static GameManager* Instance();
    // The player's record; lives for the whole process.
    static PlayerStats* PlayerData();

    const GameSetup& Setup() const;
    bool HasSetup() const;

    // ---- managed update list ----
    void AddUpdateable(IUpdateable* updateable);
    void RemoveUpdateable(IUpdateable* updateable);
    bool HasUpdateable(const IUpdateable* updateable) const;
    std::size_t UpdateableCount() const;

    // ---- interactables, keyed by the transform of their scene object ----
    void AddInteractable(IInteractable* interactable);
    void RemoveInteractable(IInteractable* interactable);
    IInteractable* GetInteractable(const engine::Transform* transform) const;

    // ---- play control ----
    bool GamePaused() const { return _gamePaused; }
    bool GameFreezed() const { return _gameFreeze.CurrentTime() > 0.0f; }
    bool IsGameOver() const { return _gameOver; }
    void Pause();
    void Pause(bool pause);
    // Stops time for `time` seconds of real time (nothing for time <= 0).
    void FreezeGame(float time);
    void GameOver();
    void Revive();
    void GoHome();
    void LoadScene(std::string scene);

    // The touch-input rig shown while playing and hidden while paused.
    void SetInputRig(engine::GameObject* rig);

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

    engine::AssetRef<GameSetup> _setup;
    std::vector<IUpdateable*> _updateables;  // null = removed during a pass
    int _passDepth = 0;
    bool _updateHoles = false;
    std::unordered_map<engine::ObjectId, IInteractable*> _interactablePools;
    bool _gamePaused = false;
    Timer _gameFreeze{0.0f};
    bool _gameOver = false;
    engine::Handle<engine::GameObject> _inputRig;
};

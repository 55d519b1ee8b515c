#include "game/core/game_manager.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/core/game_setup.h"
#include "game/core/i_interactable.h"
#include "game/core/i_updateable.h"

namespace {
GameManager* g_instance = nullptr;
engine::Handle<engine::Component> g_instanceHandle;

engine::Routine LoadSceneAtEndOfFrame(std::string scene) {
    co_await engine::WaitForEndOfFrame();
    if (auto* scenes = engine::SceneManager::Instance()) scenes->LoadScene(scene);
}
}  // namespace

GameManager::GameManager() {
    SetUpdatePhases(engine::UpdatePhase::Update | engine::UpdatePhase::FixedUpdate |
                    engine::UpdatePhase::LateUpdate);
}

GameManager::~GameManager() {
    if (g_instance == this) g_instance = nullptr;
}

GameManager* GameManager::Instance() {
    // The newest manager wins; once it is gone there is none (never a dangling pointer).
    return g_instanceHandle ? g_instance : nullptr;
}

const GameSetup& GameManager::Setup() const {
    static const GameSetup empty;
    return _setup ? *_setup.Get() : empty;
}

bool GameManager::HasSetup() const { return static_cast<bool>(_setup); }

void GameManager::Fields(engine::Binder& b) { b("_setup", _setup); }

void GameManager::Awake() {
    g_instance = this;
    g_instanceHandle = engine::Handle<engine::Component>(this);
}

void GameManager::Start() { engine::Time::SetTargetFrameRate(60); }

void GameManager::OnDestroy() {}

// ---- managed loop ----

void GameManager::AddUpdateable(IUpdateable* updateable) {
    if (!updateable || HasUpdateable(updateable)) return;
    _updateables.push_back(updateable);
}

void GameManager::RemoveUpdateable(IUpdateable* updateable) {
    auto it = std::find(_updateables.begin(), _updateables.end(), updateable);
    if (it == _updateables.end() || updateable == nullptr) return;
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
    return static_cast<std::size_t>(
        std::count_if(_updateables.begin(), _updateables.end(), [](auto* u) { return u != nullptr; }));
}

void GameManager::RunPass(Pass pass) {
    ++_passDepth;
    // By index, re-reading the size: objects added during the pass are updated in it.
    for (std::size_t i = 0; i < _updateables.size(); ++i) {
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
    FreezeRoutine();
    RunPass(Pass::Update);
}

void GameManager::FixedUpdate() { RunPass(Pass::FixedUpdate); }

void GameManager::LateUpdate() { RunPass(Pass::LateUpdate); }

void GameManager::FreezeRoutine() {
    if (!_gameFreeze.Running()) return;
    // The time scale comes back to 1 when the freeze ends, even if the game was paused meanwhile.
    if (_gameFreeze.Tick(engine::Time::UnscaledDelta())) engine::Time::SetTimeScale(1.0f);
}

// ---- interactables ----

void GameManager::AddInteractable(IInteractable* interactable) {
    if (!interactable) return;
    for (const auto& [key, value] : _interactablePools)
        if (value == interactable) return;
    engine::GameObject* object = interactable->GetSceneObject();
    if (!object) return;
    _interactablePools[object->transform()->Id()] = interactable;
}

void GameManager::RemoveInteractable(IInteractable* interactable) {
    for (auto it = _interactablePools.begin(); it != _interactablePools.end(); ++it)
        if (it->second == interactable) {
            _interactablePools.erase(it);
            return;
        }
}

IInteractable* GameManager::GetInteractable(const engine::Transform* transform) const {
    if (!transform) return nullptr;
    auto it = _interactablePools.find(transform->Id());
    return it == _interactablePools.end() ? nullptr : it->second;
}

// ---- play control ----

void GameManager::Pause() { Pause(!_gamePaused); }

void GameManager::Pause(bool pause) {
    _gamePaused = pause;
    if (auto* rig = _inputRig.Get()) rig->SetActive(!pause);
    engine::Time::SetTimeScale(pause ? 0.0f : 1.0f);
}

void GameManager::SetInputRig(engine::GameObject* rig) { _inputRig = engine::Handle<engine::GameObject>(rig); }

void GameManager::FreezeGame(float time) {
    if (!(time > 0.0f)) return;
    engine::Time::SetTimeScale(0.0f);
    _gameFreeze.SetTime(time, true);
}

void GameManager::GameOver() {
    _gameOver = true;
    OnGameOver.Raise();
}

void GameManager::Revive() {
    _gameOver = false;
    engine::Time::SetTimeScale(1.0f);
    OnRevive.Raise();
}

void GameManager::GoHome() {
    OnGoHome.Raise();
    LoadScene(Setup().HomeScene());
}

void GameManager::LoadScene(std::string scene) {
    if (gameObject() && gameObject()->ActiveInHierarchy())
        engine::StartRoutine(this, LoadSceneAtEndOfFrame(std::move(scene)));
}

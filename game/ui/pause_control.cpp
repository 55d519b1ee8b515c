#include "game/ui/pause_control.h"

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "game/core/game_manager.h"

namespace {

// A press that no widget of the interface is under (the menu's buttons take their own).
bool PressedOutsideTheInterface(const engine::Input& input) {
    const engine::EventSystem* events = engine::EventSystem::Current();
    for (const engine::PointerState& pointer : input.Pointers())
        if (pointer.pressed && !(events && events->IsPointerOverUi(pointer.position))) return true;
    return false;
}

}  // namespace

PauseControl::PauseControl() {
    SetUpdatePhases(engine::UpdatePhase::Update | engine::UpdatePhase::LateUpdate);
}

void PauseControl::Fields(engine::Binder& b) {
    b("_overlay", _overlay);
}

void PauseControl::Methods(engine::MethodList& m) {
    m("Resume", &PauseControl::Resume);
    m("Restart", &PauseControl::Restart);
    m("Quit", &PauseControl::Quit);
}

void PauseControl::Resume() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    manager->Pause(false);
    ShowOverlay(false);
}

void PauseControl::Restart() {
    if (!GameManager::Instance()) return;
    Resume();
    if (engine::SceneManager* scenes = engine::SceneManager::Instance())
        scenes->LoadScene(scenes->ActiveSceneName());
}

void PauseControl::Quit() {
    if (engine::Engine* engine = engine::Engine::Current()) engine->Quit();
}

void PauseControl::Start() {
    const GameManager* manager = GameManager::Instance();
    ShowOverlay(manager && manager->GamePaused());
}

void PauseControl::ShowOverlay(bool show) {
    engine::GameObject* overlay = _overlay.Get();
    if (overlay && overlay->ActiveSelf() != show) overlay->SetActive(show);
}

void PauseControl::Update() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    if (const engine::Input* input = engine::Input::Current()) {
        const bool back = input->GetBackDown();
        if (!manager->GamePaused()) {
            if (back) manager->Pause(true);
        } else if (back || PressedOutsideTheInterface(*input)) {
            manager->Pause(false);
        }
    }
    ShowOverlay(manager->GamePaused());
}

void PauseControl::LateUpdate() {
    const GameManager* manager = GameManager::Instance();
    if (!manager) return;
    // After every Update of the frame, so the next frame's physics steps see it.
    if (manager->GamePaused() && engine::Time::TimeScale() != 0.0f) engine::Time::SetTimeScale(0.0f);
    ShowOverlay(manager->GamePaused());
}

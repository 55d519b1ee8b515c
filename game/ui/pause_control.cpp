#include "game/ui/pause_control.h"

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "game/core/game_manager.h"
#include "game/ui/messages_manager.h"
#include "game/ui/ui_panel.h"

PauseControl::PauseControl() {
    SetUpdatePhases(engine::UpdatePhase::LateUpdate);
}

void PauseControl::Fields(engine::Binder& b) {
    b("_overlay", _overlay);
}

void PauseControl::Methods(engine::MethodList& m) {
    m("Resume", &PauseControl::Resume);
    m("Restart", &PauseControl::Restart);
    m("Quit", &PauseControl::Quit);
    m("ConfirmQuit", &PauseControl::ConfirmQuit);
}

void PauseControl::Resume() {
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    // Closing the menu re-opens the panel beneath, which applies its own pause.
    if (engine::GameObject* overlay = _overlay.Get())
        if (UIPanel* menu = overlay->GetComponent<UIPanel>(); menu && menu->Open()) menu->TryClose();
    manager->Pause(false);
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

void PauseControl::ConfirmQuit() {
    MessagesManager* messages = MessagesManager::Instance();
    if (!messages) {
        Quit();
        return;
    }
    engine::Handle<PauseControl> self(this);
    messages->DisplayPopup(kQuitQuestion, [self] {
        if (PauseControl* control = self.Get()) control->Quit();
    }, nullptr);
}

void PauseControl::LateUpdate() {
    const GameManager* manager = GameManager::Instance();
    if (!manager) return;
    // After every Update of the frame, so the next frame's physics steps see it.
    if (manager->GamePaused() && engine::Time::TimeScale() != 0.0f) engine::Time::SetTimeScale(0.0f);
}

#include "game/ui/pause_control.h"

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/core/game_manager.h"

namespace {

bool AnyPointerPressed(const engine::Input& input) {
    for (const engine::PointerState& pointer : input.Pointers())
        if (pointer.pressed) return true;
    return false;
}

}  // namespace

PauseControl::PauseControl() {
    SetUpdatePhases(engine::UpdatePhase::Update | engine::UpdatePhase::LateUpdate);
}

void PauseControl::Fields(engine::Binder& b) {
    b("_overlay", _overlay);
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
        } else if (back || AnyPointerPressed(*input)) {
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

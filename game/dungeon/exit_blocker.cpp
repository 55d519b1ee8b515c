/*
 * Runs an exit barrier through sealing, opening and a timed fade, after which the object
 * deactivates itself and can be started again.
 */
#include "game/dungeon/exit_blocker.h"

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace LevelGeneration {

ExitBlocker::ExitBlocker() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

void ExitBlocker::Fields(engine::Binder& b) {
    b("timeToDisable", timeToDisable);
    b("particles", particles);
    b("sealSound", sealSound);
    b("openSound", openSound);
    if (b.Reading() && timeToDisable < 0.0f) b.Problem("timeToDisable", "must be >= 0");
}

void ExitBlocker::BlockerStart() {
    // Cancels a fade still running, so a reused blocker is not switched off by its old timer.
    isDisabling = false;
    if (gameObject()) gameObject()->SetActive(true);
    for (auto& effect : particles)
        if (effect) effect->Play();
    if (sealSound.Clip()) sealSound.Play(transform()->Position());
}

void ExitBlocker::BlockerStop() {
    for (auto& effect : particles)
        if (effect) effect->Stop();
    // Tested before the flag is set: a second stop during the fade, or a stop while inactive,
    // makes no sound.
    if (openSound.Clip() && !isDisabling && gameObject() && gameObject()->ActiveInHierarchy())
        openSound.Play(transform()->Position());
    isDisabling = true;
    timer = timeToDisable;
}

void ExitBlocker::Update() {
    if (!isDisabling) return;
    timer -= engine::Time::Delta();
    if (timer <= 0.0f) gameObject()->SetActive(false);
}

}  // namespace LevelGeneration

/*
 * Tracks a wave enemy's life through its object's active state and a release flag.
 */
#include "game/dungeon/wave_enemy.h"

#include "engine/core/binder.h"
#include "engine/core/game_object.h"

namespace LevelGeneration {

void WaveEnemy::Fields(engine::Binder& b) {
    b("playerTeam", _playerTeam);
}

bool WaveEnemy::IsDead() const {
    const engine::GameObject* object = gameObject();
    if (!object || object->IsPendingDestroy()) return true;
    // An enemy still waiting is inactive too, so only release makes inactivity mean death.
    return _released && !object->ActiveInHierarchy();
}

void WaveEnemy::Release() {
    _released = true;
    if (gameObject()) gameObject()->SetActive(true);
}

}  // namespace LevelGeneration

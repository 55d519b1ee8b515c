#pragma once
// WaveEnemy: the plain wave enemy of a room — an object that waits inactive until its wave
// releases it and counts as dead once it is inactive again (or destroyed). Rooms whose enemies
// are placed by hand use it; code kills such an enemy by deactivating or destroying its object.
//
//     {"type": "WaveEnemy", "playerTeam": false}
#include "engine/core/component.h"
#include "game/dungeon/i_wave_enemy.h"

namespace LevelGeneration {

class WaveEnemy final : public engine::Component, public IWaveEnemy {
    QUILLO_COMPONENT(WaveEnemy)

public:
    WaveEnemy() = default;
    void Fields(engine::Binder& b) override;

    engine::GameObject* WaveObject() const override { return gameObject(); }
    // Released, and its object inactive or waiting for destruction.
    bool IsDead() const override;
    bool OnPlayerTeam() const override { return _playerTeam; }
    void SetPlayerTeam(bool playerTeam) { _playerTeam = playerTeam; }
    // Activates the object.
    void Release() override;
    bool Released() const override { return _released; }

private:
    bool _playerTeam = false;
    bool _released = false;  // runtime; a copy starts unreleased
};

}  // namespace LevelGeneration

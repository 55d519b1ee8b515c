#pragma once
// UnitHealth: health as whole units; every hit removes one unit, whatever its damage, after the
// shield. A hit while there is shield goes to the shield only (nothing is carried over): it
// removes 1 from the shield when the shield counts in units (SetupShieldInUnits), else the hit's
// damage. Float amounts given to it (stats, heals, SetHealth) are truncated to whole units.
#include "game/characters/health.h"

class UnitHealth final : public Health {
    QUILLO_COMPONENT(UnitHealth)

public:
    UnitHealth() = default;
    float PercentHealth() const override;
    float MaxHealth() const override { return static_cast<float>(_maxHealth); }
    float CurrentHealth() const override { return static_cast<float>(_health); }

    // Current and maximum health = the stats' health in whole units.
    void SetStats(const CharacterStats& stats) override;
    void Damage(float amount) override;
    void Heal(float amount) override;
    void SetHealth(float amount) override;
    void SetHealth(float max, float current) override;
    void RestoreHealth() override;
    void RestoreStats() override;

private:
    int _health = 0;
    int _maxHealth = 0;
};

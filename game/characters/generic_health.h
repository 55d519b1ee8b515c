#pragma once
// GenericHealth: health as a float that every hit reduces by its damage, after the shield.
//
// A hit while there is shield goes to the shield only: whatever it leaves below 0 is not carried
// over to health, and a shield used up this way raises OnShieldBreak. Health never goes below 0; at
// 0 the component is dead.
#include "game/characters/health.h"

class GenericHealth final : public Health {
    QUILLO_COMPONENT(GenericHealth)

public:
    GenericHealth() = default;
    float PercentHealth() const override;
    float MaxHealth() const override { return _maxHealth; }
    float CurrentHealth() const override { return _health; }

    // Maximum health = the stats' health (the current health is kept).
    void SetStats(const CharacterStats& stats) override;
    // Negative (and NaN) amounts count as 0.
    void Damage(float amount) override;
    void Heal(float amount) override;
    void SetHealth(float amount) override;
    void SetHealth(float max, float current) override;
    void RestoreStats() override;

private:
    float _health = 0.0f;
    float _maxHealth = 0.0f;
};

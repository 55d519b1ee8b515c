/*
 * Keeps a float health pool behind the base class's shield. Each override combines its own step
 * with the base's, which handles the shield, the dead flag and the shared events.
 */
#include "game/characters/generic_health.h"

#include <algorithm>

float GenericHealth::PercentHealth() const { return _maxHealth > 0.0f ? _health / _maxHealth : 0.0f; }

void GenericHealth::SetStats(const CharacterStats& stats) {
    // The maximum first, so that OnSetStats subscribers read the new one.
    _maxHealth = stats.Health();
    Health::SetStats(stats);
}

void GenericHealth::Damage(float amount) {
    if (Dead()) return;
    Health::Damage(amount);
    const float hit = amount > 0.0f ? amount : 0.0f;
    bool broke = false;
    if (AbsorbWithShield(hit, broke)) {
        if (broke) OnShieldBreak.Raise();
    } else {
        // With 20 health left, a hit of 50 loses 20, and 20 is what subscribers receive.
        const float lost = std::min(hit, std::max(_health, 0.0f));
        _health -= lost;
        if (lost > 0.0f) OnLoseHealth.Raise(lost);
    }
    // Runs after the events, so their subscribers still see Dead() as false.
    if (_health <= 0.0f) Die();
}

void GenericHealth::Heal(float amount) {
    if (Dead() || !(amount > 0.0f)) return;
    const float before = _health;
    _health = std::min(_maxHealth, _health + amount);
    // Healing 30 at 90 of 100 reports 10.
    Health::Heal(_health - before);
}

void GenericHealth::SetHealth(float amount) { _health = std::min(_maxHealth, amount); }

void GenericHealth::SetHealth(float max, float current) {
    _maxHealth = max;
    _health = current;
}

void GenericHealth::RestoreStats() {
    Health::RestoreStats();
    _health = _maxHealth;
}

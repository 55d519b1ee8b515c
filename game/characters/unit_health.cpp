/*
 * Keeps health as an integer pair and turns incoming float amounts into whole units. Damage tries
 * the shield first and takes a unit only if the shield did not absorb the hit.
 */
#include "game/characters/unit_health.h"

#include <algorithm>

float UnitHealth::PercentHealth() const {
    return _maxHealth > 0 ? static_cast<float>(_health) / static_cast<float>(_maxHealth) : 0.0f;
}

void UnitHealth::SetStats(const CharacterStats& stats) {
    _maxHealth = TruncateToUnits(stats.Health());
    _health = _maxHealth;
    Health::SetStats(stats);
}

void UnitHealth::Damage(float amount) {
    if (Dead()) return;
    Health::Damage(amount);
    // A negative amount becomes 0 here, so it cannot add to the shield.
    const float shieldHit = ShieldInUnits() ? 1.0f : (amount > 0.0f ? amount : 0.0f);
    bool broke = false;
    if (!AbsorbWithShield(shieldHit, broke) && _health > 0) {
        _health -= 1;
        OnLoseHealth.Raise(1.0f);
    }
    if (_health <= 0) Die();
}

void UnitHealth::Heal(float amount) {
    const int units = TruncateToUnits(amount);
    if (Dead() || units <= 0) return;
    const int before = _health;
    // In 64 bits: a heal of the maximum on top of a full pool cannot overflow.
    _health = static_cast<int>(std::min<long long>(_maxHealth, static_cast<long long>(_health) + units));
    // Passes on the units really gained: at 4 of 5, a heal of 2.9 is cut to 2 and reported as 1.
    Health::Heal(static_cast<float>(_health - before));
}

void UnitHealth::SetHealth(float amount) { _health = std::min(_maxHealth, TruncateToUnits(amount)); }

void UnitHealth::SetHealth(float max, float current) {
    _maxHealth = TruncateToUnits(max);
    _health = TruncateToUnits(current);
}

// Goes through Heal, so a dead unit stays as it is.
void UnitHealth::RestoreHealth() { Heal(static_cast<float>(_maxHealth)); }

void UnitHealth::RestoreStats() {
    Health::RestoreStats();
    _health = _maxHealth;
}

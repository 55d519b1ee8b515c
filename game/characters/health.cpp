/*
 * Keeps the shield and its delayed refill, and leaves health itself to subclasses through
 * near-empty defaults. Enabling joins the game manager's loop, whose fixed update runs
 * ShieldRoutine; Damage zeroes the timer that this routine counts up to the delay. SetStats
 * changes limits without filling the shield, so RestoreStats has to follow it for a full one at
 * once.
 */
#include "game/characters/health.h"

#include <algorithm>

#include "engine/core/time.h"
#include "game/core/game_manager.h"

// ---- managed loop ----

void Health::AddUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->AddUpdateable(this);
}

void Health::RemoveUpdateable() {
    if (GameManager* manager = GameManager::Instance()) manager->RemoveUpdateable(this);
}

void Health::OnEnable() { AddUpdateable(); }

void Health::OnDisable() { RemoveUpdateable(); }

void Health::ManagedFixedUpdate() { ShieldRoutine(); }

// ---- queries ----

float Health::PercentHealth() const { return 1.0f; }

float Health::PercentShield() const {
    if (!HaveShield()) return 0.0f;
    const float max = MaxShield();
    // A shield held with a maximum of 0 counts as full, which avoids dividing by zero.
    return max > 0.0f ? Shield() / max : 1.0f;
}

bool Health::HaveShield() const { return _shield > 0.0f; }

float Health::MaxHealth() const { return 0.0f; }

float Health::CurrentHealth() const { return 0.0f; }

float Health::MaxShield() const { return _maxShield; }

float Health::Shield() const { return _shield; }

// ---- changes ----

void Health::SetStats(const CharacterStats& stats) {
    _maxShield = stats.Shield();
    _shieldRecoveryDelay = stats.ShieldRecoveryDelay();
    _shieldRecoverySpeed = stats.ShieldRecoverySpeed();
    OnSetStats.Raise(stats);
}

void Health::Damage(float amount) {
    (void)amount;
    _currentShieldTime = 0.0f;
}

void Health::Die() { _dead = true; }

void Health::Heal(float amount) {
    // The negated comparison also rejects NaN, which `amount <= 0` would let through.
    if (_dead || !(amount > 0.0f)) return;
    OnHeal.Raise(amount);
}

void Health::SetHealth(float amount) { (void)amount; }

void Health::SetHealth(float max, float current) {
    (void)max;
    (void)current;
}

void Health::SetShield(float amount) { _shield = std::min(_maxShield, amount); }

void Health::SetShield(float max, float current) {
    _maxShield = max;
    _shield = current;
}

void Health::RestoreHealth() {}

void Health::RestoreStats() {
    _dead = false;
    _shield = _maxShield;
}

bool Health::AbsorbWithShield(float amount, bool& brokeShield) {
    brokeShield = false;
    if (!(_shield > 0.0f)) return false;
    _shield -= amount;
    // With 5 shield left, a hit of 20 gives -15, stored as 0: the hit still counts as absorbed.
    if (!(_shield > 0.0f)) {
        _shield = 0.0f;
        brokeShield = true;
    }
    return true;
}

int Health::TruncateToUnits(float amount) {
    constexpr float kLimit = 1.0e9f;
    // Only NaN differs from itself; std::clamp would pass it on to the cast.
    if (!(amount == amount)) return 0;
    return static_cast<int>(std::clamp(amount, -kLimit, kLimit));
}

void Health::ShieldRoutine() {
    if (_dead || !(_shieldRecoverySpeed > 0.0f) || !(_maxShield > 0.0f) || !(PercentShield() < 1.0f)) return;
    // Runs once per physics step.
    const float step = engine::Time::FixedDeltaTime();
    _currentShieldTime += step;
    // The timer is not reset here, so once the delay has passed each further step refills until
    // Damage zeroes it.
    if (_currentShieldTime < _shieldRecoveryDelay) return;
    const float amount = _shieldRecoverySpeed * step * ShieldRecoverMultiplier;
    if (!(amount > 0.0f)) return;
    const float before = _shield;
    _shield = std::min(_maxShield, _shield + amount);
    // At 49 of 50, an amount of 3 gains 1, and listeners receive that 1.
    const float gained = _shield - before;
    if (gained > 0.0f) OnShieldRecover.Raise(gained);
}

/*
 * Fills, combines, prints and binds the block of nine floats. The full constructor goes through
 * SetStats, and adding and removing both go through IncreaseStats, so each rule has one place. A
 * new stat has to be entered by hand in SetStats, IncreaseStats, ToString and Fields.
 */
#include "game/characters/character_stats.h"

#include <charconv>

#include "engine/core/binder.h"

CharacterStats::CharacterStats(float health, float shield, float shieldRecoveryDelay,
                               float shieldRecoverySpeed, float forwardSpeed, float rotationSpeed,
                               float movementDrag, float groundRecoveryTime, float damage) {
    SetStats(health, shield, shieldRecoveryDelay, shieldRecoverySpeed, forwardSpeed, rotationSpeed,
             movementDrag, groundRecoveryTime, damage);
}

void CharacterStats::SetStats(float health, float shield, float shieldRecoveryDelay,
                              float shieldRecoverySpeed, float forwardSpeed, float rotationSpeed,
                              float movementDrag, float groundRecoveryTime, float damage) {
    _health = health;
    _shield = shield;
    _shieldRecoveryDelay = shieldRecoveryDelay;
    _shieldRecoverySpeed = shieldRecoverySpeed;
    _forwardSpeed = forwardSpeed;
    _rotationSpeed = rotationSpeed;
    _movementDrag = movementDrag;
    _groundRecoveryTime = groundRecoveryTime;
    _damage = damage;
}

// The zeros come from the member initializers in the class, so a new field is reset without a
// change here.
void CharacterStats::ResetStats() {
    *this = CharacterStats();
}

// Nothing is clamped: removing 30 from a health of 20 leaves -10. Removing a block that was added
// before restores the old values only up to float rounding.
void CharacterStats::IncreaseStats(const CharacterStats& stats, bool negative) {
    const float sign = negative ? -1.0f : 1.0f;
    _health += sign * stats._health;
    _shield += sign * stats._shield;
    _shieldRecoveryDelay += sign * stats._shieldRecoveryDelay;
    _shieldRecoverySpeed += sign * stats._shieldRecoverySpeed;
    _damage += sign * stats._damage;
    _forwardSpeed += sign * stats._forwardSpeed;
    _rotationSpeed += sign * stats._rotationSpeed;
    _movementDrag += sign * stats._movementDrag;
    _groundRecoveryTime += sign * stats._groundRecoveryTime;
}

namespace {
void Append(std::string& out, const char* label, float value) {
    out += label;
    char buffer[32];
    // Without a precision argument this writes the shortest text that reads back as the same
    // float, whatever the locale. That takes far fewer than 32 characters, so the error code is
    // not tested. No terminating zero is written, hence the append by range.
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}
}  // namespace

std::string CharacterStats::ToString() const {
    std::string out;
    // The labels alone take 125 characters, which leaves 35 for the values; longer values just
    // make the string grow.
    out.reserve(160);
    Append(out, "Health: ", _health);
    Append(out, ", Shield: ", _shield);
    Append(out, ", Shield Rec Delay: ", _shieldRecoveryDelay);
    Append(out, ", Shield Rec Speed: ", _shieldRecoverySpeed);
    Append(out, ", Forward Speed: ", _forwardSpeed);
    Append(out, ", Rotation Speed: ", _rotationSpeed);
    Append(out, ", Drag: ", _movementDrag);
    Append(out, ", Ground Rec: ", _groundRecoveryTime);
    Append(out, ", Damage: ", _damage);
    return out;
}

// Follows the order of the member declarations, with damage fifth, and not the parameter order of
// SetStats.
void CharacterStats::Fields(engine::Binder& b) {
    b("_health", _health);
    b("_shield", _shield);
    b("_shieldRecoveryDelay", _shieldRecoveryDelay);
    b("_shieldRecoverySpeed", _shieldRecoverySpeed);
    b("_damage", _damage);
    b("_forwardSpeed", _forwardSpeed);
    b("_rotationSpeed", _rotationSpeed);
    b("_movementDrag", _movementDrag);
    b("_groundRecoveryTime", _groundRecoveryTime);
}

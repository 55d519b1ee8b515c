#pragma once
// CharacterStats: the nine-float stat block that character data carries, that equipment, upgrades
// and skills add to, and that a living character sums into its effective stats.
//
// `a + b` adds b into a and returns a itself: it accumulates into its left operand (which must be a
// modifiable block) and allocates nothing. Code that must not change `a` does not use it on `a`.
#include <string>

namespace engine {
class Binder;
}

class CharacterStats {
public:
    // All zero.
    CharacterStats() = default;
    // Note the order: damage comes last here, while the save record holds it fifth.
    CharacterStats(float health, float shield, float shieldRecoveryDelay, float shieldRecoverySpeed,
                   float forwardSpeed, float rotationSpeed, float movementDrag, float groundRecoveryTime,
                   float damage);

    // Maximum health (points, or whole units for unit health).
    float Health() const { return _health; }
    // Maximum shield.
    float Shield() const { return _shield; }
    // Time without damage before the shield refills. [Units: s]
    float ShieldRecoveryDelay() const { return _shieldRecoveryDelay; }
    // Shield refilled per second. [Units: 1/s]
    float ShieldRecoverySpeed() const { return _shieldRecoverySpeed; }
    // Multiplier of the damage of every hit dealt; 1 = plain damage.
    float Damage() const { return _damage; }
    // Walking speed. [Units: m/s]
    float ForwardSpeed() const { return _forwardSpeed; }
    // Turning rate (interpolation factor per second). [Units: 1/s]
    float RotationSpeed() const { return _rotationSpeed; }
    // Decay rate of knock and push forces. [Units: 1/s]
    float MovementDrag() const { return _movementDrag; }
    // Time a knocked-down character stays down. [Units: s]
    float GroundRecoveryTime() const { return _groundRecoveryTime; }

    // Overwrites all nine fields (same order as the constructor).
    void SetStats(float health, float shield, float shieldRecoveryDelay, float shieldRecoverySpeed,
                  float forwardSpeed, float rotationSpeed, float movementDrag, float groundRecoveryTime,
                  float damage);
    void ResetStats();
    // Adds (or with `negative` subtracts) every field of `stats` to the same field of this block.
    void IncreaseStats(const CharacterStats& stats, bool negative);
    void AddStats(const CharacterStats& stats) { IncreaseStats(stats, false); }
    void RemoveStats(const CharacterStats& stats) { IncreaseStats(stats, true); }

    // "Health: 100, Shield: 50, Shield Rec Delay: 2, Shield Rec Speed: 10, Forward Speed: 5,
    // Rotation Speed: 720, Drag: 8, Ground Rec: 0.5, Damage: 1" (shortest round-trip floats).
    std::string ToString() const;

    void Fields(engine::Binder& b);

    bool operator==(const CharacterStats&) const = default;

private:
    float _health = 0.0f;
    float _shield = 0.0f;
    float _shieldRecoveryDelay = 0.0f;
    float _shieldRecoverySpeed = 0.0f;
    float _damage = 0.0f;
    float _forwardSpeed = 0.0f;
    float _rotationSpeed = 0.0f;
    float _movementDrag = 0.0f;
    float _groundRecoveryTime = 0.0f;
};

// Adds `b` into `a` and returns `a`.
inline CharacterStats& operator+(CharacterStats& a, const CharacterStats& b) {
    a.AddStats(b);
    return a;
}

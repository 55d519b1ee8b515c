#pragma once
// Health: the health component of a character, the base of GenericHealth (float health that hits
// reduce by their damage) and UnitHealth (whole units, one per hit). The base holds the shield: a
// second pool that takes hits before health and refills after a delay without damage.
//
// The character adds one of the two kinds to its own object at run time and hands it its stats
// (SetStats), then RestoreStats on every spawn. While active, the component is in the game
// manager's managed loop: each physics step runs ShieldRoutine. Without a manager it still works;
// the shield then refills only when ShieldRoutine is called.
//
// Events report what really happened, so bars and numbers never show a change that did not occur:
//  - OnLoseHealth(amount): health lost to a hit (not shield), at most the health that was left;
//  - OnHeal(amount): health gained, after the cap at the maximum; nothing when nothing was gained;
//  - OnShieldRecover(amount): shield gained by one refill step, after the cap; nothing when the
//    shield did not grow (full, or a maximum of 0);
//  - OnSetStats(stats): stats applied, once the new maximums are in place;
//  - OnShieldBreak(): the shield of generic health was used up by a hit (the character hides its
//    shield object and shows the break effect).
// While dead, hits, heals and refills do nothing; RestoreStats brings the component back.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "game/characters/character_stats.h"
#include "game/core/i_updateable.h"

class Character;

class Health : public engine::Component, public IUpdateable {
public:
    ~Health() override = default;

    // ---- managed loop ----
    void AddUpdateable() override;
    void RemoveUpdateable() override;
    // Runs ShieldRoutine.
    void ManagedFixedUpdate() override;

    // ---- queries ----
    // Health over maximum health (0 when the maximum is not above 0). The base has no health: 1.
    virtual float PercentHealth() const;
    // Shield over maximum shield while there is shield, else 0.
    virtual float PercentShield() const;
    // Shield > 0.
    virtual bool HaveShield() const;
    virtual float MaxHealth() const;
    virtual float CurrentHealth() const;
    virtual float MaxShield() const;
    virtual float Shield() const;

    // ---- changes ----
    // Maximum shield, refill delay and refill speed from `stats` (the current shield is kept; only
    // RestoreStats refills it); the kinds also take their maximum health. Raises OnSetStats.
    virtual void SetStats(const CharacterStats& stats);
    // A hit of `amount` (points for generic health; any amount is one unit for unit health). The
    // base only restarts the refill delay.
    virtual void Damage(float amount);
    virtual void Die();
    // Adds health up to the maximum. The base (which has no health) reports `amount` as healed.
    // Nothing while dead or for amounts <= 0.
    virtual void Heal(float amount);
    // Sets the current health, capped at the maximum (the base has none: nothing).
    virtual void SetHealth(float amount);
    virtual void SetHealth(float max, float current);
    // Sets the current shield, capped at the maximum.
    virtual void SetShield(float amount);
    virtual void SetShield(float max, float current);
    // Back to full health (unit health heals its maximum; the others do nothing).
    virtual void RestoreHealth();
    // Alive again with a full shield; the kinds also refill their health.
    virtual void RestoreStats();

    bool Dead() const { return _dead; }
    // The character this component belongs to (set by the character when it adds the component).
    Character* GetCharacter() const { return _character; }
    void SetCharacter(Character* character) { _character = character; }
    // Every hit on the shield removes exactly 1 (unit health with SecondaryHealthUnits shields).
    void SetupShieldInUnits(bool inUnits) { _shieldInUnits = inUnits; }
    bool ShieldInUnits() const { return _shieldInUnits; }

    // Time without damage before the shield refills. [Units: s]
    float ShieldRecoveryDelay() const { return _shieldRecoveryDelay; }
    // Shield refilled per second. [Units: 1/s]
    float ShieldRecoverySpeed() const { return _shieldRecoverySpeed; }
    // Time since the last hit, counted while the shield is refilling or waiting to. [Units: s]
    float CurrentShieldTime() const { return _currentShieldTime; }

    // One refill step (one physics step of time): while alive, refilling (speed > 0) and not full,
    // the time since the last hit grows by the step; once it reaches the delay, the shield grows by
    // speed x step x ShieldRecoverMultiplier, up to the maximum.
    void ShieldRoutine();

    // Factor on the refill rate (skills change it). [Limit: >= 0]
    float ShieldRecoverMultiplier = 1.0f;

    engine::Event<const CharacterStats&> OnSetStats;
    engine::Event<float> OnLoseHealth;
    engine::Event<float> OnHeal;
    engine::Event<float> OnShieldRecover;
    engine::Event<> OnShieldBreak;

protected:
    Health() = default;
    void OnEnable() override;
    void OnDisable() override;

    // The shield's part of a hit: when there is shield, it loses `amount` (never below 0) and the
    // hit stops there (nothing is carried over to health). Returns whether the shield took the hit;
    // `brokeShield` tells whether it was used up.
    bool AbsorbWithShield(float amount, bool& brokeShield);
    // A float amount as whole units: truncated toward 0; NaN gives 0 and huge values are clamped
    // (a plain cast of an out-of-range float is undefined).
    static int TruncateToUnits(float amount);

private:
    bool _dead = false;
    float _shield = 0.0f;
    float _maxShield = 0.0f;
    float _shieldRecoveryDelay = 0.0f;
    float _shieldRecoverySpeed = 0.0f;
    float _currentShieldTime = 0.0f;
    Character* _character = nullptr;  // on the same object
    bool _shieldInUnits = false;
};

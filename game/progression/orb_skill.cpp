/*
 * Keeps an orb circling the caster and shoots from it at characters in range. Activate resets the
 * state and spawns the orb; each Tick then moves it along three curves and afterwards runs the
 * shot timer, so shots leave from the position of the same step. Shots feed back into the
 * movement: they set a knockback that later position steps add to the orbit and wear down.
 * Deactivate removes the orb and plays the closing effect where it was.
 */
#include "game/progression/orb_skill.h"

#include <cmath>
#include <cstddef>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/fight/projectile_instance.h"

namespace {

// Wraps a value into one turn of a curve: 2.25 gives 0.25 and -0.25 gives 0.75. For a tiny
// negative value such as -1e-20 the subtraction rounds to 1.0, which is taken as 0.
float Fraction(double value) {
    const double f = value - std::floor(value);
    return static_cast<float>(f >= 1.0 ? 0.0 : f);
}

glm::vec3 Centre(const Character& c) {
    const engine::Transform* centre = c.BodyCenter();
    return centre ? centre->Position() : c.transform()->Position();
}

}  // namespace

std::unique_ptr<Skill> OrbSkill::Clone() const {
    auto copy = std::make_unique<OrbSkill>(*this);
    // Projectiles are fired with the asset's entry rather than the copy's, so every copy, even one
    // made from a copy, has to point at the first asset.
    copy->_asset = _asset ? _asset : this;
    return copy;
}

void OrbSkill::Activate(Character* caster) {
    Skill::Activate(caster);
    _shotsFired = 0;
    _knockbacking = false;
    _currentKnockback = 0.0f;
    _currentKnockbackRecovery = 0.0f;
    _knockbackDirection = glm::vec3(0.0f);
    // The first shot waits one full `_shootRate` after activation.
    _currentShootTime = _shootRate;
    if (!caster) return;
    _orbPosition = Centre(*caster);
    GameManager* manager = GameManager::Instance();
    if (manager && _orbPrefab) {
        _orbInstance = manager->Spawn(_orbPrefab.Get(), _orbPosition);
        // A step of zero time puts the new orb on its orbit at once instead of leaving it at the
        // caster's centre until the first Tick. It also updates `_orbPosition`, which the spawn
        // effect below uses.
        PositionStep(0.0f);
    }
    if (manager && _spawnEffect) manager->Spawn(_spawnEffect.Get(), _orbPosition);
}

void OrbSkill::Deactivate() {
    GameManager* manager = GameManager::Instance();
    // The closing effect appears at the orb if it still exists, else at the caster's position, and
    // with neither at the last computed orb position.
    glm::vec3 position = _orbPosition;
    if (Character* caster = Caster(); caster && !_orbInstance.Get()) position = caster->transform()->Position();
    if (engine::Transform* orb = _orbInstance.Get()) {
        position = orb->Position();
        if (manager) manager->Despaw(orb);
    }
    _orbInstance.Reset();
    if (manager && _despawnEffect) manager->Spawn(_despawnEffect.Get(), position);
    Skill::Deactivate();
}

void OrbSkill::Tick() {
    const float dt = engine::Time::FixedDeltaTime();
    PositionStep(dt);
    ShootingStep(dt);
}

void OrbSkill::PositionStep(float dt) {
    Character* caster = Caster();
    if (!caster) return;
    // The product stays in double until Fraction has cut off the whole turns, so the orbit keeps
    // its precision after a long run.
    const double time = engine::Time::TimeSinceStart() * static_cast<double>(_orbitingSpeed);
    glm::vec3 offset(_orbitX.Evaluate(Fraction(time * _orbitMultiplier.x)),
                     _orbitY.Evaluate(Fraction(time * _orbitMultiplier.y)),
                     _orbitZ.Evaluate(Fraction(time * _orbitMultiplier.z)));
    if (_knockbacking) {
        // The push grows steadily while the recovery builds up from step to step and overtakes it.
        // With a knockback of 10, a recovery of 5 and a step of 0.02, the push first rises to 0.2,
        // the recovery becomes 0.02 and 0.18 is left; the next step gives 0.38 - 0.058 = 0.322.
        _currentKnockback += _shootKnockback * dt;
        _currentKnockbackRecovery += _knockBackRecovery * dt * _currentKnockback;
        _currentKnockback -= _currentKnockbackRecovery;
        if (_currentKnockback <= 0.0f) {
            _currentKnockback = 0.0f;
            _currentKnockbackRecovery = 0.0f;
            _knockbacking = false;
        }
        const float length = glm::length(_knockbackDirection);
        // Only the heading of the summed direction counts here; the distance comes from
        // `_currentKnockback`. Kicks that cancel out leave no heading and move nothing.
        if (length > 1e-6f) offset += _knockbackDirection / length * _currentKnockback;
    }
    _orbPosition = Centre(*caster) + offset;
    if (engine::Transform* orb = _orbInstance.Get()) orb->SetPosition(_orbPosition);
}

void OrbSkill::ShootingStep(float dt) {
    _currentShootTime -= dt;
    if (_currentShootTime > 0.0f) return;
    // The timer restarts before the checks, so an attempt that finds no target also waits a full
    // `_shootRate`.
    _currentShootTime = _shootRate;
    Character* caster = Caster();
    GameManager* manager = GameManager::Instance();
    engine::Scene* scene = caster ? caster->gameObject()->Scene() : nullptr;
    if (!caster || !manager || !scene) return;
    // The search is centred on the caster, not on the orb.
    const int count = engine::PhysicsWorld::Of(*scene).OverlapSphere(
        caster->transform()->Position(), _detectionRange, _collisionHits, caster->HitsLayer());
    int shots = 0;
    for (int i = 0; i < count && shots < _maxTargets; ++i) {
        engine::Collider* collider = _collisionHits[static_cast<std::size_t>(i)];
        if (!collider || collider->gameObject() == caster->gameObject()) continue;
        // Colliders that belong to no character are passed over without using up one of the
        // `_maxTargets` shots.
        Character* target = manager->GetCharacter(collider);
        if (!target || target == caster) continue;
        const glm::vec3 direction = Centre(*target) - _orbPosition;
        const float length = glm::length(direction);
        if (auto* projectile = caster->FireProjectile(_asset ? _asset->_projectile : _projectile, _deathType, _sliceChance, _orbPosition))
            projectile->SetDirection(length > 1e-5f ? direction / length : caster->transform()->Forward());
        _knockbacking = true;
        // Pushes the orb away from its target. The offset is not normalised, so with several
        // targets the farther ones weigh more in the heading.
        _knockbackDirection -= direction;
        ++shots;
        ++_shotsFired;
    }
}

void OrbSkill::Fields(engine::Binder& b) {
    Skill::Fields(b);
    b("_spawnEffect", _spawnEffect);
    b("_despawnEffect", _despawnEffect);
    b("_orbPrefab", _orbPrefab);
    b("_orbitingSpeed", _orbitingSpeed);
    b("_orbitMultiplier", _orbitMultiplier);
    b("_orbitX", _orbitX);
    b("_orbitY", _orbitY);
    b("_orbitZ", _orbitZ);
    b("_shootRate", _shootRate);
    b("_maxTargets", _maxTargets);
    b("_detectionRange", _detectionRange);
    b("_projectile", _projectile);
    b("_deathType", _deathType);
    b("_sliceChance", _sliceChance);
    b("_shootKnockback", _shootKnockback);
    b("_knockBackRecovery", _knockBackRecovery);
    // The lower bound is above zero because a rate of 0 would make ShootingStep fire on every
    // Tick.
    b.RequireRange("_shootRate", _shootRate, 0.02f, 600.0f);
    b.RequireRange("_maxTargets", _maxTargets, 0, kCollisionHits);
    b.RequireRange("_detectionRange", _detectionRange, 0.0f, 100.0f);
    b.RequireRange("_sliceChance", _sliceChance, 0.0f, 1.0f);
}

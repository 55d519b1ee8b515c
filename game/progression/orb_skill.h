#pragma once
// OrbSkill: an orb circles its holder and shoots at enemies near it.
//
// Activate: the orb (when "_orbPrefab" is set) comes from its pool and is placed once; the spawn
// effect appears where it is; the first shot comes after one shooting interval.
// Each physics step (Tick):
//  1. Position. For each axis a of x, y, z: phase_a = the fractional part of (game time ×
//     "_orbitingSpeed" × "_orbitMultiplier".a), in [0, 1); the offset is ("_orbitX"(phase_x),
//     "_orbitY"(phase_y), "_orbitZ"(phase_z)). After a shot the orb recoils: the knockback grows
//     by "_shootKnockback" × step, its recovery by "_knockBackRecovery" × step × knockback, and the
//     knockback shrinks by the recovery until it reaches 0; meanwhile the offset moves by the
//     knockback along the recoil direction. The orb sits at the holder's body centre + offset.
//  2. Shooting. Every "_shootRate" seconds, the colliders within "_detectionRange" of the holder
//     on its hits layer (five at most, nearest first) that are registered characters other than
//     the holder are shot at, "_maxTargets" at most: one projectile each from the orb toward the
//     target's body centre. Each shot starts the recoil and pushes the recoil direction away from
//     that target.
// Deactivate: the orb goes back to its pool and the despawn effect appears where it was.
// A missing orb, effect or projectile visual is skipped; the skill still shoots (from where the
// orb would be).
//
// Authored fields: those of Skill, "_spawnEffect", "_despawnEffect", "_orbPrefab" (templates),
// "_orbitingSpeed" (default 1), "_orbitMultiplier" (default [0, 1, 0]), "_orbitX", "_orbitY",
// "_orbitZ" (curves over [0, 1)), "_shootRate" (default 1) [Units: s], "_maxTargets" (default 1),
// "_detectionRange" (default 10) [Units: m], "_projectile", "_deathType", "_sliceChance",
// "_shootKnockback", "_knockBackRecovery" (default 1).
#include <array>

#include <glm/vec3.hpp>

#include "engine/core/animation_curve.h"
#include "engine/core/asset_ref.h"
#include "engine/core/handle.h"
#include "game/fight/death_type_reference.h"
#include "game/fight/move_frame_data.h"
#include "game/progression/skill.h"

namespace engine {
class Collider;
class Template;
class Transform;
}  // namespace engine

class OrbSkill : public Skill {
public:
    static constexpr int kCollisionHits = 5;

    int MaxTargets() const { return _maxTargets; }
    float ShootRate() const { return _shootRate; }
    float DetectionRange() const { return _detectionRange; }
    // Where the orb is this step (the holder's body centre + the orbit offset). [Units: m]
    const glm::vec3& OrbPosition() const { return _orbPosition; }
    // The spawned orb (null without an orb template, or before Activate).
    engine::Transform* OrbInstance() const { return _orbInstance.Get(); }
    // Shots fired since Activate (for tests and tools).
    int ShotsFired() const { return _shotsFired; }

    void Activate(Character* caster) override;
    void Deactivate() override;
    void Tick() override;
    std::unique_ptr<Skill> Clone() const override;
    void Fields(engine::Binder& b) override;

private:
    void PositionStep(float dt);
    void ShootingStep(float dt);

    engine::AssetRef<engine::Template> _spawnEffect;
    engine::AssetRef<engine::Template> _despawnEffect;
    engine::AssetRef<engine::Template> _orbPrefab;
    float _orbitingSpeed = 1.0f;
    glm::vec3 _orbitMultiplier{0.0f, 1.0f, 0.0f};
    engine::AnimationCurve _orbitX;
    engine::AnimationCurve _orbitY;
    engine::AnimationCurve _orbitZ;
    float _shootRate = 1.0f;
    int _maxTargets = 1;
    float _detectionRange = 10.0f;
    Tolvern::FightSystem::ProjectileFrameData _projectile;
    // The asset this copy was made from (null on the asset itself). Projectiles in flight keep the
    // entry they were fired with, so they are fired with the asset's, which outlives every copy:
    // a copy goes with its skill, perhaps while its shots still fly.
    const OrbSkill* _asset = nullptr;
    Tolvern::FightSystem::DeathTypeReference _deathType;
    float _sliceChance = 0.0f;
    float _shootKnockback = 0.0f;
    float _knockBackRecovery = 1.0f;

    // Run state (empty on the asset).
    engine::Handle<engine::Transform> _orbInstance;
    glm::vec3 _orbPosition{0.0f};
    float _currentShootTime = 0.0f;
    float _currentKnockback = 0.0f;
    float _currentKnockbackRecovery = 0.0f;
    glm::vec3 _knockbackDirection{0.0f};
    bool _knockbacking = false;
    int _shotsFired = 0;
    std::array<engine::Collider*, kCollisionHits> _collisionHits{};
};

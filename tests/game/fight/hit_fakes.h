/*
 * Lets hit and move tests run without a physics world or animated characters. Tests set public
 * fields to choose what the code under test sees, then read counters and last-value fields to
 * learn what it did. The world keeps non-owning pointers to the colliders and receivers registered
 * with it, so those objects must stay at their address for as long as the world is used. An
 * overlap hands out collider pointers, which the lookup methods turn back into a character or a
 * damageable. The owner is itself a target, so it can be registered in the world it hands to its
 * move.
 */
#pragma once
// Small stand-ins for the seams of hit delivery and of the running move: a target whose state the
// test sets, a world whose sphere overlap sees the targets by distance (nearest first, at most the
// buffer's length, like the physics world), and a move owner that records what the move asked of it.
#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/sphere_collider.h"
#include "game/fight/hit_data.h"
#include "game/fight/move_owner.h"

namespace fight_fakes {

using namespace Tolvern::FightSystem;

// The target's state on any interface derived from IHitTarget.
template <typename Base>
class FakeTargetOf : public Base {
public:
    int team = 1;
    bool dead = false;
    bool invincible = false;
    bool armor = false;
    bool grounded = true;
    bool knockUpResistant = false;
    bool shieldBlocks = false;
    // The world reads this again on each overlap, so a test may move a registered target by
    // assigning here.
    glm::vec3 position{0.0f};
    engine::SphereCollider collider;

    // What the target received.
    int damageCalls = 0;
    IHitTarget* lastAttacker = nullptr;
    int resetForcesCalls = 0;
    int extraForceCalls = 0;
    glm::vec3 extraForce{0.0f};

    int Team() const override { return team; }
    bool IsDead() const override { return dead; }
    bool Invincibility() const override { return invincible; }
    bool HasArmor() const override { return armor; }
    bool IsGrounded() const override { return grounded; }
    bool KnockUpResistant() const override { return knockUpResistant; }
    bool ShieldBlocks() const override { return shieldBlocks; }
    glm::vec3 Position() const override { return position; }
    // The const_cast is needed because the interface asks for a mutable collider from a const
    // method. The address doubles as the target's identity in FakeWorld's lookups.
    engine::Collider* HitCollider() const override { return const_cast<engine::SphereCollider*>(&collider); }
    void ResetForces() override { ++resetForcesCalls; }
    void SetExtraForce(const glm::vec3& force) override {
        ++extraForceCalls;
        extraForce = force;
    }
    // Records the call without changing `dead` or any other state, so a target can be hit
    // repeatedly until the test itself marks it dead.
    void ReceiveHit(IHitTarget* attacker, const HitData&, const DeathTypeReference&, float) override {
        ++damageCalls;
        lastAttacker = attacker;
    }
};

using FakeTarget = FakeTargetOf<IHitTarget>;

class FakeDamageable : public IHitDamageable {
public:
    int damageCalls = 0;
    void ReceiveHit(IHitTarget*, const HitData&) override { ++damageCalls; }
};

class FakeWorld : public IHitWorld {
public:
    // At most one of `character` and `damageable` is set by the Add methods; with both null the
    // body is an obstacle that fills a result slot but receives nothing.
    struct Body {
        engine::Collider* collider;
        glm::vec3 position;
        IHitTarget* character;
        IHitDamageable* damageable;
    };

    // Deduces B from a derived class too, so a FakeOwner can be passed directly.
    template <typename B>
    void AddCharacter(FakeTargetOf<B>& t) { _bodies.push_back({&t.collider, t.position, &t, nullptr}); }
    void AddDamageable(FakeDamageable& d, engine::Collider& c, glm::vec3 p) { _bodies.push_back({&c, p, nullptr, &d}); }
    void AddObstacle(engine::Collider& c, glm::vec3 p) { _bodies.push_back({&c, p, nullptr, nullptr}); }
    // Characters are looked up at their current position.
    void Refresh() {
        // Damageables and obstacles have no character to ask and keep the position they were added
        // with.
        for (auto& b : _bodies)
            if (b.character) b.position = b.character->Position();
    }

    int overlapCalls = 0;
    glm::vec3 lastCenter{0.0f};
    float lastRadius = 0.0f;
    int hitEffects = 0;
    glm::vec3 lastEffectOrigin{0.0f};
    // Scripted result of Cast.
    std::vector<engine::RaycastHit> castResults;

    int OverlapSphere(const glm::vec3& center, float radius, std::span<engine::Collider*> results,
                      engine::LayerMask) override {
        // Must run before distances are measured, or a target moved since the last query would be
        // found at its old place.
        Refresh();
        ++overlapCalls;
        lastCenter = center;
        lastRadius = radius;
        _scratch.clear();
        for (const auto& b : _bodies) {
            // Measures to the body's position and ignores the collider's own size. The edge counts
            // as inside: with radius 2, a body at 2.0 is found and one at 2.1 is not.
            const float d = glm::length(b.position - center);
            if (d <= radius) _scratch.push_back({d, b.collider});
        }
        // Insertion sort: stable and, unlike std::stable_sort, without a temporary buffer.
        for (std::size_t i = 1; i < _scratch.size(); ++i)
            for (std::size_t j = i; j > 0 && _scratch[j].first < _scratch[j - 1].first; --j)
                std::swap(_scratch[j], _scratch[j - 1]);
        // The list is sorted by now, so a short buffer loses the farthest bodies: three in range
        // and room for two yields the nearest two.
        const int n = static_cast<int>(std::min(_scratch.size(), results.size()));
        for (int i = 0; i < n; ++i) results[i] = _scratch[i].second;
        return n;
    }
    // Ignores the geometry of the query and copies the scripted hits in the order the test listed
    // them, cut to the buffer's length.
    int Cast(const glm::vec3&, float, const glm::vec3&, float, std::span<engine::RaycastHit> results,
             engine::LayerMask) override {
        const int n = static_cast<int>(std::min(castResults.size(), results.size()));
        for (int i = 0; i < n; ++i) results[i] = castResults[i];
        return n;
    }
    // Null means either an obstacle, a damageable or an unregistered collider; the caller cannot
    // tell these apart.
    IHitTarget* CharacterOf(const engine::Collider* c) const override {
        for (const auto& b : _bodies)
            if (b.collider == c) return b.character;
        return nullptr;
    }
    IHitDamageable* DamageableOf(const engine::Collider* c) const override {
        for (const auto& b : _bodies)
            if (b.collider == c) return b.damageable;
        return nullptr;
    }
    void HitEffect(const DamageTypeReference&, const glm::vec3& origin, const glm::vec3&, IHitTarget*) override {
        ++hitEffects;
        lastEffectOrigin = origin;
    }

private:
    std::vector<Body> _bodies;
    // Kept as a member so that its capacity survives clear() and later overlaps need not allocate.
    std::vector<std::pair<float, engine::Collider*>> _scratch;
};

// A move owner that keeps a log of the timeline actions ("projectile", "sound", ...) in order.
class FakeOwner : public FakeTargetOf<IMoveOwner> {
public:
    IHitWorld* world = nullptr;
    float animationSpeed = 1.0f;
    int crossFades = 0;
    int cancels = 0;
    bool gravity = true;
    glm::vec3 rootMotion{0.0f};
    glm::vec3 bodyMoved{0.0f};
    glm::vec3 forces{0.0f};
    glm::vec3 teleportedTo{0.0f};
    glm::vec3 facing{0.0f};
    std::vector<std::string> log;
    // Quiet: actions are only counted (the log would allocate).
    bool quiet = false;
    int actions = 0;
    // Counts even when quiet, whereas Count reads the log and therefore sees nothing noted during
    // a quiet stretch.
    void Note(const char* what) {
        ++actions;
        if (!quiet) log.push_back(what);
    }
    // Indicators spawned and not despawned, and the last update.
    int indicatorsAlive = 0;
    bool indicatorShown = false;
    float indicatorProgress = -1.0f;
    // A non-null token made from the address of an int. It may be compared or passed back but must
    // not be dereferenced, since no Transform lives there.
    engine::Transform* indicatorHandle = reinterpret_cast<engine::Transform*>(&indicatorStorage);
    int indicatorStorage = 0;

    IHitWorld* HitWorld() override { return world; }
    void CrossFadeMove(const Move&) override { ++crossFades; }
    float AnimationSpeed() const override { return animationSpeed; }
    void SetAnimationSpeed(float s) override { animationSpeed = s; }
    void PauseAnimation() override { animationSpeed = 0.0f; }
    // Goes back to 1 whatever the speed was before the pause: 0.5, paused to 0, is restored as 1.
    void RestoreAnimationSpeed() override { animationSpeed = 1.0f; }
    glm::vec3 RootMotionDelta() const override { return rootMotion; }
    glm::vec3 BodyCenterPosition() const override { return position + glm::vec3(0, 1, 0); }
    // Each part index gets its own place in front of the owner: part 0 is 1 unit ahead, part 2 is
    // 3 units ahead.
    glm::vec3 BodyPartPosition(int part) const override { return position + glm::vec3(0, 0, 1.0f + float(part)); }
    glm::vec3 Forward() const override { return {0, 0, 1}; }
    glm::vec3 Up() const override { return {0, 1, 0}; }
    engine::LayerMask HitsLayer() const override { return 1u; }
    float CapsuleRadius() const override { return 0.5f; }
    void AddForces(const glm::vec3& f) override { forces += f; }
    // Clearing the owner's forces empties what it was handed so far.
    void ResetForces() override {
        ++resetForcesCalls;
        forces = glm::vec3(0.0f);
    }
    void ActivateGravity(bool on) override { gravity = on; }
    void ActivateDrag(bool) override {}
    // Adds up the requested motion but leaves `position` alone, so the owner stays put for hit
    // queries unless the test moves it.
    void MoveBody(const glm::vec3& d) override { bodyMoved += d; }
    void TeleportBody(const glm::vec3& p) override { teleportedTo = p; }
    void FaceForced(const glm::vec3& p) override { facing = p; }
    void SpawnParticle(const ParticleFrameData&) override { Note("particle"); }
    void SpawnAttackMarker(const AttackMarkerFrameData&) override { Note("marker"); }
    engine::Transform* SpawnSpellIndicator(const engine::Template&) override {
        ++indicatorsAlive;
        return indicatorHandle;
    }
    void UpdateSpellIndicator(engine::Transform&, bool shown, float progress) override {
        indicatorShown = shown;
        indicatorProgress = progress;
    }
    // Goes below zero if the move despawns more often than it spawned, which a check for 0 will
    // reveal.
    void DespawnSpellIndicator(engine::Transform&) override { --indicatorsAlive; }
    void FireMoveProjectile(const ProjectileFrameData&, const DeathTypeReference&, float) override {
        Note("projectile");
    }
    void StartBeam(const BeamFrameData&, std::span<engine::RaycastHit>, const DeathTypeReference&, float) override {
        Note("beam");
    }
    void AddSkill(const ::Skill*, float) override { Note("skill"); }
    void PlaySound(const AudioData&, const glm::vec3&) override { Note("sound"); }
    void OnMoveCancelled() override { ++cancels; }

    int Count(const std::string& what) const { return static_cast<int>(std::count(log.begin(), log.end(), what)); }
};

}  // namespace fight_fakes

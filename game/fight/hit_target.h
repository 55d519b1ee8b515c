#pragma once
// The seams hit delivery works through, so that the fight code needs no concrete character, scene or
// physics world:
//  - IHitTarget: a character that can deal and take hits (Character implements it);
//  - IHitDamageable: a non-character object that takes hits (breakables and the like);
//  - IHitWorld: the shape queries and the registries that map a collider to its owner, plus the
//    hit-effect service.
#include <span>

#include <glm/vec3.hpp>

#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit.h"

namespace engine {
class Collider;
}

namespace Tolvern::FightSystem {

class HitData;
class DamageTypeReference;
class DeathTypeReference;

// What a target's shield did with the hit it took last: none was up, it took the hit and holds,
// or the hit used it up.
enum class shieldHit { None, Took, Broke };

class IHitTarget {
public:
    virtual ~IHitTarget() = default;

    // The team index; -1 without team. Equal values never hit each other (also -1 and -1).
    virtual int Team() const = 0;
    virtual bool IsDead() const = 0;
    // The target's invincibility time is running.
    virtual bool Invincibility() const = 0;
    // The target takes no forces or reactions now (damage protection or an armoured move).
    virtual bool HasArmor() const = 0;
    virtual bool IsGrounded() const = 0;
    // Its character data refuses vertical pushes.
    virtual bool KnockUpResistant() const = 0;
    // Its shield is up and of the blocking kind (vertical pushes are refused too).
    virtual bool ShieldBlocks() const = 0;
    // Read after ReceiveHit: the shield's part in that hit (the hit effect shows it).
    virtual shieldHit LastShieldHit() const { return shieldHit::None; }
    // [Units: world units]
    virtual glm::vec3 Position() const = 0;
    // The capsule reported as the first hit of a query.
    virtual engine::Collider* HitCollider() const = 0;
    virtual void ResetForces() = 0;
    // Replaces any push still pending on the target. [Units: world units / s]
    virtual void SetExtraForce(const glm::vec3& force) = 0;
    // The target's damage entry: damage, stun, reaction and death. `attacker` may be null.
    virtual void ReceiveHit(IHitTarget* attacker, const HitData& hit, const DeathTypeReference& deathType,
                        float sliceChance) = 0;
};

class IHitDamageable {
public:
    virtual ~IHitDamageable() = default;
    // The damage hook; `attacker` may be null.
    virtual void ReceiveHit(IHitTarget* attacker, const HitData& hit) = 0;
};

class IHitWorld {
public:
    virtual ~IHitWorld() = default;

    // Colliders on `mask` overlapping the sphere, at most results.size(); returns the count.
    virtual int OverlapSphere(const glm::vec3& center, float radius, std::span<engine::Collider*> results,
                              engine::LayerMask mask) = 0;
    // Colliders met by a ray (`radius` 0) or a swept sphere from `origin` along the unit `direction`
    // within `distance`, at most results.size(); returns the count.
    virtual int Cast(const glm::vec3& origin, float radius, const glm::vec3& direction, float distance,
                     std::span<engine::RaycastHit> results, engine::LayerMask mask) = 0;
    // The registered character owning `collider`; null when none.
    virtual IHitTarget* CharacterOf(const engine::Collider* collider) const = 0;
    // The registered damageable object owning `collider`; null when none.
    virtual IHitDamageable* DamageableOf(const engine::Collider* collider) const = 0;
    // Shows a delivered hit: the damage type's effect, shake and sound.
    virtual void HitEffect(const DamageTypeReference& damageType, const glm::vec3& origin,
                           const glm::vec3& direction, IHitTarget* target) = 0;
};

}  // namespace Tolvern::FightSystem

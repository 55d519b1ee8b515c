/*
 * Turns a sphere overlap or a cast into delivered hits. The query functions fill the caller's
 * buffer, and the matching ProcessHit overload sorts each result into character, damageable or
 * obstacle. Characters also pass through DamageTarget, which checks the caster's hit records,
 * deals the damage and then applies the push and effect. Those records are the state that lasts
 * between queries, so hit limits and cooldowns hold only while the same table is passed in.
 */
#include "game/fight/hit_delivery.h"

#include <cassert>

#include <glm/geometric.hpp>

#include "game/fight/hit_data.h"

namespace Tolvern::FightSystem {

namespace {

// Without a caster there is no team to share, so no character is filtered out here.
bool SameTeam(const IHitTarget* caster, const IHitTarget& target) {
    return caster && caster->Team() == target.Team();
}

}  // namespace

// The sphere's centre is not used for the push: without an `origin`, targets are pushed away from
// the caster, even when the sphere sits on a distant body part.
int OverlapHit(const HitFrameData& frame, const glm::vec3& position, std::span<engine::Collider*> buffer,
               const HitSource& source, engine::LayerMask mask, engine::Collider*& firstHit,
               std::optional<glm::vec3> origin) {
    // A buffer without room finds nothing, so the hit would silently never land.
    assert(!buffer.empty() && "a hit overlap needs room for its results");
    const int count = source.world.OverlapSphere(position, frame.HitData().Radius(), buffer, mask);
    int counter = 0;
    ProcessHit(frame, count, buffer, source, counter, firstHit, origin);
    return counter;
}

int CastHitRay(const HitFrameData& frame, const glm::vec3& start, const glm::vec3& end,
               std::span<engine::RaycastHit> buffer, const HitSource& source, engine::LayerMask mask,
               engine::RaycastHit& firstHit) {
    assert(!buffer.empty() && "a hit cast needs room for its results");
    const glm::vec3 delta = end - start;
    const float distance = glm::length(delta);
    // Guards the division below, which would give a NaN direction for a zero-length cast.
    if (distance <= 0.0f) return 0;
    const glm::vec3 direction = delta / distance;
    // A zero radius is how Cast is told to trace a plain ray, so an authored radius has no effect
    // for cast type Ray.
    const float radius = frame.HitData().CastType() == HitData::castType::Ray ? 0.0f : frame.HitData().Radius();
    const int count = source.world.Cast(start, radius, direction, distance, buffer, mask);
    int counter = 0;
    ProcessHit(frame, count, buffer, source, counter, firstHit);
    return count;
}

void ProcessHit(const HitFrameData& frame, int count, std::span<engine::Collider* const> results,
                const HitSource& source, int& counter, engine::Collider*& firstHit,
                std::optional<glm::vec3> origin) {
    // Keeps the loop inside the buffer should the count exceed its size.
    if (count > static_cast<int>(results.size())) count = static_cast<int>(results.size());
    bool reported = false;
    for (int i = 0; i < count; ++i) {
        engine::Collider* collider = results[i];
        if (IHitTarget* character = source.world.CharacterOf(collider)) {
            if (SameTeam(source.caster, *character)) continue;
            // A refused character is neither counted nor reported, and does not fall through to
            // the obstacle branch.
            if (DamageTarget(frame, source, *character, origin)) {
                ++counter;
                if (!reported) {
                    // Reports the character's capsule, which may differ from the collider the
                    // query found.
                    firstHit = character->HitCollider();
                    reported = true;
                }
            }
        } else if (IHitDamageable* damageable = source.world.DamageableOf(collider)) {
            damageable->ReceiveHit(source.caster, frame.HitData());
            ++counter;
            // It also stops whatever hits obstacles, but is counted once.
            if (source.obstaclesCount && !reported) {
                firstHit = collider;
                reported = true;
            }
        } else if (source.obstaclesCount) {
            if (!reported) {
                firstHit = collider;
                reported = true;
            }
            ++counter;
        }
    }
}

void ProcessHit(const HitFrameData& frame, int count, std::span<const engine::RaycastHit> results,
                const HitSource& source, int& counter, engine::RaycastHit& firstHit) {
    if (count > static_cast<int>(results.size())) count = static_cast<int>(results.size());
    bool reported = false;
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& hit = results[i];
        if (IHitTarget* character = source.world.CharacterOf(hit.collider)) {
            if (SameTeam(source.caster, *character)) continue;
            if (DamageTarget(frame, source, *character)) {
                ++counter;
                if (!reported) {
                    // "First" means first in buffer order; nothing is sorted by distance here.
                    firstHit = hit;
                    reported = true;
                }
            }
        } else if (IHitDamageable* damageable = source.world.DamageableOf(hit.collider)) {
            damageable->ReceiveHit(source.caster, frame.HitData());
            ++counter;
        } else if (source.obstaclesCount) {
            if (!reported) {
                firstHit = hit;
                reported = true;
            }
            ++counter;
        }
    }
}

bool DamageTarget(const HitFrameData& frame, const HitSource& source, IHitTarget& target,
                  std::optional<glm::vec3> origin) {
    if (&target == source.caster || target.IsDead()) return false;
    HitsRecord& record = source.records.FindOrAdd(&target);
    // With a limit of 1, the first hit raises Hits from 0 to 1 and the next is refused because 1
    // >= 1.
    if (frame.HitsPerTarget() > 0 && record.Hits >= frame.HitsPerTarget()) return false;
    // A positive cooldown also stops a second collider of the same character from landing another
    // hit within one query.
    if (record.Cooldown > 0.0f) return false;
    if (target.Invincibility()) return false;

    // Written before ReceiveHit and not touched afterwards: the reference points into a growing
    // array, and adding another record could move it.
    record.Hits += 1;
    record.Cooldown = frame.HitsFrequency();

    const HitData& hit = frame.HitData();
    target.ReceiveHit(source.caster, hit, source.deathType, source.sliceChance);

    // Read after the damage entry: the hit may have changed the target's state.
    const bool armored = target.HasArmor();
    const bool grounded = target.IsGrounded();
    if (!armored) {
        // Airborne targets need both flags, so ResetForcesAir alone clears nothing.
        const bool reset = grounded ? hit.ResetForces() : (hit.ResetForcesAir() && hit.DifferentAirForces());
        if (reset) target.ResetForces();
    }

    const glm::vec3 targetPosition = target.Position();
    // With neither origin nor caster, the point is the target itself, which leaves no horizontal
    // push.
    const glm::vec3 originPoint =
        origin ? *origin : (source.caster ? source.caster->Position() : targetPosition);
    // Pushes are horizontal away from the origin seen at the target's height.
    glm::vec3 from = originPoint;
    from.y = targetPosition.y;
    glm::vec3 direction = targetPosition - from;
    const float length = glm::length(direction);
    // A target exactly above, below or at the origin gets a zero direction instead of NaN; the
    // vertical push still applies.
    direction = length > 0.0f ? direction / length : glm::vec3(0.0f);

    glm::vec2 forces = hit.Forces();
    if (!grounded && hit.DifferentAirForces()) forces = hit.ForcesAir();
    float up = forces.y;
    if (target.KnockUpResistant() || target.ShieldBlocks()) up = 0.0f;
    // Origin (0,0,0), target (3,1,4) and forces (6,2) give direction (0.6,0,0.8) and push
    // (3.6,2,4.8).
    const glm::vec3 push(direction.x * forces.x, up, direction.z * forces.x);

    if (!armored) target.SetExtraForce(push);
    // Armoured targets still show the effect, which receives the push they did not take.
    source.world.HitEffect(hit.DamageType(), originPoint, push, &target);
    return true;
}

}  // namespace Tolvern::FightSystem

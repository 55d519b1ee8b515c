#pragma once
// Hit delivery: every hit of a melee window, projectile or beam goes through a shape query
// (OverlapHit, CastHitRay), the per-result filter (ProcessHit) and the delivery of one hit to one
// character (DamageTarget), all for one HitFrameData (its hit data, hits per target and frequency).
//
// A HitSource bundles what stays the same for every result of one query: the world, the caster
// (may be null for the collider form), the caster's record table, the death type and slice chance a
// kill uses, and whether colliders that are neither character nor damageable count (as obstacles).
//
// Results are read from caller-owned buffers; nothing here allocates except a record for a target
// seen for the first time beyond the table's reserved room.
#include <optional>
#include <span>

#include <glm/vec3.hpp>

#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit.h"
#include "game/fight/hit_frame_data.h"
#include "game/fight/hit_records.h"
#include "game/fight/hit_target.h"

namespace Tolvern::FightSystem {

class DeathTypeReference;

struct HitSource {
    IHitWorld& world;
    IHitTarget* caster;
    HitRecords& records;
    const DeathTypeReference& deathType;
    float sliceChance;  // [Limit: 0..1]
    bool obstaclesCount = false;
};

// Sphere of the window's radius around `position`: the number of counted hits. `firstHit` gets the
// first counted result (a character's capsule, or an obstacle) and is left alone when none counts.
// `origin`, when given, is the point pushes lead away from (else the caster's position).
int OverlapHit(const HitFrameData& frame, const glm::vec3& position, std::span<engine::Collider*> buffer,
               const HitSource& source, engine::LayerMask mask, engine::Collider*& firstHit,
               std::optional<glm::vec3> origin = std::nullopt);

// A ray (cast type Ray) or a swept sphere of the window's radius (Sphere) from `start` to `end`: the
// number of results the cast reported (not the number counted). `firstHit` gets the first counted
// result and is left alone when none counts. The caster must be given. When start and end
// coincide nothing is cast (0).
int CastHitRay(const HitFrameData& frame, const glm::vec3& start, const glm::vec3& end,
               std::span<engine::RaycastHit> buffer, const HitSource& source, engine::LayerMask mask,
               engine::RaycastHit& firstHit);

// The collider form of the filter over the first `count` results; adds the counted hits to `counter`.
// A damageable counts once, also when obstacles count.
void ProcessHit(const HitFrameData& frame, int count, std::span<engine::Collider* const> results,
                const HitSource& source, int& counter, engine::Collider*& firstHit,
                std::optional<glm::vec3> origin = std::nullopt);

// The ray-hit form: a damageable counts but is never reported first.
void ProcessHit(const HitFrameData& frame, int count, std::span<const engine::RaycastHit> results,
                const HitSource& source, int& counter, engine::RaycastHit& firstHit);

// Delivers one hit of the window from the caster to `target`: true when delivered. Refusals (the
// caster itself, a dead or invincible target, hit limit or cooldown reached) leave the record as it
// was (a missing record is still made, with zeros).
bool DamageTarget(const HitFrameData& frame, const HitSource& source, IHitTarget& target,
                  std::optional<glm::vec3> origin = std::nullopt);

}  // namespace Tolvern::FightSystem

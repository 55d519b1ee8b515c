#pragma once
// Shape queries on collider geometry (WorldShape): overlap, cast and penetration of one query shape
// against one collider, built on the narrowphase. Internal to engine/physics.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/narrowphase.h"
#include "engine/physics/world_shape.h"

namespace engine {

// A query shape: a core segment grown by a radius (ray, sphere, capsule), or a box.
struct QueryShape {
    bool isBox = false;
    narrowphase::Segment core;
    float radius = 0.0f;
    narrowphase::Obb box;
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};  // of the box
    glm::vec3 center{0.0f};                         // results are ordered by the distance from here
    glm::vec3 aabbMin{0.0f}, aabbMax{0.0f};
};

QueryShape SphereQuery(const glm::vec3& center, float radius);
QueryShape CapsuleQuery(const glm::vec3& a, const glm::vec3& b, float radius);
QueryShape BoxQuery(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation);
// The query shape of a primitive collider's geometry (not of a mesh).
QueryShape QueryOf(const WorldShape& s);

// Whether `q` overlaps (or touches) `s`. `distance` (optional) receives the distance from the
// query's centre to `s` (for a mesh, to its nearest overlapping triangle).
bool ShapeOverlaps(const QueryShape& q, const WorldShape& s, float* distance);

// `q` moving along the unit `direction` up to `maxDistance` against `s`. A StartOverlap is a
// collider already touched at the start (for a mesh only the touched triangles are skipped).
narrowphase::CastOutcome ShapeCast(const QueryShape& q, const glm::vec3& direction, float maxDistance,
                                   const WorldShape& s, narrowphase::CastHit& hit);

// The shortest move of `a` out of `b` (not mesh against mesh).
bool ShapePenetration(const WorldShape& a, const WorldShape& b, glm::vec3& direction, float& depth);

}  // namespace engine

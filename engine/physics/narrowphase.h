#pragma once
// Narrowphase: exact tests between primitive shapes, in world space, on 32-bit floats.
//
// Shapes are described by a "core" and a radius: a point or segment (spheres, capsules, and the
// query shapes of sphere and capsule casts), an oriented box (radius 0) or a triangle (radius 0).
// Distances between cores are computed exactly, so
//   - two shapes overlap when the distance of their cores is <= the sum of their radii (touching
//     counts as overlapping);
//   - a sweep moves one core along a unit direction and finds the first travel at which the gap
//     closes. The gap is a convex function of the travel, so Newton steps from the start never pass
//     the first contact; a sweep that starts overlapping reports StartOverlap, not a hit.
// Hit normals point from the struck surface toward the moving shape.
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace engine::narrowphase {

struct Segment {
    glm::vec3 a{0.0f}, b{0.0f};  // a == b for a point
};

struct Obb {
    glm::vec3 center{0.0f};
    glm::mat3 basis{1.0f};  // columns: the box's local axes in world space (orthonormal)
    glm::vec3 half{0.0f};   // half extents [Limit: >= 0]
};

struct Triangle {
    glm::vec3 v0{0.0f}, v1{0.0f}, v2{0.0f};
};

// ---- closest points (each returns the squared distance) ----
float ClosestSegmentSegment(const Segment& s, const Segment& t, glm::vec3& onS, glm::vec3& onT);
float ClosestSegmentObb(const Segment& s, const Obb& box, glm::vec3& onS, glm::vec3& onBox);
float ClosestSegmentTriangle(const Segment& s, const Triangle& tri, glm::vec3& onS, glm::vec3& onTri);
glm::vec3 ClosestPointObb(const glm::vec3& p, const Obb& box);
glm::vec3 ClosestPointTriangle(const glm::vec3& p, const Triangle& tri);

// ---- overlaps (touching counts) ----
bool ObbObbOverlap(const Obb& a, const Obb& b);
bool ObbTriangleOverlap(const Obb& box, const Triangle& tri);

// ---- penetration: the shortest move of the FIRST shape out of the second ----
// `direction` is a unit vector, `depth` > 0. False (outputs untouched) when they do not overlap
// or only touch.
bool SegmentSegmentPenetration(const Segment& s, float rs, const Segment& t, float rt, glm::vec3& direction,
                               float& depth);
bool SegmentObbPenetration(const Segment& s, float rs, const Obb& box, glm::vec3& direction, float& depth);
bool SegmentTrianglePenetration(const Segment& s, float rs, const Triangle& tri, glm::vec3& direction,
                                float& depth);
bool ObbObbPenetration(const Obb& a, const Obb& b, glm::vec3& direction, float& depth);
bool ObbTrianglePenetration(const Obb& box, const Triangle& tri, glm::vec3& direction, float& depth);

// ---- rays and sweeps ----
enum class CastOutcome { Miss, Hit, StartOverlap };

struct CastHit {
    float distance = 0.0f;   // travel along the direction [Units: world units]
    glm::vec3 point{0.0f};   // contact point on the struck surface
    glm::vec3 normal{0.0f};  // unit, from the surface toward the moving shape
};

// A ray from `origin` along the unit `direction`, up to `maxDistance`. A ray that starts inside
// the box is a StartOverlap.
CastOutcome RayObb(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, const Obb& box,
                   CastHit& hit);
// Both faces count; the normal faces the ray's origin. Hits at travel 0 are not reported.
CastOutcome RayTriangle(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                        const Triangle& tri, CastHit& hit);

// The core `s` grown by `rs` moves along the unit `direction` up to `maxDistance` against a target
// core grown by `rt` (rs == 0 with a point core is a ray).
CastOutcome SweepSegmentSegment(const Segment& s, float rs, const glm::vec3& direction, float maxDistance,
                                const Segment& target, float rt, CastHit& hit);
CastOutcome SweepSegmentObb(const Segment& s, float rs, const glm::vec3& direction, float maxDistance,
                            const Obb& target, CastHit& hit);
CastOutcome SweepSegmentTriangle(const Segment& s, float rs, const glm::vec3& direction, float maxDistance,
                                 const Triangle& target, CastHit& hit);

}  // namespace engine::narrowphase

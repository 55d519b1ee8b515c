/*
 * Answers overlap, cast and penetration questions between a query shape and a world shape. Spheres
 * and capsules are both handled as a core segment with a radius, boxes as oriented boxes, and
 * meshes triangle by triangle, with bounds choosing which triangles are looked at. Each entry
 * point picks a narrowphase routine by the kinds of the two shapes; box casts against boxes and
 * triangles go through Bullet instead. Casts measure distance as a multiple of the direction
 * vector, so the direction has to be of unit length for distances to be in world units.
 */
#include "engine/physics/shape_queries.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/physics/mesh_triangles.h"

namespace engine {

namespace {

using narrowphase::CastHit;
using narrowphase::CastOutcome;
using narrowphase::Obb;
using narrowphase::Segment;
using narrowphase::Triangle;

Segment CoreOf(const WorldShape& s) {
    return {s.p0, s.p1};
}
Obb BoxOf(const WorldShape& s) {
    return {s.center, s.basis, s.halfExtents};
}

// The exact comparison is enough for SphereQuery, which passes the same centre for both ends. A
// capsule whose ends are merely close still counts as a segment.
bool IsPointCore(const Segment& s) {
    return s.a == s.b;
}

// Distance from a point to the shape's surface, 0 when the point is inside. A point 5 away from
// the core of a capsule with radius 2 gives 3. Meshes get 0 here because ShapeOverlaps measures
// them itself, per triangle.
float PointDistance(const glm::vec3& p, const WorldShape& s) {
    switch (s.kind) {
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: {
            glm::vec3 a, b;
            const float d2 = narrowphase::ClosestSegmentSegment({p, p}, CoreOf(s), a, b);
            return std::max(0.0f, std::sqrt(d2) - s.radius);
        }
        case ShapeKind::Box:
            return glm::length(p - narrowphase::ClosestPointObb(p, BoxOf(s)));
        case ShapeKind::Mesh:
            break;
    }
    return 0.0f;
}

bool OverlapsTriangle(const QueryShape& q, const Triangle& t) {
    if (q.isBox) return narrowphase::ObbTriangleOverlap(q.box, t);
    glm::vec3 a, b;
    // The closest-point routines return squared distances, so the radius is squared instead of
    // taking a root. Mere touching counts as overlap.
    return narrowphase::ClosestSegmentTriangle(q.core, t, a, b) <= q.radius * q.radius;
}

// Moves the segment and the box alike, whichever of them the query uses, together with the bounds.
// The mesh casts use the result to find the bounds at the end of the path.
QueryShape Translated(const QueryShape& q, const glm::vec3& d) {
    QueryShape m = q;
    m.core.a += d;
    m.core.b += d;
    m.box.center += d;
    m.center += d;
    m.aabbMin += d;
    m.aabbMax += d;
    return m;
}

btVector3 Bt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
glm::vec3 Gl(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}
// Bullet takes x, y, z, w, while the glm::quat constructor takes w first by default, so the
// components are passed by name.
btQuaternion Bt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}

// A box cast against a convex Bullet shape (boxes and triangles), by Bullet's conservative
// advancement. The box keeps its full extents; its edges are rounded by a small margin.
bool GjkBoxCast(const QueryShape& q, const glm::vec3& direction, float maxDistance,
                const btConvexShape& target, const btTransform& targetPose, CastHit& hit) {
    btBoxShape cast(Bt(q.box.half));
    const float smallest = std::min({q.box.half.x, q.box.half.y, q.box.half.z});
    // Bullet keeps the margin inside the box, so it must stay smaller than the half extents or the
    // inner box would turn inside out. A smallest half extent of 1 gives 0.04, and one of 0.02
    // gives 0.01.
    cast.setMargin(std::min(0.04f, smallest * 0.5f));
    const btTransform from(Bt(q.orientation), Bt(q.box.center));
    // Both poses share one orientation, so the box slides without turning. The target is given the
    // same pose twice and stands still.
    const btTransform to(Bt(q.orientation), Bt(q.box.center + direction * maxDistance));
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depthSolver;
    btContinuousConvexCollision caster(&cast, &target, &simplex, &depthSolver);
    btConvexCast::CastResult result;
    result.m_fraction = btScalar(1.0);
    if (!caster.calcTimeOfImpact(from, to, targetPose, targetPose, result)) return false;
    // A normal near zero cannot be normalised. Written as a negated comparison, the test also
    // rejects NaN.
    if (!(result.m_normal.length2() > btScalar(1e-4))) return false;
    if (result.m_fraction < 0.0f || result.m_fraction > 1.0f) return false;
    glm::vec3 n = glm::normalize(Gl(result.m_normal));
    // The reported normal has to face the query, so one that points along the motion is turned
    // round.
    if (glm::dot(n, direction) > 0.0f) n = -n;
    // The fraction is the part of the path covered: 0.25 of a maxDistance of 8 is a distance of 2.
    hit.distance = result.m_fraction * maxDistance;
    hit.point = Gl(result.m_hitPoint);
    hit.normal = n;
    return true;
}

CastOutcome BoxCast(const QueryShape& q, const glm::vec3& direction, float maxDistance, const WorldShape& s,
                    CastHit& hit) {
    switch (s.kind) {
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: {
            // The same contact as the collider's core moving the other way against the still box.
            CastHit h;
            // Take a box of half extent 1 at the origin moving along +x towards a sphere of radius
            // 1 at x = 5. Seen from the box, the sphere moves along -x and touches at x = 1 after
            // 3 units. By then the box has really moved 3, so the point becomes x = 4, on the
            // sphere's surface, and the normal is flipped to point from the sphere to the box.
            // Other outcomes are passed on without writing to hit.
            const CastOutcome o =
                narrowphase::SweepSegmentObb(CoreOf(s), s.radius, -direction, maxDistance, q.box, h);
            if (o != CastOutcome::Hit) return o;
            hit.distance = h.distance;
            hit.point = h.point + direction * h.distance;
            hit.normal = -h.normal;
            return CastOutcome::Hit;
        }
        case ShapeKind::Box: {
            // Tested first because GjkBoxCast can only answer hit or no hit, and a starting
            // overlap has to be told apart from both.
            if (narrowphase::ObbObbOverlap(q.box, BoxOf(s))) return CastOutcome::StartOverlap;
            btBoxShape target(Bt(s.halfExtents));
            const float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
            target.setMargin(std::min(0.04f, smallest * 0.5f));
            const btTransform pose(Bt(s.rotation), Bt(s.center));
            return GjkBoxCast(q, direction, maxDistance, target, pose, hit) ? CastOutcome::Hit
                                                                            : CastOutcome::Miss;
        }
        case ShapeKind::Mesh: {
            const QueryShape end = Translated(q, direction * maxDistance);
            // Bounds around the start and the end pose together, so that triangles anywhere along
            // the path are visited.
            const glm::vec3 lo = glm::min(q.aabbMin, end.aabbMin), hi = glm::max(q.aabbMax, end.aabbMax);
            bool any = false;
            float best = maxDistance;
            // The triangles are already in world space, so they need no pose of their own.
            const btTransform identity = btTransform::getIdentity();
            ForEachTriangle(s, lo, hi, [&](const Triangle& t) {
                // A triangle the box already overlaps is passed over, so a mesh never gives
                // StartOverlap here, and a triangle further along can still be hit. Returning true
                // goes on to the next triangle.
                if (narrowphase::ObbTriangleOverlap(q.box, t)) return true;
                btTriangleShape tri(Bt(t.v0), Bt(t.v1), Bt(t.v2));
                tri.setMargin(0.0f);
                CastHit h;
                // Every triangle is cast over the full distance and the nearest hit is kept. The
                // comparison includes equality so that a hit exactly at maxDistance is accepted.
                if (GjkBoxCast(q, direction, maxDistance, tri, identity, h) && h.distance <= best) {
                    best = h.distance;
                    hit = h;
                    any = true;
                }
                return true;
            });
            return any ? CastOutcome::Hit : CastOutcome::Miss;
        }
    }
    return CastOutcome::Miss;
}

// Anything that is not a box is taken as a segment with a radius, so `a` must not be a mesh.
// ShapePenetration sorts meshes out before it comes here.
bool PenetrationWithTriangle(const WorldShape& a, const Triangle& t, glm::vec3& direction, float& depth) {
    if (a.kind == ShapeKind::Box) return narrowphase::ObbTrianglePenetration(BoxOf(a), t, direction, depth);
    return narrowphase::SegmentTrianglePenetration(CoreOf(a), a.radius, t, direction, depth);
}

// The bounds have to move along with the shape, because ShapePenetration gathers the triangles for
// its next round from them.
void Translate(WorldShape& s, const glm::vec3& d) {
    s.center += d;
    s.p0 += d;
    s.p1 += d;
    s.aabbMin += d;
    s.aabbMax += d;
}

}  // namespace

QueryShape SphereQuery(const glm::vec3& center, float radius) {
    return CapsuleQuery(center, center, radius);
}

QueryShape CapsuleQuery(const glm::vec3& a, const glm::vec3& b, float radius) {
    QueryShape q;
    q.core = {a, b};
    q.radius = radius;
    q.center = (a + b) * 0.5f;
    q.aabbMin = glm::min(a, b) - glm::vec3(radius);
    q.aabbMax = glm::max(a, b) + glm::vec3(radius);
    return q;
}

// Negative half extents are made positive and the orientation is normalised. FinishPrimitiveShape
// comes after these fields are set, and QueryOf then reads the finished shape, including its
// bounds.
QueryShape BoxQuery(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation) {
    WorldShape s;
    s.kind = ShapeKind::Box;
    s.center = center;
    s.rotation = glm::normalize(orientation);
    s.halfExtents = glm::abs(halfExtents);
    FinishPrimitiveShape(s);
    return QueryOf(s);
}

// Has no case for meshes, which would be treated as a capsule. Callers make the mesh the target
// and the other shape the query, as RunTriggers does.
QueryShape QueryOf(const WorldShape& s) {
    QueryShape q;
    if (s.kind == ShapeKind::Box) {
        q.isBox = true;
        q.box = BoxOf(s);
        q.orientation = s.rotation;
        q.center = s.center;
        q.aabbMin = s.aabbMin;
        q.aabbMax = s.aabbMax;
        return q;
    }
    q = CapsuleQuery(s.p0, s.p1, s.radius);
    // Replaces the midpoint set by CapsuleQuery with the shape's own centre, the point
    // ShapeOverlaps measures distances from.
    q.center = s.center;
    return q;
}

// `distance` may be null. Otherwise it receives the distance from the query's centre, not from its
// surface, to the struck shape, and it is written only when the two overlap.
bool ShapeOverlaps(const QueryShape& q, const WorldShape& s, float* distance) {
    switch (s.kind) {
        case ShapeKind::Sphere:
        case ShapeKind::Capsule: {
            glm::vec3 a, b;
            bool overlap;
            if (q.isBox) {
                overlap = narrowphase::ClosestSegmentObb(CoreOf(s), q.box, a, b) <= s.radius * s.radius;
            } else {
                // Two rounded shapes touch when their cores are no further apart than the sum of
                // the radii: 1 and 0.5 reach 1.5, compared as 2.25 with the squared distance.
                const float reach = q.radius + s.radius;
                overlap = narrowphase::ClosestSegmentSegment(q.core, CoreOf(s), a, b) <= reach * reach;
            }
            if (overlap && distance) *distance = PointDistance(q.center, s);
            return overlap;
        }
        case ShapeKind::Box: {
            bool overlap;
            if (q.isBox) {
                overlap = narrowphase::ObbObbOverlap(q.box, BoxOf(s));
            } else {
                glm::vec3 a, b;
                overlap = narrowphase::ClosestSegmentObb(q.core, BoxOf(s), a, b) <= q.radius * q.radius;
            }
            if (overlap && distance) *distance = PointDistance(q.center, s);
            return overlap;
        }
        case ShapeKind::Mesh: {
            bool overlap = false;
            float best = FLT_MAX;
            ForEachTriangle(s, q.aabbMin, q.aabbMax, [&](const Triangle& t) {
                if (!OverlapsTriangle(q, t)) return true;
                overlap = true;
                // One overlapping triangle settles the answer when no distance is wanted, and
                // returning false ends the walk. With a distance, all candidates are visited to
                // find the nearest.
                if (!distance) return false;
                best = std::min(best, glm::length(q.center - narrowphase::ClosestPointTriangle(q.center, t)));
                return true;
            });
            if (overlap && distance) *distance = best;
            return overlap;
        }
    }
    return false;
}

CastOutcome ShapeCast(const QueryShape& q, const glm::vec3& direction, float maxDistance, const WorldShape& s,
                      CastHit& hit) {
    if (q.isBox) return BoxCast(q, direction, maxDistance, s, hit);
    // A ray is a query with no radius and no length. It gets the dedicated ray routines for boxes
    // and meshes, while spheres and capsules use the same sweep for rays as for thick queries.
    const bool ray = q.radius == 0.0f && IsPointCore(q.core);
    switch (s.kind) {
        case ShapeKind::Sphere:
        case ShapeKind::Capsule:
            return narrowphase::SweepSegmentSegment(q.core, q.radius, direction, maxDistance, CoreOf(s),
                                                    s.radius, hit);
        case ShapeKind::Box:
            if (ray) return narrowphase::RayObb(q.core.a, direction, maxDistance, BoxOf(s), hit);
            return narrowphase::SweepSegmentObb(q.core, q.radius, direction, maxDistance, BoxOf(s), hit);
        case ShapeKind::Mesh: {
            if (ray)
                return RaycastMesh(s, q.core.a, direction, maxDistance, hit) ? CastOutcome::Hit
                                                                             : CastOutcome::Miss;
            const QueryShape end = Translated(q, direction * maxDistance);
            const glm::vec3 lo = glm::min(q.aabbMin, end.aabbMin), hi = glm::max(q.aabbMax, end.aabbMax);
            bool any = false;
            float best = maxDistance;
            ForEachTriangle(s, lo, hi, [&](const Triangle& t) {
                CastHit h;
                // The best distance so far is passed as the range, so later triangles are searched
                // only up to the nearest hit. A triangle that gives StartOverlap is passed over,
                // as in BoxCast.
                if (narrowphase::SweepSegmentTriangle(q.core, q.radius, direction, best, t, h) ==
                    CastOutcome::Hit) {
                    best = h.distance;
                    hit = h;
                    any = true;
                }
                return true;
            });
            return any ? CastOutcome::Hit : CastOutcome::Miss;
        }
    }
    return CastOutcome::Miss;
}

// On success, moving `a` by direction * depth pushes it out of `b`. Wherever the two shapes are
// swapped to suit a routine, the direction is negated to keep this meaning.
bool ShapePenetration(const WorldShape& a, const WorldShape& b, glm::vec3& direction, float& depth) {
    if (a.kind == ShapeKind::Mesh) {
        if (b.kind == ShapeKind::Mesh) return false;
        // Recurses once at most, since the mesh is now the second shape and the first is known not
        // to be one.
        if (!ShapePenetration(b, a, direction, depth)) return false;
        direction = -direction;
        return true;
    }
    if (b.kind == ShapeKind::Mesh) {
        // Push out of the deepest triangle, then look again from there (a few rounds), so that a
        // shape in a corner leaves both walls.
        if (!b.mesh) return false;
        // Sums the pushes of all rounds; each round moves a fresh copy of `a` by the whole sum. In
        // a corner 0.2 deep in the floor and 0.1 in a wall, the first round pushes up 0.2, the
        // second sideways 0.1, and the third finds nothing. The result is one push of about 0.224
        // along the diagonal.
        glm::vec3 offset(0.0f);
        for (int round = 0; round < 4; ++round) {
            WorldShape moved = a;
            Translate(moved, offset);
            float deepest = 0.0f;
            glm::vec3 out(0.0f);
            const glm::vec3 pad(1e-3f);
            ForEachTriangle(b, moved.aabbMin - pad, moved.aabbMax + pad, [&](const Triangle& t) {
                glm::vec3 d;
                float depthHere;
                if (PenetrationWithTriangle(moved, t, d, depthHere) && depthHere > deepest) {
                    deepest = depthHere;
                    out = d;
                }
                return true;
            });
            // Ends the search once no triangle is penetrated by more than rounding noise. If that
            // happens in the first round, the offset is still zero and the length test below
            // returns false before dividing by it.
            if (!(deepest > 1e-6f)) break;
            offset += out * deepest;
        }
        const float length = glm::length(offset);
        if (!(length > 1e-6f)) return false;
        direction = offset / length;
        depth = length;
        return true;
    }
    if (a.kind == ShapeKind::Box) {
        if (b.kind == ShapeKind::Box)
            return narrowphase::ObbObbPenetration(BoxOf(a), BoxOf(b), direction, depth);
        // The routine gives the way out for the rounded shape, which is `b` here, so the direction
        // is turned round for the box.
        if (!narrowphase::SegmentObbPenetration(CoreOf(b), b.radius, BoxOf(a), direction, depth))
            return false;
        direction = -direction;
        return true;
    }
    if (b.kind == ShapeKind::Box)
        return narrowphase::SegmentObbPenetration(CoreOf(a), a.radius, BoxOf(b), direction, depth);
    return narrowphase::SegmentSegmentPenetration(CoreOf(a), a.radius, CoreOf(b), b.radius, direction, depth);
}

}  // namespace engine

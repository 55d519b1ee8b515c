// PhysicsWorld's queries: the broadphase finds the Bullet objects whose bounds the query touches,
// then each collider of those objects is tested exactly (engine/physics/shape_queries.h).
#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

namespace {

// Upper limit on a cast's length. A caller may pass an infinite maxDistance, and infinity times a
// zero direction component would turn the swept box into NaN.
constexpr float kLongestCast = 1e6f;

btVector3 Bt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}

// Appends the owner of each broadphase proxy that Bullet reports to a borrowed list. `out` must be
// set before the test runs, as process() does not check it.
struct AabbCollector : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

// Ray version of the collector above. Its base class also carries the inverse direction, signs and
// length that the tree walk reads, so GatherRay must fill those in before it calls rayTest.
struct RayCollector : btBroadphaseRayCallback {
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

bool BoundsTouch(const glm::vec3& aMin, const glm::vec3& aMax, const glm::vec3& bMin, const glm::vec3& bMax) {
    return aMin.x <= bMax.x && aMin.y <= bMax.y && aMin.z <= bMax.z && bMin.x <= aMax.x && bMin.y <= aMax.y &&
           bMin.z <= aMax.z;
}

bool Finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A unit direction and a usable length, or false for a cast that finds nothing.
bool CastDirection(const glm::vec3& direction, float maxDistance, glm::vec3& unit, float& length) {
    // Written as a negated comparison so that a NaN maxDistance is refused along with zero and
    // negative ones.
    if (!Finite(direction) || !(maxDistance > 0.0f)) return false;
    const float n = std::sqrt(glm::dot(direction, direction));
    if (!(n > 1e-12f)) return false;
    // Scaling to unit length makes hit distances world units whatever the length of the caller's
    // vector: (0, 3, 4) has n = 5 and becomes (0, 0.6, 0.8).
    unit = direction / n;
    length = std::min(maxDistance, kLongestCast);
    return true;
}

// Copies the first `count` records, so `found` must already be sorted. Elements of `hits` past
// `count` keep their old values.
void FillHits(const std::vector<PhysicsWorld::Impl::Found>& found, std::span<RaycastHit> hits, int count) {
    assert(count >= 0 && static_cast<std::size_t>(count) <= hits.size() && static_cast<std::size_t>(count) <= found.size());
    for (int i = 0; i < count; ++i) {
        const auto& f = found[static_cast<std::size_t>(i)];
        hits[static_cast<std::size_t>(i)] = RaycastHit{f.hit.point, f.hit.normal, f.hit.distance, f.collider};
    }
}

// Whether the box swept by the cast is barely larger than the region the cast can reach: casts
// along an axis, and casts no longer than the shape's smallest side. The broadphase then answers
// with a box test, cheaper per tree node than its ray walk and just as selective. Either way the
// candidates are only a superset that the exact tests below sort out.
bool SweptBoxIsTight(const QueryShape& q, const glm::vec3& dir, float length) {
    // Only exact zeros count: (0, 0, 1) gives 2 and passes, while a direction with a tiny x left
    // over from a rotation gives 1 and falls through to the length test.
    const int zeros = (dir.x == 0.0f) + (dir.y == 0.0f) + (dir.z == 0.0f);
    if (zeros >= 2) return true;
    const glm::vec3 size = q.aabbMax - q.aabbMin;
    // A box of 1 x 2 x 3 passes with a length of 0.5 but not with 1.5. A shape with a side of zero
    // size never passes here, since the length is above zero.
    return length <= std::min({size.x, size.y, size.z});
}

// Equal distances are ordered by id, so the result does not depend on the order in which the
// broadphase lists its objects.
bool Nearer(const PhysicsWorld::Impl::Found& a, const PhysicsWorld::Impl::Found& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.id < b.id;
}

}  // namespace

// Overwrites the shared `candidates` list, so a caller must finish with one gather before it
// starts another.
void PhysicsWorld::Impl::GatherAabb(const glm::vec3& min, const glm::vec3& max) {
    candidates.clear();
    AabbCollector collector;
    collector.out = &candidates;
    broadphase.aabbTest(Bt(min), Bt(max), collector);
}

// `from` and `to` are the path of the box's centre, and the extents are its corners relative to
// that centre. The two points must differ, because their difference is normalized.
void PhysicsWorld::Impl::GatherRay(const glm::vec3& from, const glm::vec3& to, const glm::vec3& extentMin,
                                   const glm::vec3& extentMax) {
    candidates.clear();
    RayCollector collector;
    collector.out = &candidates;
    btVector3 dir = Bt(to - from);
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
        // A zero component gets a huge inverse instead of a division by zero. The sign tells the
        // walk which side of a node's box the ray meets first: -0.5 gives an inverse of -2 and a
        // sign of 1.
        collector.m_rayDirectionInverse[i] = dir[i] == 0.0f ? btScalar(BT_LARGE_FLOAT) : 1.0f / dir[i];
        collector.m_signs[i] = collector.m_rayDirectionInverse[i] < 0.0f;
    }
    // The length of the segment, measured along the unit direction; it stops the walk from
    // accepting nodes beyond `to`.
    collector.m_lambda_max = dir.dot(Bt(to - from));
    broadphase.rayTest(Bt(from), Bt(to), collector, Bt(extentMin), Bt(extentMax));
}

void PhysicsWorld::Impl::PrepareRegion(const glm::vec3& min, const glm::vec3& max) {
    // Drops the earlier region first, so a box refused below leaves no region in use and queries
    // go back to searching the broadphase.
    regionEpoch = ~0ull;
    if (!Finite(min) || !Finite(max) || !(min.x <= max.x && min.y <= max.y && min.z <= max.z)) return;
    // A full sync rather than a masked one, because the queries that use the region later may ask
    // for any layers.
    if (autoSync) Sync();
    GatherAabb(min, max);
    // Copied out because the next gather overwrites `candidates`.
    regionCandidates.assign(candidates.begin(), candidates.end());
    regionMin = min;
    regionMax = max;
    // Read after the sync, which may itself change the broadphase; an epoch taken earlier could
    // make the new region stale at once.
    regionEpoch = broadphaseEpoch;
}

bool PhysicsWorld::Impl::GatherFromRegion(const glm::vec3& min, const glm::vec3& max) {
    if (regionEpoch != broadphaseEpoch) return false;
    // The box must lie wholly inside: on one axis, a region of 0..10 serves 2..5 but not 8..11,
    // which could touch objects the region never collected.
    if (!(regionMin.x <= min.x && regionMin.y <= min.y && regionMin.z <= min.z && max.x <= regionMax.x &&
          max.y <= regionMax.y && max.z <= regionMax.z))
        return false;
    // Copied rather than moved, so the region can serve further queries. The list may hold objects
    // far from this box, which the callers' bounds test drops.
    candidates.assign(regionCandidates.begin(), regionCandidates.end());
    return true;
}

bool PhysicsWorld::Impl::Queryable(const ColliderProxy& p, LayerMask mask) const {
    // The null test comes first because a free slot has no collider to ask for its layer. Triggers
    // are never query results.
    return p.collider && !p.trigger && p.placed && MaskHasLayer(mask, p.collider->gameObject()->Layer());
}

int PhysicsWorld::Impl::Overlap(const QueryShape& q, std::span<Collider*> results, LayerMask mask) {
    // Must come before the gather, which reads the bounds the sync updates. With autoSync off, the
    // query sees the poses of the last sync.
    if (autoSync) Sync(mask);
    if (!GatherFromRegion(q.aabbMin, q.aabbMax)) GatherAabb(q.aabbMin, q.aabbMax);
    found.clear();
    ForEachCandidateProxy([&](int index) {
        const ColliderProxy& p = proxies[static_cast<std::size_t>(index)];
        // A candidate body brings in all its children, even those far from the query, so each
        // proxy's own bounds are checked before the costlier exact test.
        if (!Queryable(p, mask) || !BoundsTouch(q.aabbMin, q.aabbMax, p.shape.aabbMin, p.shape.aabbMax))
            return;
        float distance = 0.0f;
        if (!ShapeOverlaps(q, p.shape, &distance) || p.collider->IsPendingDestroy()) return;
        found.push_back({distance, p.collider->Id(), p.collider, {}});
    });
    // Sorting everything before the cut means a short span receives the nearest colliders: with
    // five found and room for two, the first two in order are kept.
    std::sort(found.begin(), found.end(), Nearer);
    const int count = static_cast<int>(std::min(found.size(), results.size()));
    for (int i = 0; i < count; ++i)
        results[static_cast<std::size_t>(i)] = found[static_cast<std::size_t>(i)].collider;
    // The number written, not the number found; a result equal to the span's size may mean that
    // more colliders overlap.
    return count;
}

int PhysicsWorld::Impl::Cast(const QueryShape& q, const glm::vec3& direction, float maxDistance,
                             std::span<RaycastHit> hits, LayerMask mask) {
    glm::vec3 dir;
    float length;
    if (!CastDirection(direction, maxDistance, dir, length)) return 0;
    if (autoSync) Sync(mask);
    // The box around the start and end positions. On one axis, a shape at 0..1 moved by +5 sweeps
    // 0..6, and moved by -5 sweeps -5..1.
    const glm::vec3 sweptMin = glm::min(q.aabbMin, q.aabbMin + dir * length);
    const glm::vec3 sweptMax = glm::max(q.aabbMax, q.aabbMax + dir * length);
    if (!GatherFromRegion(sweptMin, sweptMax)) {
        if (SweptBoxIsTight(q, dir, length)) {
            GatherAabb(sweptMin, sweptMax);
        } else {
            // The ray walk moves a point, so the shape's box is split into its centre, which
            // travels, and half sizes, which widen the nodes it is tested against.
            const glm::vec3 center = (q.aabbMin + q.aabbMax) * 0.5f;
            const glm::vec3 extent = (q.aabbMax - q.aabbMin) * 0.5f;
            GatherRay(center, center + dir * length, -extent, extent);
        }
    }
    found.clear();
    ForEachCandidateProxy([&](int index) {
        const ColliderProxy& p = proxies[static_cast<std::size_t>(index)];
        if (!Queryable(p, mask) || !BoundsTouch(sweptMin, sweptMax, p.shape.aabbMin, p.shape.aabbMax)) return;
        narrowphase::CastHit hit;
        // Any outcome other than Hit is dropped, so `hit` is read only when the cast has reported
        // one.
        if (ShapeCast(q, dir, length, p.shape, hit) != narrowphase::CastOutcome::Hit) return;
        if (p.collider->IsPendingDestroy()) return;
        found.push_back({hit.distance, p.collider->Id(), p.collider, hit});
    });
    std::sort(found.begin(), found.end(), Nearer);
    const int count = static_cast<int>(std::min(found.size(), hits.size()));
    FillHits(found, hits, count);
    return count;
}

// ---- the public queries ----

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, LayerMask layerMask) {
    // A span of one element yields the nearest hit, because Cast sorts before it cuts. On a miss
    // nothing is written and `hit` keeps its old value.
    return RaycastAll(origin, direction, maxDistance, std::span<RaycastHit>(&hit, 1), layerMask) > 0;
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                             std::span<RaycastHit> hits, LayerMask layerMask) {
    if (!Finite(origin)) return 0;
    // A ray is cast as a sphere of radius zero, so it shares the sweep code. Cast itself checks
    // the direction and the distance.
    return _impl->Cast(SphereQuery(origin, 0.0f), direction, maxDistance, hits, layerMask);
}

bool PhysicsWorld::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction,
                              float maxDistance, RaycastHit& hit, LayerMask layerMask) {
    return SphereCastAll(origin, radius, direction, maxDistance, std::span<RaycastHit>(&hit, 1), layerMask) >
           0;
}

int PhysicsWorld::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                float maxDistance, std::span<RaycastHit> hits, LayerMask layerMask) {
    // The negated test refuses a NaN radius as well as a negative one; zero is allowed and acts
    // like a ray.
    if (!Finite(origin) || !(radius >= 0.0f)) return 0;
    return _impl->Cast(SphereQuery(origin, radius), direction, maxDistance, hits, layerMask);
}

bool PhysicsWorld::CapsuleCast(const glm::vec3& point1, const glm::vec3& point2, float radius,
                               const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                               LayerMask layerMask) {
    return CapsuleCastAll(point1, point2, radius, direction, maxDistance, std::span<RaycastHit>(&hit, 1),
                          layerMask) > 0;
}

int PhysicsWorld::CapsuleCastAll(const glm::vec3& point1, const glm::vec3& point2, float radius,
                                 const glm::vec3& direction, float maxDistance, std::span<RaycastHit> hits,
                                 LayerMask layerMask) {
    if (!Finite(point1) || !Finite(point2) || !(radius >= 0.0f)) return 0;
    return _impl->Cast(CapsuleQuery(point1, point2, radius), direction, maxDistance, hits, layerMask);
}

bool PhysicsWorld::BoxCast(const glm::vec3& center, const glm::vec3& halfExtents,
                           const glm::quat& orientation, const glm::vec3& direction, float maxDistance,
                           RaycastHit& hit, LayerMask layerMask) {
    return BoxCastAll(center, halfExtents, orientation, direction, maxDistance,
                      std::span<RaycastHit>(&hit, 1), layerMask) > 0;
}

int PhysicsWorld::BoxCastAll(const glm::vec3& center, const glm::vec3& halfExtents,
                             const glm::quat& orientation, const glm::vec3& direction, float maxDistance,
                             std::span<RaycastHit> hits, LayerMask layerMask) {
    if (!Finite(center) || !Finite(halfExtents)) return 0;
    return _impl->Cast(BoxQuery(center, halfExtents, orientation), direction, maxDistance, hits, layerMask);
}

int PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius, std::span<Collider*> results,
                                LayerMask layerMask) {
    if (!Finite(center) || !(radius >= 0.0f)) return 0;
    return _impl->Overlap(SphereQuery(center, radius), results, layerMask);
}

int PhysicsWorld::OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents,
                             const glm::quat& orientation, std::span<Collider*> results,
                             LayerMask layerMask) {
    if (!Finite(center) || !Finite(halfExtents)) return 0;
    return _impl->Overlap(BoxQuery(center, halfExtents, orientation), results, layerMask);
}

int PhysicsWorld::OverlapCapsule(const glm::vec3& point1, const glm::vec3& point2, float radius,
                                 std::span<Collider*> results, LayerMask layerMask) {
    if (!Finite(point1) || !Finite(point2) || !(radius >= 0.0f)) return 0;
    return _impl->Overlap(CapsuleQuery(point1, point2, radius), results, layerMask);
}

// Works only from the two colliders and the poses passed in: it neither syncs nor searches the
// world, and layers and trigger flags play no part.
bool PhysicsWorld::ComputePenetration(const Collider& a, const glm::vec3& positionA,
                                      const glm::quat& rotationA, const Collider& b,
                                      const glm::vec3& positionB, const glm::quat& rotationB,
                                      glm::vec3& direction, float& distance) {
    // The caller supplies only position and rotation, so the scale still comes from each
    // collider's own transform, or is 1 without one.
    auto scaleOf = [](const Collider& c) {
        const Transform* t = c.transform();
        return t ? t->LossyScale() : glm::vec3(1.0f);
    };
    WorldShape sa, sb;
    a.ComputeShape(positionA, glm::normalize(rotationA), scaleOf(a), sa);
    b.ComputeShape(positionB, glm::normalize(rotationB), scaleOf(b), sb);
    return ShapePenetration(sa, sb, direction, distance);
}

}  // namespace engine

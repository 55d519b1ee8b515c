// PhysicsWorld's trigger events: after each step, the pairs (trigger, collider) that overlap are
// compared with those of the step before; new pairs get OnTriggerEnter, ended ones OnTriggerExit.
// A collider that leaves the world (disabled, deactivated, destroyed) ends its pairs at once
// (PhysicsWorld::Impl::RemoveCollider).
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

bool SameKey(const TriggerPair& a, const TriggerPair& b) {
    return a.first == b.first && a.second == b.second;
}

}  // namespace

bool PhysicsWorld::Impl::PairAllowed(const ColliderProxy& a, const ColliderProxy& b) const {
    if (a.body < 0 && b.body < 0) return false;
    if (a.body >= 0 && a.body == b.body) return false;
    if (a.body >= 0 && !bodies[a.body].rigidbody->DetectCollisions()) return false;
    if (b.body >= 0 && !bodies[b.body].rigidbody->DetectCollisions()) return false;
    if (a.shape.kind == ShapeKind::Mesh && b.shape.kind == ShapeKind::Mesh) return false;
    return layers.Collides(a.collider->gameObject()->Layer(), b.collider->gameObject()->Layer());
}

void PhysicsWorld::Impl::DropTriggerPairs(ObjectId id, std::vector<TriggerPair>& removed) {
    auto keep = pairs.begin();
    for (auto it = pairs.begin(); it != pairs.end(); ++it) {
        if (it->first == id || it->second == id)
            removed.push_back(*it);
        else
            *keep++ = *it;
    }
    pairs.erase(keep, pairs.end());
}

void PhysicsWorld::Impl::RunTriggers() {
    nextPairs.clear();
    for (std::size_t i = 0; i < proxies.size(); ++i) {
        const ColliderProxy& t = proxies[i];
        if (!t.collider || !t.trigger || !t.placed) continue;
        const ObjectId tid = t.collider->Id();
        GatherAabb(t.shape.aabbMin, t.shape.aabbMax);
        ForEachCandidateProxy([&](int index) {
            if (static_cast<std::size_t>(index) == i) return;
            const ColliderProxy& o = proxies[static_cast<std::size_t>(index)];
            if (!o.collider || !o.placed) return;
            const ObjectId oid = o.collider->Id();
            // Two triggers: the pair is looked at once, from the lower id.
            if (o.trigger && oid < tid) return;
            if (!PairAllowed(t, o)) return;
            const bool overlap = t.shape.kind == ShapeKind::Mesh
                                     ? ShapeOverlaps(QueryOf(o.shape), t.shape, nullptr)
                                     : ShapeOverlaps(QueryOf(t.shape), o.shape, nullptr);
            if (!overlap) return;
            nextPairs.push_back({tid, oid, t.collider, o.collider, false});
        });
    }
    std::sort(nextPairs.begin(), nextPairs.end());
    nextPairs.erase(std::unique(nextPairs.begin(), nextPairs.end(), SameKey), nextPairs.end());

    // Compare with the pairs of the last step (both sorted).
    events.clear();
    std::size_t i = 0, j = 0;
    while (i < pairs.size() || j < nextPairs.size()) {
        if (j == nextPairs.size() || (i < pairs.size() && pairs[i] < nextPairs[j])) {
            const TriggerPair& gone = pairs[i++];
            if (gone.entered) events.push_back({gone.a, gone.b, gone.first, gone.second, false});
        } else if (i == pairs.size() || nextPairs[j] < pairs[i]) {
            const TriggerPair& fresh = nextPairs[j++];
            events.push_back({fresh.a, fresh.b, fresh.first, fresh.second, true});
        } else {
            nextPairs[j++].entered = pairs[i++].entered;
        }
    }
    pairs.swap(nextPairs);
    if (events.empty()) return;

    // Callbacks may disable, destroy or move colliders: every send checks that both sides still
    // exist, and an enter is sent only while its pair is still current.
    for (const TriggerEvent& e : events) {
        if (e.enter) continue;
        if (e.a && e.b) e.a->gameObject()->SendTriggerExit(e.b.Get());
        if (e.a && e.b) e.b->gameObject()->SendTriggerExit(e.a.Get());
    }
    auto current = [&](const TriggerEvent& e) -> TriggerPair* {
        TriggerPair key;
        key.first = e.first;
        key.second = e.second;
        auto it = std::lower_bound(pairs.begin(), pairs.end(), key);
        return it != pairs.end() && SameKey(*it, key) ? &*it : nullptr;
    };
    for (const TriggerEvent& e : events) {
        if (!e.enter) continue;
        TriggerPair* pair = current(e);
        if (!pair || pair->entered) continue;
        pair->entered = true;
        if (e.a && e.b) e.a->gameObject()->SendTriggerEnter(e.b.Get());
        if (current(e) && e.a && e.b) e.b->gameObject()->SendTriggerEnter(e.a.Get());
    }
}

}  // namespace engine

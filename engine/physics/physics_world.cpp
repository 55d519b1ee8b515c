/*
 * Keeps one Bullet simulation per scene in step with the scene's transforms, colliders,
 * rigidbodies and joints. Components register into arrays of records whose slots are reused, and
 * the records refer to one another by slot. A moved transform queues its watch tag; a sync turns
 * that queue into new poses, shapes and bounds. A step applies move targets, syncs, builds waiting
 * joints, simulates if there is a dynamic body, writes the results to the transforms, syncs again
 * and runs the triggers. Changes to a body's compound mark it dirty, and RefreshBody then settles
 * its world membership and bounds.
 */
#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/triangle_mesh.h"

namespace engine {

namespace {

// The physics step runs among the FixedStep hooks in this order (lower first).
constexpr int kPhysicsStepOrder = 0;

btVector3 Bt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
// Bullet takes a quaternion as x, y, z, w, while glm's constructor takes w first; WriteBack does
// the reverse reordering.
btQuaternion Bt(const glm::quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}

btTransform ShapePose(const WorldShape& s) {
    return btTransform(Bt(s.rotation), Bt(s.center));
}

// The dot product is taken by absolute value because q and -q are the same rotation. It equals the
// cosine of half the angle between the two, so 1 - 1e-6 lets through about 0.0028 radians;
// positions may differ by 1e-6 units.
bool SameTransform(const btTransform& a, const btTransform& b) {
    constexpr float kEpsilon = 1e-6f;
    if ((a.getOrigin() - b.getOrigin()).length2() > kEpsilon * kEpsilon) return false;
    return std::fabs(a.getRotation().dot(b.getRotation())) >= 1.0f - kEpsilon;
}

// Bullet keeps (1 - damping)^dt of the velocity each step; a drag d removes d x dt of it per step.
float DampingFor(float drag) {
    // With drag 1 and a step of 0.02, keep is 0.98 and the result is 1 - 0.98^50, about 0.636;
    // Bullet's (1 - 0.636)^0.02 then gives back 0.98 per step. A drag of 50 or more at that step
    // clamps to full damping. The floor on the step keeps 1 / step finite, and the result fits the
    // step length in force when it is computed.
    const float step = std::max(Time::FixedDeltaTime(), 1e-4f);
    const float keep = std::clamp(1.0f - std::max(drag, 0.0f) * step, 0.0f, 1.0f);
    return std::clamp(1.0f - std::pow(keep, 1.0f / step), 0.0f, 1.0f);
}

// Counts the ancestors, so a root has depth 0. The transform must not be null, since its parent is
// read before the first check.
int Depth(const Transform* t) {
    int depth = 0;
    for (t = t->Parent(); t; t = t->Parent()) ++depth;
    return depth;
}

// Expects a unit vector. If |x| is below 0.7, +x is far enough from parallel to cross with;
// otherwise |y| is at most about 0.71, so +y is. This keeps the cross product well away from zero
// length before it is normalised: (1, 0, 0) is crossed with +y and gives (0, 0, 1).
glm::vec3 Perpendicular(const glm::vec3& v) {
    const glm::vec3 other = std::fabs(v.x) < 0.7f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::normalize(glm::cross(v, other));
}

// ---- the scene → world registry ----

struct WorldEntry {
    // The engine stays null and the hook 0 for a world that no engine loop drives; such a world
    // advances when its owner calls Step.
    std::unique_ptr<PhysicsWorld> world;
    Engine* engine = nullptr;
    HookId hook = 0;
};

std::unordered_map<const Scene*, WorldEntry>& Registry() {
    // Never destroyed: scenes alive at exit may still unregister their colliders.
    static auto* registry = new std::unordered_map<const Scene*, WorldEntry>();
    return *registry;
}

// `fromHook` means the hook is already being dropped by the engine, so it must not be removed a
// second time. Releasing a scene without a world does nothing.
void ReleaseEntry(const Scene& scene, bool fromHook) {
    auto& registry = Registry();
    auto it = registry.find(&scene);
    if (it == registry.end()) return;
    // The entry leaves the map before anything is torn down, so a call that comes back during the
    // teardown finds no entry and returns, instead of destroying the world twice.
    WorldEntry entry = std::move(it->second);
    registry.erase(it);
    // Removing the hook destroys its guard, which calls back here and finds nothing.
    if (!fromHook && entry.engine && entry.hook) entry.engine->RemoveHook(entry.hook);
    entry.world.reset();
}

// Lives inside the step hook: when the engine drops its hooks (it is being destroyed), the world of
// its scene goes too.
struct HookGuard {
    explicit HookGuard(const Scene* s) : scene(s) {}
    // A copy of the guard would release the world as soon as the first copy died, so copying is
    // forbidden and the hook's closure shares one guard through a shared_ptr.
    HookGuard(const HookGuard&) = delete;
    HookGuard& operator=(const HookGuard&) = delete;
    ~HookGuard() { ReleaseEntry(*scene, true); }
    const Scene* scene;
};

// Returns a new shape that the caller must delete, or null for a mesh without a tree. `dims`
// receives the sizes the shape was built from, with a number for the kind in w (0 box, 1 sphere, 2
// capsule, 3 mesh); EnsureBulletShape builds the same vector to decide whether the shape can stay,
// so the two layouts must change together.
btCollisionShape* MakeBulletShape(const WorldShape& s, glm::vec4& dims) {
    switch (s.kind) {
        case ShapeKind::Box: {
            dims = glm::vec4(s.halfExtents, 0.0f);
            auto* box = new btBoxShape(Bt(s.halfExtents));
            const float smallest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
            // The margin is capped at half the smallest half extent so that it fits inside thin
            // boxes: a half extent of 0.02 gets a margin of 0.01, one of 1 gets 0.04.
            box->setMargin(std::min(0.04f, smallest * 0.5f));
            return box;
        }
        case ShapeKind::Sphere:
            dims = glm::vec4(s.radius, 0.0f, 0.0f, 1.0f);
            return new btSphereShape(s.radius);
        case ShapeKind::Capsule: {
            const float half = 0.5f * glm::length(s.p1 - s.p0);
            dims = glm::vec4(s.radius, half, float(s.axis), 2.0f);
            // A capsule whose segment has no length becomes a sphere, yet `dims` keeps the
            // capsule's number so that the later comparison still matches. Bullet's capsule height
            // runs between the cap centres, hence 2 x half without the radius.
            if (!(half > 0.0f)) return new btSphereShape(s.radius);
            if (s.axis == 0) return new btCapsuleShapeX(s.radius, 2.0f * half);
            if (s.axis == 2) return new btCapsuleShapeZ(s.radius, 2.0f * half);
            return new btCapsuleShape(s.radius, 2.0f * half);
        }
        case ShapeKind::Mesh:
            dims = glm::vec4(s.meshScale, 3.0f);
            if (!s.mesh || !s.mesh->Tree()) return nullptr;
            // The scaled shape refers to the mesh's tree rather than copying it, so the tree has
            // to outlive this shape. Colliders with different scales can thus share one tree.
            return new btScaledBvhTriangleMeshShape(s.mesh->Tree(), Bt(s.meshScale));
    }
    return nullptr;
}

}  // namespace

// ======================================= PhysicsWorld ========================================

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>(*this)) {}
PhysicsWorld::~PhysicsWorld() = default;

// Finds the scene's world or creates it on first use. The reference stays good until the world is
// released, because the registry holds worlds by pointer and moving an entry does not move its
// world.
PhysicsWorld& PhysicsWorld::Of(Scene& scene) {
    auto& registry = Registry();
    auto it = registry.find(&scene);
    if (it != registry.end()) return *it->second.world;
    WorldEntry entry;
    entry.world = std::make_unique<PhysicsWorld>();
    PhysicsWorld& world = *entry.world;
    Engine* engine = Engine::Current();
    // A step hook is added just when the scene belongs to the current engine. The closure holds
    // the guard, so the world goes when the hook goes, and it looks the world up by scene at each
    // step instead of keeping a pointer to it.
    if (engine && scene.Manager() == &engine->Scenes()) {
        auto guard = std::make_shared<HookGuard>(&scene);
        const Scene* key = &scene;
        entry.engine = engine;
        entry.hook = engine->AddHook(
            LoopPhase::FixedStep,
            [guard, key]() {
                if (PhysicsWorld* w = PhysicsWorld::Find(*key)) w->Step(Time::FixedDeltaTime());
            },
            kPhysicsStepOrder);
    }
    registry.emplace(&scene, std::move(entry));
    return world;
}

// Unlike Of, this does not create a world: a scene that has none gives null.
PhysicsWorld* PhysicsWorld::Find(const Scene& scene) {
    auto& registry = Registry();
    auto it = registry.find(&scene);
    return it != registry.end() ? it->second.world.get() : nullptr;
}

void PhysicsWorld::Release(const Scene& scene) {
    ReleaseEntry(scene, false);
}

std::size_t PhysicsWorld::WorldCount() {
    return Registry().size();
}

glm::vec3 PhysicsWorld::Gravity() const {
    return _impl->gravity;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    // The own copy is what ApplyBodySettings hands to a body whose settings change; Bullet's copy
    // serves the bodies that follow the world's gravity.
    _impl->gravity = gravity;
    _impl->world.setGravity(Bt(gravity));
}

LayerCollisionMatrix& PhysicsWorld::Layers() {
    return _impl->layers;
}
const LayerCollisionMatrix& PhysicsWorld::Layers() const {
    return _impl->layers;
}
bool PhysicsWorld::AutoSyncTransforms() const {
    return _impl->autoSync;
}
void PhysicsWorld::SetAutoSyncTransforms(bool autoSync) {
    _impl->autoSync = autoSync;
}

void PhysicsWorld::Step(float seconds) {
    _impl->Step(seconds);
}
void PhysicsWorld::SyncTransforms() {
    _impl->Sync();
}
void PhysicsWorld::PrepareRegion(const glm::vec3& min, const glm::vec3& max) {
    _impl->PrepareRegion(min, max);
}

// Counts registered colliders, including those that have no geometry and so no place in the Bullet
// world.
std::size_t PhysicsWorld::ColliderCount() const {
    return _impl->liveProxies;
}
std::size_t PhysicsWorld::BodyCount() const {
    return _impl->liveBodies;
}
// Counts the joints that hold a constraint right now, so a joint that has just been enabled is
// counted from the step that builds it.
std::size_t PhysicsWorld::JointCount() const {
    std::size_t built = 0;
    for (const JointRecord& j : _impl->joints)
        if (j.constraint) ++built;
    return built;
}

// ========================================== Impl ============================================

bool PhysicsWorld::Impl::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                             btBroadphaseProxy* b) const {
    const auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
    const auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
    // The two user indices tell the kinds of object apart. A collider with an object of its own
    // carries its proxy slot and -1; a body carries -1 and its body slot. Place and AddBody set
    // them, and the lookups below rely on one of the two being valid.
    const int pa = oa->getUserIndex(), pb = ob->getUserIndex();
    // Own objects that move with a body are triggers or meshes left out of a dynamic body.
    if (pa >= 0 && (impl->proxies[pa].trigger || impl->proxies[pa].body >= 0)) return false;
    if (pb >= 0 && (impl->proxies[pb].trigger || impl->proxies[pb].body >= 0)) return false;
    const int ba = oa->getUserIndex2(), bb = ob->getUserIndex2();
    if (ba < 0 && bb < 0) return false;
    if (ba == bb) return false;
    const BodyRecord* A = ba >= 0 ? &impl->bodies[ba] : nullptr;
    const BodyRecord* B = bb >= 0 ? &impl->bodies[bb] : nullptr;
    // Without a dynamic body in the pair there is nothing to push, so kinematic and static objects
    // make no contacts among themselves.
    if (!(A && A->dynamic) && !(B && B->dynamic)) return false;
    if ((A && !A->rigidbody->DetectCollisions()) || (B && !B->rigidbody->DetectCollisions())) return false;
    // A body's compound is one broadphase object, so the layer of the rigidbody's own object
    // decides for all the colliders in it. The layers of child colliders have no say in contacts
    // here.
    const int la =
        A ? A->rigidbody->gameObject()->Layer() : impl->proxies[pa].collider->gameObject()->Layer();
    const int lb =
        B ? B->rigidbody->gameObject()->Layer() : impl->proxies[pb].collider->gameObject()->Layer();
    return impl->layers.Collides(la, lb);
}

PhysicsWorld::Impl::Impl(PhysicsWorld& o)
    : owner(o), dispatcher(&configuration), world(&dispatcher, &broadphase, &solver, &configuration) {
    // The filter reads the proxies, bodies and layers through this pointer, so it is set before
    // the filter is handed to the pair cache.
    pairFilter.impl = this;
    world.getPairCache()->setOverlapFilterCallback(&pairFilter);
    world.setGravity(Bt(gravity));
    // Bullet then skips the bounds of inactive objects in a step. Objects moved through their
    // transforms get their bounds from updateSingleAabb during Refresh and RefreshBody.
    world.setForceUpdateAllAabbs(false);
    UpdateBroadphaseMode();
    candidates.reserve(256);
    regionCandidates.reserve(256);
    found.reserve(64);
}

PhysicsWorld::Impl::~Impl() {
    // Components and transforms can outlive the world, so each link back to it is cleared on the
    // way down; otherwise a later change or removal would call into freed memory.
    for (TransformWatch& w : watches)
        if (w.transform) w.transform->SetWatcher(nullptr, -1);
    // Constraints go first because they refer to the bodies deleted further down.
    for (JointRecord& j : joints) {
        DestroyConstraint(j);
        if (j.joint) {
            j.joint->_world = nullptr;
            j.joint->_joint = -1;
        }
    }
    for (ColliderProxy& p : proxies) {
        if (!p.collider) continue;
        if (p.object) {
            world.removeCollisionObject(p.object);
            delete p.object;
        }
        p.collider->_world = nullptr;
        p.collider->_proxy = -1;
    }
    for (BodyRecord& b : bodies) {
        if (!b.rigidbody) continue;
        if (b.inWorld) world.removeRigidBody(b.body);
        delete b.body;
        delete b.compound;
        b.rigidbody->_world = nullptr;
        b.rigidbody->_body = -1;
    }
    // The shapes go last, after the collision objects and compounds that point at them.
    for (ColliderProxy& p : proxies) delete p.bulletShape;
}

// The pose comes from the transform, not from Bullet. The body's origin is the transform's
// position, and scale is left out because the collider shapes already contain it.
btTransform PhysicsWorld::Impl::BodyPose(const BodyRecord& b) const {
    const Transform* t = b.rigidbody->transform();
    return btTransform(Bt(t->Rotation()), Bt(t->Position()));
}

// Searches from the collider's own object upwards. A Rigidbody that is not registered in this
// world is passed over and the search goes on above it; -1 means the collider is static.
int PhysicsWorld::Impl::NearestBody(const Collider& c) const {
    for (const Transform* t = c.transform(); t; t = t->Parent()) {
        const Rigidbody* rb = t->gameObject()->GetComponent<Rigidbody>();
        if (rb && rb->_world == &owner && rb->_body >= 0) return rb->_body;
    }
    return -1;
}

// ---- colliders ----

void PhysicsWorld::Impl::AddCollider(Collider& c) {
    if (c._world) return;
    int slot;
    if (!freeProxies.empty()) {
        slot = freeProxies.back();
        freeProxies.pop_back();
    } else {
        slot = static_cast<int>(proxies.size());
        proxies.emplace_back();
        freeProxies.reserve(proxies.size());  // so that removing one later allocates nothing
    }
    // The reference is taken after the array may have grown. Adding a collider can move all the
    // records, so a proxy reference must not be held across this method.
    ColliderProxy& p = proxies[slot];
    p = ColliderProxy{};
    p.collider = &c;
    p.trigger = c.IsTrigger();
    c._world = &owner;
    c._proxy = slot;
    ++liveProxies;
    const LayerMask layer = LayerBit(c.gameObject()->Layer());
    // The sync entry has to exist before Refresh, which stores the current pose key in it.
    p.sync = AddSync(colliderSync, c.transform(), slot, layer);
    p.body = NearestBody(c);
    if (p.body >= 0) {
        bodies[p.body].attached.push_back(slot);
        // The body must also be brought up to date by a masked sync that asks for this collider's
        // layer, so the layer is added to the body's mask.
        bodySync[static_cast<std::size_t>(bodies[p.body].sync)].layers |= layer;
    }
    Refresh(p);
    if (p.body >= 0) RefreshBody(p.body);
}

// Detaches the collider completely before it sends any event. An exit handler may therefore add or
// remove colliders, and it finds this one already gone.
void PhysicsWorld::Impl::RemoveCollider(Collider& c, bool notify) {
    if (c._world != &owner || c._proxy < 0) return;
    const int slot = c._proxy;
    // The pairs it leaves, in a buffer kept between removals (a nested removal from an exit
    // handler finds it taken and uses one of its own).
    std::vector<TriggerPair> removed;
    removed.swap(removedPairs);
    removed.clear();
    // Returns the buffer on every way out of the method. Whichever of the two buffers has the
    // larger capacity is kept, since a nested removal may have left one of its own there.
    struct GiveBack {
        std::vector<TriggerPair>& buffer;
        std::vector<TriggerPair>& kept;
        ~GiveBack() {
            buffer.clear();
            if (buffer.capacity() > kept.capacity()) kept.swap(buffer);
        }
    } giveBack{removed, removedPairs};
    DropTriggerPairs(c.Id(), removed);
    // Must come before the record is reset: Unplace needs the body slot and the child index to
    // find the shape in its compound. Only after that may the shape be deleted.
    Unplace(slot);
    ColliderProxy& p = proxies[slot];
    if (p.body >= 0) {
        BodyRecord& b = bodies[p.body];
        b.attached.erase(std::remove(b.attached.begin(), b.attached.end(), slot), b.attached.end());
        RefreshBody(p.body);
    }
    delete p.bulletShape;
    RemoveSync(colliderSync, p.sync, false);
    p = ColliderProxy{};
    freeProxies.push_back(slot);
    --liveProxies;
    c._world = nullptr;
    c._proxy = -1;
    if (!notify) return;
    for (const TriggerPair& pair : removed) {
        // A pair that has not been reported as entered gets no exit. Both handles are tested again
        // before the second message because the first handler may have destroyed either collider.
        if (!pair.entered) continue;
        const Handle<Collider> a = pair.a, b = pair.b;
        if (a && b) a->gameObject()->SendTriggerExit(b.Get());
        if (a && b) b->gameObject()->SendTriggerExit(a.Get());
    }
}

void PhysicsWorld::Impl::ColliderChanged(Collider& c) {
    if (c._world != &owner) return;
    ColliderProxy& p = proxies[c._proxy];
    Refresh(p);
    if (p.body >= 0) RefreshBody(p.body);
}

void PhysicsWorld::Impl::EnsureBulletShape(ColliderProxy& p) {
    glm::vec4 dims;
    if (p.bulletShape) {
        // Same sizes: keep the shape.
        glm::vec4 wanted(0.0f);
        // The same layout as the one MakeBulletShape records, including the number of the kind in
        // w.
        switch (p.shape.kind) {
            case ShapeKind::Box:
                wanted = glm::vec4(p.shape.halfExtents, 0.0f);
                break;
            case ShapeKind::Sphere:
                wanted = glm::vec4(p.shape.radius, 0.0f, 0.0f, 1.0f);
                break;
            case ShapeKind::Capsule:
                wanted = glm::vec4(p.shape.radius, 0.5f * glm::length(p.shape.p1 - p.shape.p0),
                                   float(p.shape.axis), 2.0f);
                break;
            case ShapeKind::Mesh:
                wanted = glm::vec4(p.shape.meshScale, 3.0f);
                break;
        }
        // Dimensions recomputed from a rotated pose differ by rounding: rebuilding the shape for
        // that would allocate every step for every turning body.
        const glm::vec4 diff = glm::abs(wanted - p.bulletDims);
        // The tolerance is relative for sizes above 1 and absolute below: a half extent of 50 may
        // drift by 0.005, one of 0.5 by 0.0001. The kind in w is compared exactly.
        const glm::vec4 tolerance = 1e-4f * glm::max(glm::abs(wanted), glm::vec4(1.0f));
        const bool same = diff.x <= tolerance.x && diff.y <= tolerance.y && diff.z <= tolerance.z &&
                          wanted.w == p.bulletDims.w;
        if (same && p.bulletMesh == p.shape.mesh) return;
    }
    // The slot is worked out from the address, so `p` must be the element in `proxies` and not a
    // copy.
    const int slot = static_cast<int>(&p - proxies.data());
    // A placed shape is still referenced by an object or a compound, so it is taken out before it
    // is deleted and put back afterwards. If the new shape is null, Place does nothing and the
    // collider stays out of the world.
    const bool wasPlaced = p.placed;
    if (wasPlaced) Unplace(slot);
    delete p.bulletShape;
    p.bulletShape = MakeBulletShape(p.shape, dims);
    p.bulletDims = dims;
    p.bulletMesh = p.shape.mesh;
    if (wasPlaced) Place(slot);
}

// Recomputes the world shape from the transform and carries it to where the collider lives: not
// placed yet, an object of its own, or a child of a body's compound. In the last case the body may
// be left dirty, and its bounds are settled by the RefreshBody or Sync that follows.
void PhysicsWorld::Impl::Refresh(ColliderProxy& p) {
    ++broadphaseEpoch;
    const Transform* t = p.collider->transform();
    p.collider->ComputeShape(t->Position(), t->Rotation(), t->LossyScale(), p.shape);
    // Storing the key marks this pose as taken, so the next sync does not refresh the collider
    // again for the same move.
    colliderSync[static_cast<std::size_t>(p.sync)].key = PoseKey(t);
    EnsureBulletShape(p);
    const int slot = static_cast<int>(&p - proxies.data());
    if (!p.placed) {
        if (p.bulletShape) Place(slot);
        return;
    }
    if (p.object) {
        p.object->setWorldTransform(ShapePose(p.shape));
        world.updateSingleAabb(p.object);
        return;
    }
    BodyRecord& b = bodies[p.body];
    // A child is stored relative to its body. When body and collider move together, say both by 5
    // along x, the relative pose is unchanged and the compound is left alone; a real change just
    // marks it, so that several children share one recalculation of the bounds.
    const btTransform local = BodyPose(b).inverse() * ShapePose(p.shape);
    if (!SameTransform(local, b.compound->getChildTransform(p.child))) {
        b.compound->updateChildTransform(p.child, local, false);
        MarkBodyDirty(b, true);
    }
}

void PhysicsWorld::Impl::Place(int slot) {
    ++broadphaseEpoch;
    ColliderProxy& p = proxies[slot];
    if (p.placed || !p.bulletShape) return;
    const bool onDynamic = p.body >= 0 && bodies[p.body].dynamic;
    // Triggers, colliders without a body, and meshes on a dynamic body get an object of their own;
    // the rest become children of the body's compound. The choice depends on `dynamic`, so a
    // change of that flag has to place the body's colliders anew.
    const bool own = p.trigger || p.body < 0 || (p.shape.kind == ShapeKind::Mesh && onDynamic);
    if (own) {
        if (p.body >= 0 && !p.trigger && !p.warnedMeshOnDynamic) {
            p.warnedMeshOnDynamic = true;
            Log::Warning("MeshCollider on '" + p.collider->gameObject()->Name() +
                         "': a mesh takes no part in the simulation of a dynamic body");
        }
        auto* object = new btCollisionObject();
        object->setCollisionShape(p.bulletShape);
        object->setWorldTransform(ShapePose(p.shape));
        object->setUserIndex(slot);
        object->setUserIndex2(-1);
        object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                  (p.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        // Never simulated: Bullet leaves its bounds alone, the sync keeps them.
        object->setActivationState(ISLAND_SLEEPING);
        world.addCollisionObject(object, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        p.object = object;
    } else {
        BodyRecord& b = bodies[p.body];
        b.compound->addChildShape(BodyPose(b).inverse() * ShapePose(p.shape), p.bulletShape);
        // `children` mirrors the order of the compound's children, so the index of the shape just
        // added is the list's size before the push.
        p.child = static_cast<int>(b.children.size());
        b.children.push_back(slot);
        MarkBodyDirty(b, true);
        UpdateBodyMass(b);
    }
    p.placed = true;
}

void PhysicsWorld::Impl::Unplace(int slot) {
    ++broadphaseEpoch;
    ColliderProxy& p = proxies[slot];
    if (!p.placed) return;
    p.placed = false;
    if (p.object) {
        world.removeCollisionObject(p.object);
        delete p.object;
        p.object = nullptr;
        return;
    }
    BodyRecord& b = bodies[p.body];
    const int i = p.child;
    // Bullet fills the gap with the last child, and the list copies that move. With children 4, 7,
    // 9, removing index 0 leaves 9, 7, and proxy 9 now has child index 0.
    b.compound->removeChildShapeByIndex(i);
    const int last = b.children.back();
    b.children[i] = last;
    proxies[last].child = i;
    b.children.pop_back();
    // Cleared after the swap: when the removed child was itself the last one, the swap has just
    // written the old index into this same proxy.
    p.child = -1;
    MarkBodyDirty(b, true);
    UpdateBodyMass(b);
}

// ---- bodies ----

void PhysicsWorld::Impl::UpdateBodyMass(BodyRecord& b) {
    // A kinematic body, or one with no shapes, gets mass 0, which Bullet treats as immovable. The
    // compound's bounds are recomputed first because Bullet derives a compound's inertia from
    // them.
    if (b.dynamic && !b.children.empty()) {
        b.compound->recalculateLocalAabb();
        btVector3 inertia(0.0f, 0.0f, 0.0f);
        const float mass = b.rigidbody->Mass();
        b.compound->calculateLocalInertia(mass, inertia);
        b.body->setMassProps(mass, inertia);
    } else {
        b.body->setMassProps(0.0f, btVector3(0.0f, 0.0f, 0.0f));
    }
    b.body->updateInertiaTensor();
}

void PhysicsWorld::Impl::UpdateBodyInWorld(BodyRecord& b) {
    // A body is in the Bullet world just while its compound has a shape. The local bounds are made
    // current before adding, since the broadphase entry is created from them.
    if (!b.inWorld && !b.children.empty()) {
        b.compound->recalculateLocalAabb();
        b.compoundDirty = false;
        world.addRigidBody(b.body, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
        if (!b.dynamic || !b.rigidbody->UseGravity()) b.body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
        b.inWorld = true;
        MarkBodyDirty(b, false);
        // Joints that were waiting for this body to enter the world can now be built.
        jointsDirty = true;
    } else if (b.inWorld && b.children.empty()) {
        // A constraint must not keep acting on a body that has left the world. The joint records
        // keep their frames, so the joints come back with the same relative placement.
        DestroyConstraintsOf(b.body);
        world.removeRigidBody(b.body);
        b.inWorld = false;
    }
}

// Puts a body's compound, world membership and bounds in order after its colliders changed.
void PhysicsWorld::Impl::RefreshBody(int slot) {
    ++broadphaseEpoch;
    BodyRecord& b = bodies[slot];
    // Membership comes first, as adding the body already recomputes the compound. Then the local
    // bounds, then the world bounds, which are derived from them. The flags are cleared here but
    // the slot may stay in `dirtyBodies`; a sync skips it when it finds it clean.
    UpdateBodyInWorld(b);
    if (b.compoundDirty) {
        b.compound->recalculateLocalAabb();
        b.compoundDirty = false;
    }
    if (b.aabbDirty && b.inWorld) world.updateSingleAabb(b.body);
    b.aabbDirty = false;
}

void PhysicsWorld::Impl::ApplyBodySettings(BodyRecord& b) {
    ++broadphaseEpoch;
    Rigidbody& rb = *b.rigidbody;
    const bool dynamic = !rb.IsKinematic();
    const bool wasDynamic = b.dynamic;
    // The first dynamic body makes the broadphase pair objects as they move: everything a masked
    // sync left behind catches up first, as it would have at those queries.
    if (dynamic && !wasDynamic && dynamicBodies == 0 && partlySynced) Sync();
    // The body is taken out while its flags and mass change and is added again by RefreshBody at
    // the end. That drops its old pairs and puts them to the filter anew, so a change of
    // DetectCollisions or of the kinematic state takes effect.
    if (b.inWorld) {
        DestroyConstraintsOf(b.body);
        world.removeRigidBody(b.body);
        b.inWorld = false;
    }
    // The velocity is saved in the component before it is zeroed below, and handed back when the
    // body turns dynamic again.
    if (wasDynamic && !dynamic) {
        rb._velocity = glm::vec3(b.body->getLinearVelocity().x(), b.body->getLinearVelocity().y(),
                                 b.body->getLinearVelocity().z());
        rb._angularVelocity = glm::vec3(b.body->getAngularVelocity().x(), b.body->getAngularVelocity().y(),
                                        b.body->getAngularVelocity().z());
    }

    int flags = b.body->getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (!dynamic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (!rb.DetectCollisions()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    b.body->setCollisionFlags(flags);
    // A kinematic body is kept from sleeping. The state has to be forced on the way back, because
    // Bullet's plain setter refuses to leave DISABLE_DEACTIVATION.
    if (dynamic) {
        b.body->forceActivationState(ACTIVE_TAG);
        b.body->setDeactivationTime(0.0f);
    } else {
        b.body->forceActivationState(DISABLE_DEACTIVATION);
    }
    // The flag keeps Bullet from handing the world's gravity to this body later, for instance when
    // SetGravity is called; the body's own value is zeroed as well.
    int bodyFlags = b.body->getFlags();
    if (dynamic && rb.UseGravity()) {
        b.body->setFlags(bodyFlags & ~BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(Bt(gravity));
    } else {
        b.body->setFlags(bodyFlags | BT_DISABLE_WORLD_GRAVITY);
        b.body->setGravity(btVector3(0.0f, 0.0f, 0.0f));
    }
    b.body->setDamping(DampingFor(rb.Drag()), DampingFor(rb.AngularDrag()));
    const RigidbodyConstraints c = rb.Constraints();
    // A factor of 0 cancels motion along or about a world axis: FreezePositionY alone gives a
    // linear factor of (1, 0, 1).
    auto free = [&](RigidbodyConstraints axis) { return HasConstraint(c, axis) ? 0.0f : 1.0f; };
    b.body->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                      free(RigidbodyConstraints::FreezePositionY),
                                      free(RigidbodyConstraints::FreezePositionZ)));
    b.body->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                       free(RigidbodyConstraints::FreezeRotationY),
                                       free(RigidbodyConstraints::FreezeRotationZ)));
    if (dynamic && !wasDynamic) {
        b.body->setLinearVelocity(Bt(rb._velocity));
        b.body->setAngularVelocity(Bt(rb._angularVelocity));
    } else if (!dynamic) {
        b.body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
        b.body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    }

    if (dynamic != wasDynamic) {
        // The count and the broadphase mode change before the body is added back, and `b.dynamic`
        // before Place reads it. Unplace goes by where a shape actually is, so it still works
        // after the flag has changed.
        dynamicBodies += dynamic ? 1 : -1;
        UpdateBroadphaseMode();
        b.dynamic = dynamic;
        writeOrderDirty = true;
        // Meshes move between the compound and objects of their own.
        for (int p : b.attached) Unplace(p);
        for (int p : b.attached) Place(p);
    }
    // Bullet sorts a body into static or moving when it is added, and zero mass marks it static,
    // so the mass is set before RefreshBody adds it.
    UpdateBodyMass(b);
    const int slot = static_cast<int>(&b - bodies.data());
    RefreshBody(slot);
    jointsDirty = true;
}

void PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    ++broadphaseEpoch;
    if (rb._world) return;
    int slot;
    if (!freeBodies.empty()) {
        slot = freeBodies.back();
        freeBodies.pop_back();
    } else {
        slot = static_cast<int>(bodies.size());
        bodies.emplace_back();
        freeBodies.reserve(bodies.size());
    }
    {
        BodyRecord& b = bodies[slot];
        ResetBodyRecord(b);
        b.rigidbody = &rb;
        b.compound = new btCompoundShape(false);
        // The body starts with no mass and no motion state. ApplyBodySettings and the colliders
        // supply the mass, and poses are copied by Sync and WriteBack.
        btRigidBody::btRigidBodyConstructionInfo info(0.0f, nullptr, b.compound);
        b.body = new btRigidBody(info);
        b.body->setUserIndex(-1);
        b.body->setUserIndex2(slot);
        const btTransform pose = BodyPose(b);
        // Both poses are set, so the first step does not read the distance from the world's origin
        // as motion.
        b.body->setWorldTransform(pose);
        b.body->setInterpolationWorldTransform(pose);
        // The mask starts empty and fills up as colliders are attached.
        b.sync = AddSync(bodySync, rb.transform(), slot, 0);
        b.depth = Depth(rb.transform());
    }
    // Set before the colliders are searched, because NearestBody accepts just those bodies that
    // carry this world and a slot.
    rb._world = &owner;
    rb._body = slot;
    ++liveBodies;
    writeOrderDirty = true;
    ApplyBodySettings(bodies[slot]);

    // Colliders below whose nearest body is now this one move over to it.
    scratchColliders.clear();
    rb.gameObject()->GetComponentsInChildren<Collider>(scratchColliders);
    for (Collider* c : scratchColliders) {
        if (c->_world != &owner) continue;
        const int proxy = c->_proxy;
        const int old = proxies[proxy].body;
        if (old == slot || NearestBody(*c) != slot) continue;
        // Done while the proxy still names its old body, since Unplace edits that body's compound.
        // After the slot is changed, Refresh places the shape in the new one.
        Unplace(proxy);
        if (old >= 0) {
            BodyRecord& ob = bodies[old];
            ob.attached.erase(std::remove(ob.attached.begin(), ob.attached.end(), proxy), ob.attached.end());
            RefreshBody(old);
        }
        proxies[proxy].body = slot;
        bodies[slot].attached.push_back(proxy);
        bodySync[static_cast<std::size_t>(bodies[slot].sync)].layers |=
            colliderSync[static_cast<std::size_t>(proxies[proxy].sync)].layers;
        Refresh(proxies[proxy]);
    }
    RefreshBody(slot);
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody& rb) {
    ++broadphaseEpoch;
    if (rb._world != &owner || rb._body < 0) return;
    const int slot = rb._body;
    std::vector<int> attached;
    // The list is taken out of the record because the record is reset below while the list is
    // still needed. The shapes are unplaced first, while the compound they sit in still exists.
    attached.swap(bodies[slot].attached);
    for (int p : attached) Unplace(p);
    {
        BodyRecord& b = bodies[slot];
        DestroyConstraintsOf(b.body);
        if (b.inWorld) world.removeRigidBody(b.body);
        delete b.body;
        delete b.compound;
        if (b.dynamic) --dynamicBodies;
        UpdateBroadphaseMode();
        RemoveSync(bodySync, b.sync, true);
        ResetBodyRecord(b);
    }
    freeBodies.push_back(slot);
    --liveBodies;
    // Cleared before the colliders look for their next body; otherwise NearestBody would find this
    // one again.
    rb._world = nullptr;
    rb._body = -1;
    writeOrderDirty = true;
    jointsDirty = true;
    // Its colliders go to the next body up, or become static. One that is being disabled with it
    // (a character's whole object going) stays out of the world until its own removal: placing it
    // for that moment would only make and drop a broadphase object.
    for (int p : attached) {
        ColliderProxy& proxy = proxies[p];
        proxy.body = NearestBody(*proxy.collider);
        if (proxy.body >= 0) bodies[proxy.body].attached.push_back(p);
        if (!proxy.collider->IsActiveAndEnabled()) continue;
        Refresh(proxy);
        if (proxy.body >= 0) RefreshBody(proxy.body);
    }
    // The free record keeps the buffer for the next body in this slot.
    attached.clear();
    if (!bodies[slot].rigidbody) bodies[slot].attached.swap(attached);
}

void PhysicsWorld::Impl::BodySettingsChanged(Rigidbody& rb) {
    if (rb._world != &owner) return;
    ApplyBodySettings(bodies[rb._body]);
}

// Moves the body to its transform's pose without giving it speed. Bullet works out a kinematic
// body's velocity from the difference between its interpolation pose and its world pose, so both
// are set. The stored key keeps the next sync from handling the move again.
void PhysicsWorld::Impl::BodyTeleported(Rigidbody& rb) {
    ++broadphaseEpoch;
    if (rb._world != &owner) return;
    BodyRecord& b = bodies[rb._body];
    const btTransform pose = BodyPose(b);
    b.body->setWorldTransform(pose);
    b.body->setInterpolationWorldTransform(pose);
    if (b.dynamic) b.body->activate(true);
    bodySync[static_cast<std::size_t>(b.sync)].key = PoseKey(rb.transform());
    // Triggers and other own objects do not follow the body inside Bullet, so the attached
    // colliders are refreshed here too.
    for (int p : b.attached) Refresh(proxies[p]);
    MarkBodyDirty(b, false);
    RefreshBody(rb._body);
}

// ---- joints ----

void PhysicsWorld::Impl::AddJoint(Joint& j) {
    if (j._world) return;
    int slot;
    if (!freeJoints.empty()) {
        slot = freeJoints.back();
        freeJoints.pop_back();
    } else {
        slot = static_cast<int>(joints.size());
        joints.emplace_back();
    }
    joints[slot] = JointRecord{};
    joints[slot].joint = &j;
    j._world = &owner;
    j._joint = slot;
    ++liveJoints;
    // Built at the next step: a joint enabled with its template waits for the template's
    // references to be resolved.
    jointsDirty = true;
}

void PhysicsWorld::Impl::RemoveJoint(Joint& j) {
    if (j._world != &owner || j._joint < 0) return;
    JointRecord& r = joints[j._joint];
    DestroyConstraint(r);
    r = JointRecord{};
    freeJoints.push_back(j._joint);
    --liveJoints;
    j._world = nullptr;
    j._joint = -1;
}

// With `resetFrames` the relative placement is measured anew from the current poses; without it
// the old frames stay, so the joint keeps its original zero position. If the joint cannot be built
// now, the next step tries again.
void PhysicsWorld::Impl::JointChanged(Joint& j, bool resetFrames) {
    if (j._world != &owner) return;
    JointRecord& r = joints[j._joint];
    DestroyConstraint(r);
    if (resetFrames) r.framesValid = false;
    if (!TryBuildJoint(r)) jointsDirty = true;
}

void PhysicsWorld::Impl::DestroyConstraint(JointRecord& j) {
    if (!j.constraint) return;
    world.removeConstraint(j.constraint);
    delete j.constraint;
    j.constraint = nullptr;
}

void PhysicsWorld::Impl::DestroyConstraintsOf(const btRigidBody* body) {
    // The records keep their frames, so a joint rebuilt later still holds the placement it started
    // with, even if its bodies have moved meanwhile.
    for (JointRecord& j : joints) {
        if (!j.constraint) continue;
        if (&j.constraint->getRigidBodyA() == body || &j.constraint->getRigidBodyB() == body) {
            DestroyConstraint(j);
            jointsDirty = true;
        }
    }
}

// Returns whether the joint has a constraint afterwards. It needs a Rigidbody on the joint's own
// object that is in the Bullet world, which means one with at least one shape in its compound.
bool PhysicsWorld::Impl::TryBuildJoint(JointRecord& r) {
    if (r.constraint || !r.joint) return r.constraint != nullptr;
    Joint& j = *r.joint;
    const Rigidbody* own = j.gameObject()->GetComponent<Rigidbody>();
    if (!own || own->_world != &owner) return false;
    BodyRecord& a = bodies[own->_body];
    if (!a.inWorld) return false;
    btRigidBody* other = nullptr;
    const ObjectRefBase& ref = j._connectedBody.Base();
    // A reference that names nothing ties the body to the world. One that names a body which is
    // missing, is the joint's own, or is not in this world leaves the joint unbuilt instead of
    // pinning it to the world by mistake.
    if (!ref.target.IsEmpty() || !ref.path.empty()) {
        const Rigidbody* connected = j._connectedBody.Get();
        if (!connected || connected == own || connected->_world != &owner) return false;
        BodyRecord& b = bodies[connected->_body];
        if (!b.inWorld) return false;
        other = b.body;
    }
    // The joint's frame is built in world space and then stored relative to both bodies. Later
    // rebuilds reuse the stored frames until they are marked invalid.
    if (!r.framesValid) {
        const Transform* t = j.transform();
        const glm::vec3 anchor = t->TransformPoint(j.Anchor());
        glm::vec3 axis = t->TransformDirection(j.Axis());
        axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(1.0f, 0.0f, 0.0f);
        glm::mat3 basis;
        if (j.Type() == JointType::Hinge) {
            // For an axis of +y this gives x = (0, 0, -1) and y = (-1, 0, 0), a right-handed frame
            // whose z is the axis.
            const glm::vec3 x = Perpendicular(axis);
            basis = glm::mat3(x, glm::cross(axis, x), axis);  // the hinge turns about its frame's z
        } else if (j.Type() == JointType::ConeTwist) {
            const glm::vec3 y = Perpendicular(axis);
            basis = glm::mat3(axis, y, glm::cross(axis, y));  // the cone's twist axis is its frame's x
        } else {
            basis = glm::mat3_cast(t->Rotation());
        }
        // Bullet's constructor takes the matrix row by row, while glm indexes columns first, so
        // the elements are read across the columns.
        const btMatrix3x3 m(basis[0].x, basis[1].x, basis[2].x, basis[0].y, basis[1].y, basis[2].y,
                            basis[0].z, basis[1].z, basis[2].z);
        const btTransform frame(m, Bt(anchor));
        r.frameA = a.body->getWorldTransform().inverse() * frame;
        // Without another body the world itself is the second side, and the world-space frame
        // serves as it is.
        r.frameB = other ? other->getWorldTransform().inverse() * frame : frame;
        r.framesValid = true;
    }
    btRigidBody& bodyB = other ? *other : btTypedConstraint::getFixedBody();
    constexpr float kRad = 3.14159265358979f / 180.0f;
    btTypedConstraint* c = nullptr;
    switch (j.Type()) {
        case JointType::Hinge: {
            auto* hinge = new btHingeConstraint(*a.body, bodyB, r.frameA, r.frameB);
            if (j.UseLimits()) hinge->setLimit(j.LowerLimit() * kRad, j.UpperLimit() * kRad);
            c = hinge;
            break;
        }
        case JointType::ConeTwist: {
            auto* cone = new btConeTwistConstraint(*a.body, bodyB, r.frameA, r.frameB);
            cone->setLimit(j.SwingLimit1() * kRad, j.SwingLimit2() * kRad, j.TwistLimit() * kRad);
            c = cone;
            break;
        }
        case JointType::Fixed:
            c = new btFixedConstraint(*a.body, bodyB, r.frameA, r.frameB);
            break;
    }
    // Bullet's second argument switches collisions between the linked bodies off, the opposite
    // sense of EnableCollision.
    world.addConstraint(c, !j.EnableCollision());
    r.constraint = c;
    return true;
}

void PhysicsWorld::Impl::BuildJoints() {
    if (!jointsDirty) return;
    // Lowered before the attempts. A joint that still cannot be built waits until the flag goes up
    // again, for example when a body enters the world or its settings change.
    jointsDirty = false;
    for (JointRecord& j : joints)
        if (j.joint && !j.constraint) TryBuildJoint(j);
}

// ---- simulation ----

void PhysicsWorld::Impl::UpdateBroadphaseMode() {
    // Only pairs with a dynamic body pass the pair filter. Without one, the broadphase need not look
    // for new pairs each time an object moves (it would test every mover against its neighbours
    // just to have the filter refuse them all). A body turning dynamic is added to the broadphase
    // after this switches back, so it finds its pairs as it always did.
    broadphase.m_deferedcollide = dynamicBodies == 0;
}

// Resets the record but keeps the memory of its two lists, so reusing a slot need not allocate
// them again.
void PhysicsWorld::Impl::ResetBodyRecord(BodyRecord& b) {
    std::vector<int> children, attached;
    children.swap(b.children);
    attached.swap(b.attached);
    b = BodyRecord{};
    children.clear();
    attached.clear();
    b.children.swap(children);
    b.attached.swap(attached);
}

void PhysicsWorld::Impl::MarkBodyDirty(BodyRecord& b, bool compound) {
    // The slot is listed when the first flag goes up, so repeated marks before a refresh add
    // nothing. Marking the compound also marks the bounds, because they depend on it.
    if (!b.aabbDirty && !b.compoundDirty) dirtyBodies.push_back(static_cast<int>(&b - bodies.data()));
    b.aabbDirty = true;
    if (compound) b.compoundDirty = true;
}

// Called by a transform as it moves, so it just queues the tag, once until a sync takes it.
// Several moves between two syncs cost one update.
void PhysicsWorld::Impl::TransformMoved(int tag) {
    TransformWatch& w = watches[static_cast<std::size_t>(tag)];
    if (w.queued) return;
    w.queued = true;
    movedWatches.push_back(tag);
}

void PhysicsWorld::Impl::Watch(Transform* t, bool body, int slot) {
    // One watch record serves a transform: the body on it and all its colliders share the tag.
    int tag = t->WatchTag();
    if (t->Watcher() != this) {
        assert(!t->Watcher() && "a transform is watched by one physics world only");
        if (!freeWatches.empty()) {
            tag = freeWatches.back();
            freeWatches.pop_back();
        } else {
            tag = static_cast<int>(watches.size());
            watches.emplace_back();
            // A tag is queued at most once, so this capacity is enough for TransformMoved to queue
            // without allocating.
            movedWatches.reserve(watches.size());
            freeWatches.reserve(watches.size());
        }
        watches[static_cast<std::size_t>(tag)].transform = t;
        t->SetWatcher(this, tag);
    }
    TransformWatch& w = watches[static_cast<std::size_t>(tag)];
    if (body)
        w.body = slot;
    else
        w.proxies.push_back(slot);
}

void PhysicsWorld::Impl::Unwatch(Transform* t, bool body, int slot) {
    if (t->Watcher() != this) return;
    const int tag = t->WatchTag();
    TransformWatch& w = watches[static_cast<std::size_t>(tag)];
    if (body) {
        if (w.body == slot) w.body = -1;
    } else {
        w.proxies.erase(std::remove(w.proxies.begin(), w.proxies.end(), slot), w.proxies.end());
    }
    // The record is freed when neither body nor collider uses it. Its tag may still be in the
    // queue; `queued` is left as it is so that a reused tag is not queued twice, and TakeMoved
    // passes over a record without a transform.
    if (w.body >= 0 || !w.proxies.empty()) return;
    w.transform = nullptr;
    t->SetWatcher(nullptr, -1);
    freeWatches.push_back(tag);
}

// Turns the queued tags into lists of sync entries whose layers meet the mask. A tag with an entry
// outside the mask stays queued: with colliders on layers 3 and 5 and a mask of layer 3, the first
// is taken and the tag waits for the second. An entry taken twice is caught later by its unchanged
// key.
void PhysicsWorld::Impl::TakeMoved(LayerMask mask) {
    movedBodyEntries.clear();
    movedColliderEntries.clear();
    std::size_t kept = 0;
    for (const int tag : movedWatches) {
        TransformWatch& w = watches[static_cast<std::size_t>(tag)];
        bool left = false;
        if (w.transform) {
            if (w.body >= 0) {
                const int entry = bodies[static_cast<std::size_t>(w.body)].sync;
                if ((bodySync[static_cast<std::size_t>(entry)].layers & mask) != 0)
                    movedBodyEntries.push_back(entry);
                else
                    left = true;
            }
            for (const int proxy : w.proxies) {
                const int entry = proxies[static_cast<std::size_t>(proxy)].sync;
                if ((colliderSync[static_cast<std::size_t>(entry)].layers & mask) != 0)
                    movedColliderEntries.push_back(entry);
                else
                    left = true;
            }
        }
        if (left)
            movedWatches[kept++] = tag;
        else
            w.queued = false;
    }
    movedWatches.resize(kept);
    // Tags arrive in the order the transforms moved; sorting makes the work follow the order of
    // the entry lists instead.
    std::sort(movedBodyEntries.begin(), movedBodyEntries.end());
    std::sort(movedColliderEntries.begin(), movedColliderEntries.end());
}

void PhysicsWorld::Impl::Sync() {
    // Nothing moved since the last sync and no body waits for a refresh: nothing to do.
    if (movedWatches.empty() && dirtyBodies.empty()) return;
    partlySynced = false;
    TakeMoved(kAllLayers);
    for (const int i : movedBodyEntries) {
        SyncEntry& e = bodySync[static_cast<std::size_t>(i)];
        const std::uint64_t key = PoseKey(e.transform);
        // The pose was already taken, for instance by WriteBack or BodyTeleported, so this is not
        // a move from outside.
        if (key == e.key) continue;
        e.key = key;
        BodyRecord& b = bodies[static_cast<std::size_t>(e.slot)];
        const btTransform pose = BodyPose(b);
        b.body->setWorldTransform(pose);
        // A kinematic body keeps its old interpolation pose, so Bullet sees the move as motion and
        // gives it a velocity that pushes dynamic bodies.
        if (b.dynamic) {
            // Moved from outside: a teleport.
            b.body->setInterpolationWorldTransform(pose);
            b.body->activate(true);
        }
        MarkBodyDirty(b, false);
    }
    for (const int i : movedColliderEntries) {
        const SyncEntry& e = colliderSync[static_cast<std::size_t>(i)];
        if (PoseKey(e.transform) == e.key) continue;
        Refresh(proxies[static_cast<std::size_t>(e.slot)]);
    }
    if (dirtyBodies.empty()) return;
    // Refreshed in the order of the body list, as a scan of every body would (the broadphase's
    // tree and pair order depend on it). A body may be listed twice, or be clean or gone by now.
    const auto order = [&](int slot) {
        const BodyRecord& r = bodies[static_cast<std::size_t>(slot)];
        // Freed slots sort last. Equal slots end up next to each other, which is what lets the
        // loop below drop duplicates by comparing with the previous one.
        return std::pair<int, int>(r.rigidbody ? r.sync : std::numeric_limits<int>::max(), slot);
    };
    std::sort(dirtyBodies.begin(), dirtyBodies.end(), [&](int x, int y) { return order(x) < order(y); });
    // The list is swapped out, so a mark made while refreshing goes to the other list and not to
    // the one being walked.
    refreshing.swap(dirtyBodies);
    dirtyBodies.clear();
    int previous = -1;
    for (int slot : refreshing) {
        if (slot == previous) continue;
        previous = slot;
        BodyRecord& b = bodies[static_cast<std::size_t>(slot)];
        if (b.rigidbody && (b.aabbDirty || b.compoundDirty)) RefreshBody(slot);
    }
    refreshing.clear();
}

void PhysicsWorld::Impl::Sync(LayerMask mask) {
    // With a dynamic body present the broadphase pairs objects as they move, so a partial update
    // would leave pairs out; everything is synced instead.
    if (mask == kAllLayers || dynamicBodies > 0) {
        Sync();
        return;
    }
    if (movedWatches.empty() && dirtyBodies.empty()) return;
    // The masks are stored copies of the objects' layers, so they are rebuilt before they decide
    // what this sync may leave behind.
    if (GameObject::LayerChanges() != syncedLayerChanges) RefreshSyncLayers();
    partlySynced = true;
    // The same work as Sync, on the entries of the mask's layers only.
    TakeMoved(mask);
    for (const int i : movedBodyEntries) {
        SyncEntry& e = bodySync[static_cast<std::size_t>(i)];
        const std::uint64_t key = PoseKey(e.transform);
        if (key == e.key) continue;
        e.key = key;
        BodyRecord& b = bodies[static_cast<std::size_t>(e.slot)];
        // No interpolation pose or waking here: this path runs just while there is no dynamic
        // body.
        b.body->setWorldTransform(BodyPose(b));
        MarkBodyDirty(b, false);
    }
    for (const int i : movedColliderEntries) {
        const SyncEntry& e = colliderSync[static_cast<std::size_t>(i)];
        if (PoseKey(e.transform) == e.key) continue;
        Refresh(proxies[static_cast<std::size_t>(e.slot)]);
    }
    if (dirtyBodies.empty()) return;
    // The mask's bodies are refreshed in body order; the others stay listed for a later sync.
    const auto inMask = [&](int slot) {
        const BodyRecord& r = bodies[static_cast<std::size_t>(slot)];
        return r.rigidbody && (bodySync[static_cast<std::size_t>(r.sync)].layers & mask) != 0;
    };
    refreshing.clear();
    std::size_t kept = 0;
    for (int slot : dirtyBodies) {
        if (inMask(slot))
            refreshing.push_back(slot);
        else
            dirtyBodies[kept++] = slot;
    }
    dirtyBodies.resize(kept);
    if (refreshing.empty()) return;
    std::sort(refreshing.begin(), refreshing.end(), [&](int x, int y) {
        return std::pair(bodies[static_cast<std::size_t>(x)].sync, x) <
               std::pair(bodies[static_cast<std::size_t>(y)].sync, y);
    });
    int previous = -1;
    for (int slot : refreshing) {
        if (slot == previous) continue;
        previous = slot;
        BodyRecord& b = bodies[static_cast<std::size_t>(slot)];
        if (b.aabbDirty || b.compoundDirty) RefreshBody(slot);
    }
    refreshing.clear();
}

void PhysicsWorld::Impl::RefreshSyncLayers() {
    syncedLayerChanges = GameObject::LayerChanges();
    // The bodies are cleared first and then gather the layers of their colliders: colliders on
    // layers 2 and 5 give the body the mask 4 | 32 = 36.
    for (SyncEntry& e : bodySync) e.layers = 0;
    for (SyncEntry& e : colliderSync) {
        const ColliderProxy& p = proxies[static_cast<std::size_t>(e.slot)];
        e.layers = LayerBit(p.collider->gameObject()->Layer());
        if (p.body < 0) continue;
        const BodyRecord& b = bodies[static_cast<std::size_t>(p.body)];
        bodySync[static_cast<std::size_t>(b.sync)].layers |= e.layers;
    }
}

// Returns the entry's index, which the caller stores in its record; RemoveSync corrects the stored
// index when it moves an entry.
int PhysicsWorld::Impl::AddSync(std::vector<SyncEntry>& list, Transform* t, int slot, LayerMask layers) {
    Watch(t, &list == &bodySync, slot);
    list.push_back({t, PoseKey(t), slot, layers});
    return static_cast<int>(list.size()) - 1;
}

void PhysicsWorld::Impl::RemoveSync(std::vector<SyncEntry>& list, int index, bool ofBodies) {
    if (index < 0) return;
    const std::size_t i = static_cast<std::size_t>(index);
    Unwatch(list[i].transform, ofBodies, list[i].slot);
    // The last entry fills the gap, so the record it belongs to is told its new index. If the
    // removed entry was the last, nothing has moved.
    list[i] = list.back();
    list.pop_back();
    if (i == list.size()) return;
    if (ofBodies)
        bodies[static_cast<std::size_t>(list[i].slot)].sync = index;
    else
        proxies[static_cast<std::size_t>(list[i].slot)].sync = index;
}

// The targets go to the transforms and not to Bullet, so the Sync that follows picks them up like
// any other move, which gives a kinematic body its pushing velocity. A body with one target keeps
// its other component, and targets are used once.
void PhysicsWorld::Impl::ApplyTargets() {
    for (BodyRecord& b : bodies) {
        if (!b.rigidbody || !(b.hasTargetPosition || b.hasTargetRotation)) continue;
        Transform* t = b.rigidbody->transform();
        if (b.hasTargetPosition && b.hasTargetRotation)
            t->SetPositionAndRotation(b.targetPosition, b.targetRotation);
        else if (b.hasTargetPosition)
            t->SetPosition(b.targetPosition);
        else
            t->SetRotation(b.targetRotation);
        b.hasTargetPosition = b.hasTargetRotation = false;
    }
}

void PhysicsWorld::Impl::WriteBack() {
    if (writeOrderDirty) {
        writeOrder.clear();
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            BodyRecord& b = bodies[i];
            if (!b.rigidbody || !b.dynamic) continue;
            b.depth = Depth(b.rigidbody->transform());
            writeOrder.push_back(static_cast<int>(i));
        }
        // Parents are written before children, because setting a parent's pose carries its
        // children along; the child's own result, written afterwards, then stands.
        std::stable_sort(writeOrder.begin(), writeOrder.end(),
                         [&](int x, int y) { return bodies[x].depth < bodies[y].depth; });
        writeOrderDirty = false;
    }
    for (int i : writeOrder) {
        BodyRecord& b = bodies[i];
        // A sleeping body has not moved, so its transform is left alone.
        if (!b.rigidbody || !b.dynamic || !b.inWorld || !b.body->isActive()) continue;
        const btTransform& pose = b.body->getWorldTransform();
        const btVector3& o = pose.getOrigin();
        const btQuaternion q = pose.getRotation();
        Transform* t = b.rigidbody->transform();
        t->SetPositionAndRotation(glm::vec3(o.x(), o.y(), o.z()), glm::quat(q.w(), q.x(), q.y(), q.z()));
        // The body's key is updated so that the next sync does not take Bullet's own result for a
        // teleport. The colliders' keys are not touched, so that sync still refreshes them.
        bodySync[static_cast<std::size_t>(b.sync)].key = PoseKey(t);
    }
}

void PhysicsWorld::Impl::Step(float seconds) {
    ++broadphaseEpoch;
    // Written as a negated comparison so that NaN is refused along with zero and negative times.
    if (!(seconds > 0.0f) || !std::isfinite(seconds)) return;
    // The order matters: targets become transform moves, the sync carries them into Bullet, and
    // joints are built from the poses that result.
    ApplyTargets();
    Sync();
    BuildJoints();
    if (dynamicBodies > 0) {
        // With 0 as the number of substeps Bullet advances by exactly `seconds` in one go, instead
        // of splitting the time and interpolating.
        world.stepSimulation(seconds, 0);
        WriteBack();
        // Brings triggers and other own objects to the simulated poses, so that RunTriggers tests
        // where things are at the end of the step.
        Sync();
    } else {
        // Nothing simulated: keep kinematic bodies from building up a velocity for the first step
        // that has something to push.
        for (BodyRecord& b : bodies)
            if (b.rigidbody && b.inWorld) b.body->setInterpolationWorldTransform(b.body->getWorldTransform());
    }
    RunTriggers();
}

}  // namespace engine

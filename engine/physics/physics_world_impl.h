#pragma once
// The inside of PhysicsWorld: its Bullet world and the records of its colliders, bodies and joints.
// Only the files of engine/physics include this header.
//
// Every collider has a proxy (a slot in `proxies`) with its world-space geometry and one Bullet
// shape. A static collider, a trigger, or a mesh on a dynamic body owns a btCollisionObject; the
// other colliders of a body are children of the body's compound shape (one btRigidBody per
// Rigidbody). The broadphase finds Bullet objects; the queries and trigger tests then run our own
// narrowphase on the proxies' geometry. Bullet's own narrowphase only serves the dynamics.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_triangles.h"
#include "engine/physics/narrowphase.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/shape_queries.h"
#include "engine/physics/world_shape.h"

namespace engine {

struct ColliderProxy {
    Collider* collider = nullptr;  // null: a free slot
    WorldShape shape;
    btCollisionShape* bulletShape = nullptr;
    glm::vec4 bulletDims{-1.0f};  // the scaled sizes `bulletShape` was made for
    const TriangleMesh* bulletMesh = nullptr;
    btCollisionObject* object = nullptr;  // own object; null for a child of a body's compound
    int body = -1;                        // the body it moves with (-1: static)
    int child = -1;                       // index in the body's compound
    int sync = -1;                        // entry in colliderSync
    bool trigger = false;
    bool placed = false;  // in the Bullet world (own object or compound child)
    bool warnedMeshOnDynamic = false;
};

struct BodyRecord {
    Rigidbody* rigidbody = nullptr;  // null: a free slot
    btRigidBody* body = nullptr;
    btCompoundShape* compound = nullptr;
    std::vector<int> children;  // proxies in compound order
    std::vector<int> attached;  // every proxy that moves with this body
    int sync = -1;              // entry in bodySync
    int depth = 0;
    bool inWorld = false;
    bool dynamic = false;
    bool aabbDirty = false;
    bool compoundDirty = false;
    bool hasTargetPosition = false, hasTargetRotation = false;
    glm::vec3 targetPosition{0.0f};
    glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

struct JointRecord {
    Joint* joint = nullptr;  // null: a free slot
    btTypedConstraint* constraint = nullptr;
    bool framesValid = false;
    btTransform frameA = btTransform::getIdentity();  // in body A's frame
    btTransform frameB = btTransform::getIdentity();  // in body B's (or the world's) frame
};

// One per collider or body: what a sync compares to see whether its transform moved.
struct SyncEntry {
    Transform* transform = nullptr;
    std::uint64_t key = 0;  // PoseKey when last synced
    int slot = -1;          // the proxy or body
    // The layers a query may find through this entry: the collider's, or those of every collider
    // that moves with the body (a superset once one leaves).
    LayerMask layers = 0;
};

// The colliders and the body on one watched transform: a move of it (or of an ancestor) lists the
// record for the next sync.
struct TransformWatch {
    Transform* transform = nullptr;  // null: a free record
    int body = -1;                   // the body on this transform, or -1
    std::vector<int> proxies;        // the colliders on it
    bool queued = false;             // in `movedWatches` (stays set on a freed record still listed)
};

struct TriggerPair {
    ObjectId first = 0, second = 0;  // first: the trigger (the lower id when both are)
    Collider* a = nullptr;
    Collider* b = nullptr;
    bool entered = false;
    bool operator<(const TriggerPair& o) const {
        return first != o.first ? first < o.first : second < o.second;
    }
};

struct PhysicsWorld::Impl final : TransformWatcher {
    explicit Impl(PhysicsWorld& owner);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // ---- registration (called by the components) ----
    void AddCollider(Collider& c);
    // `notify`: send trigger exits for the pairs it was in.
    void RemoveCollider(Collider& c, bool notify);
    void ColliderChanged(Collider& c);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void BodySettingsChanged(Rigidbody& rb);
    void BodyTeleported(Rigidbody& rb);
    void AddJoint(Joint& j);
    void RemoveJoint(Joint& j);
    void JointChanged(Joint& j, bool resetFrames);

    // ---- simulation ----
    void Sync();
    // Syncs what a query of `mask` can find: while nothing is dynamic the other entries may wait for
    // a later sync (the broadphase does not pair them meanwhile, and results are sorted, so the
    // query's answer is the same).
    void Sync(LayerMask mask);
    void RefreshSyncLayers();
    void Step(float seconds);
    void ApplyTargets();
    void WriteBack();
    void RunTriggers();
    void BuildJoints();

    // ---- helpers ----
    // The nearest body in this world on the collider's object or an ancestor, or -1.
    int NearestBody(const Collider& c) const;
    void Refresh(ColliderProxy& p);
    void Place(int proxy);
    void Unplace(int proxy);
    void EnsureBulletShape(ColliderProxy& p);
    void UpdateBodyMass(BodyRecord& b);
    void UpdateBodyInWorld(BodyRecord& b);
    void ApplyBodySettings(BodyRecord& b);
    void DestroyConstraintsOf(const btRigidBody* body);
    void DestroyConstraint(JointRecord& j);
    bool TryBuildJoint(JointRecord& j);
    btTransform BodyPose(const BodyRecord& b) const;
    void RefreshBody(int body);
    // Empties a record for reuse, keeping its buffers.
    void ResetBodyRecord(BodyRecord& b);
    // Flags the body for a refresh of its bounds (and of its compound) at the next sync.
    void MarkBodyDirty(BodyRecord& b, bool compound);
    // Broadphase pair search on moves only while a dynamic body exists (it alone has pairs).
    void UpdateBroadphaseMode();
    void DropTriggerPairs(ObjectId id, std::vector<TriggerPair>& removed);

    // Fills `candidates` with the Bullet objects whose bounds touch the box / the swept box.
    void GatherAabb(const glm::vec3& min, const glm::vec3& max);
    void GatherRay(const glm::vec3& from, const glm::vec3& to, const glm::vec3& extentMin,
                   const glm::vec3& extentMax);
    // Calls f(proxyIndex) for each proxy of each candidate.
    template <typename F>
    void ForEachCandidateProxy(F&& f) {
        for (const btCollisionObject* o : candidates) {
            const int own = o->getUserIndex();
            if (own >= 0) {
                assert(static_cast<std::size_t>(own) < proxies.size() && "broadphase object names no proxy");
                f(own);
                continue;
            }
            const int body = o->getUserIndex2();
            if (body < 0) continue;
            assert(static_cast<std::size_t>(body) < bodies.size() && "broadphase object names no body");
            for (int p : bodies[body].children) f(p);
        }
    }
    bool Queryable(const ColliderProxy& p, LayerMask mask) const;
    // Searches the broadphase for the box and keeps the result for the queries inside it.
    void PrepareRegion(const glm::vec3& min, const glm::vec3& max);
    // Fills `candidates` from the prepared region when the box lies inside it and the world has not
    // changed since; false otherwise.
    bool GatherFromRegion(const glm::vec3& min, const glm::vec3& max);

    int Overlap(const QueryShape& q, std::span<Collider*> results, LayerMask mask);
    int Cast(const QueryShape& q, const glm::vec3& direction, float maxDistance, std::span<RaycastHit> hits,
             LayerMask mask);
    bool PairAllowed(const ColliderProxy& a, const ColliderProxy& b) const;

    PhysicsWorld& owner;

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;

    struct PairFilter : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    } pairFilter;

    LayerCollisionMatrix layers;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    bool autoSync = true;

    std::vector<SyncEntry> colliderSync, bodySync;
    // Adds an entry and watches its transform.
    int AddSync(std::vector<SyncEntry>& list, Transform* t, int slot, LayerMask layers);
    // Swap-removes an entry, tells the moved one's owner its new index, and stops watching its
    // transform for that slot.
    void RemoveSync(std::vector<SyncEntry>& list, int index, bool ofBodies);

    // Transforms that moved since they were last synced, found without a scan of every entry.
    std::vector<TransformWatch> watches;
    std::vector<int> freeWatches;
    std::vector<int> movedWatches;
    std::vector<int> movedBodyEntries, movedColliderEntries;  // scratch of a sync: entries in order
    void TransformMoved(int tag) override;
    void Watch(Transform* t, bool body, int slot);
    void Unwatch(Transform* t, bool body, int slot);
    // Takes the entries of the listed transforms that a query of `mask` can find into
    // movedBodyEntries and movedColliderEntries, sorted as a scan of the lists would meet them;
    // transforms with entries outside the mask stay listed.
    void TakeMoved(LayerMask mask);

    std::vector<ColliderProxy> proxies;
    std::vector<int> freeProxies;
    std::size_t liveProxies = 0;
    std::vector<BodyRecord> bodies;
    std::vector<int> freeBodies;
    std::size_t liveBodies = 0;
    int dynamicBodies = 0;
    std::vector<JointRecord> joints;
    std::vector<int> freeJoints;
    std::size_t liveJoints = 0;
    bool jointsDirty = false;

    // Scratch, kept between calls so that a warm world does not allocate.
    struct Found {
        float distance;
        ObjectId id;
        Collider* collider;
        narrowphase::CastHit hit;
    };
    std::vector<const btCollisionObject*> candidates;
    std::vector<Found> found;
    std::vector<int> writeOrder;
    bool writeOrderDirty = true;
    std::vector<TriggerPair> pairs, nextPairs;
    struct TriggerEvent {
        Handle<Collider> a, b;
        ObjectId first, second;
        bool enter;
    };
    std::vector<TriggerEvent> events;
    std::vector<Collider*> scratchColliders;
    std::vector<TriggerPair> removedPairs;  // RemoveCollider's buffer
    std::uint64_t syncedLayerChanges = 0;       // GameObject::LayerChanges() the entries' layers are of
    bool partlySynced = false;                  // a masked sync left entries behind since the last Sync
    // Counts changes that may move, add or remove broadphase objects (a prepared region is valid
    // for one value).
    std::uint64_t broadphaseEpoch = 0;
    std::vector<const btCollisionObject*> regionCandidates;
    glm::vec3 regionMin{0.0f}, regionMax{0.0f};
    std::uint64_t regionEpoch = ~0ull;
    // Bodies flagged for a refresh since the last sync (maybe twice, or refreshed already).
    std::vector<int> dirtyBodies, refreshing;
};

// Hash of a transform and its ancestors' identities and versions: changes whenever the world pose
// (or scale) of the transform may have changed.
inline std::uint64_t PoseKey(const Transform* t) {
    std::uint64_t h = 1469598103934665603ull;
    for (; t; t = t->Parent()) {
        h = (h ^ static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(t))) * 1099511628211ull;
        h = (h ^ t->Version()) * 1099511628211ull;
    }
    return h;
}

}  // namespace engine

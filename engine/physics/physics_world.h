#pragma once
// PhysicsWorld: the colliders, bodies and joints of one scene; its queries and its simulation.
//
// Every scene has one world, made on first use (PhysicsWorld::Of). When the scene belongs to the
// running Engine, the world steps in the engine's physics step, after the components' FixedUpdate:
//   1. pending Rigidbody::MovePosition/MoveRotation targets are applied to the transforms;
//   2. kinematic bodies and static colliders follow their transforms;
//   3. the dynamic bodies are simulated (gravity, contacts, joints, sleeping) and written back to
//      their transforms, parents before children;
//   4. trigger enter/exit events are sent (GameObject::SendTriggerEnter/Exit, to both objects).
// A world of a free-standing scene is stepped by calling Step().
//
// Queries (the rules hold for every one of them):
//  - `layerMask` selects the object layers to test (engine/physics/layer_mask.h);
//  - results go into the caller's buffer and the count written is returned; each collider is
//    reported once (a cast: at its first contact; a mesh: its nearest triangle); results come nearest
//    first (casts by travel, overlaps by the distance from the query's centre to the collider, ties
//    by collider id), so a buffer too small keeps the nearest ones;
//  - casts of zero length or with a zero direction return nothing; a collider the shape already
//    overlaps (or touches) where the cast starts is not reported (for a mesh: the triangles it
//    overlaps are skipped);
//  - trigger colliders, disabled colliders, colliders of inactive objects and of objects waiting for
//    destruction are never found;
//  - hit normals point from the struck surface toward the query;
//  - moves are seen at once: each query first brings colliders whose transforms changed up to date
//    (SetAutoSyncTransforms(false) leaves that to the step and to explicit SyncTransforms() calls).
// No query allocates memory once the world's internal buffers have grown to the scene's size.
// Touching counts as overlapping everywhere.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/layer_collision_matrix.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit.h"

namespace engine {

class Scene;
class Collider;
class Rigidbody;
class Joint;

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of `scene`, made on first use.
    static PhysicsWorld& Of(Scene& scene);
    // The world of `scene` if it has one.
    static PhysicsWorld* Find(const Scene& scene);
    // Deletes the world of `scene` (its colliders and bodies are dropped silently). The world of a
    // scene of the running Engine goes with the engine; a free-standing scene calls this before it
    // is destroyed.
    static void Release(const Scene& scene);

    // ---- settings ----
    // Acceleration of dynamic bodies that use gravity. [Units: world units / s^2] Default (0, -9.81, 0).
    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);
    // Which layer pairs collide and raise trigger events. Change it before bodies touch.
    LayerCollisionMatrix& Layers();
    const LayerCollisionMatrix& Layers() const;
    // Whether every query first syncs the colliders whose transforms changed. Default true.
    bool AutoSyncTransforms() const;
    void SetAutoSyncTransforms(bool autoSync);

    // ---- simulation ----
    // One physics step of `seconds` (usually Time::FixedDeltaTime(), 0.02). [Units: s] [Limit: > 0]
    void Step(float seconds);
    // Brings every collider and body whose transform changed up to date.
    void SyncTransforms();

    // ---- queries ----
    // Readies a burst of queries that all lie inside the box [min, max] (a character's movement
    // step: a few casts and an overlap around one body): the broadphase is searched once, for the
    // whole box, and each query inside it that follows before anything in the world changes uses
    // that search. Results never depend on it; it only saves time when the box is small and the
    // queries really fall inside it. [Units: world units] [Limit: min <= max on every axis]
    void PrepareRegion(const glm::vec3& min, const glm::vec3& max);

    // `direction` need not be unit length (it is normalised; zero: nothing is found).
    // `maxDistance` [Units: world units] [Limit: > 0; longer than 1e6 is cut to 1e6].

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 LayerMask layerMask = kAllLayers);
    int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                   std::span<RaycastHit> hits, LayerMask layerMask = kAllLayers);

    // A sphere of `radius` [Limit: > 0] moving from `origin`.
    bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                    RaycastHit& hit, LayerMask layerMask = kAllLayers);
    int SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                      std::span<RaycastHit> hits, LayerMask layerMask = kAllLayers);

    // A capsule whose end spheres are centred on `point1` and `point2`, of `radius` [Limit: > 0].
    bool CapsuleCast(const glm::vec3& point1, const glm::vec3& point2, float radius,
                     const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                     LayerMask layerMask = kAllLayers);
    int CapsuleCastAll(const glm::vec3& point1, const glm::vec3& point2, float radius,
                       const glm::vec3& direction, float maxDistance, std::span<RaycastHit> hits,
                       LayerMask layerMask = kAllLayers);

    // A box of `halfExtents` [Limit: > 0 each] turned by `orientation`, centred on `center`.
    bool BoxCast(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                 const glm::vec3& direction, float maxDistance, RaycastHit& hit,
                 LayerMask layerMask = kAllLayers);
    int BoxCastAll(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                   const glm::vec3& direction, float maxDistance, std::span<RaycastHit> hits,
                   LayerMask layerMask = kAllLayers);

    // Colliders overlapping (or touching) the shape, nearest to its centre first.
    int OverlapSphere(const glm::vec3& center, float radius, std::span<Collider*> results,
                      LayerMask layerMask = kAllLayers);
    int OverlapBox(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& orientation,
                   std::span<Collider*> results, LayerMask layerMask = kAllLayers);
    // The capsule's centre (for the order) is the midpoint of `point1` and `point2`.
    int OverlapCapsule(const glm::vec3& point1, const glm::vec3& point2, float radius,
                       std::span<Collider*> results, LayerMask layerMask = kAllLayers);

    // Penetration of collider `a` placed at (positionA, rotationA) into collider `b` placed at
    // (positionB, rotationB); each keeps its own centre, size and transform scale. When they overlap
    // (more than touching): true, `direction` = the unit direction that moves `a` out of `b` and
    // `distance` = how far (> 0). Otherwise false and the outputs are left alone.
    // Works for every pair of box, sphere, capsule and mesh colliders except mesh against mesh; the
    // colliders need not be enabled or in a world.
    static bool ComputePenetration(const Collider& a, const glm::vec3& positionA, const glm::quat& rotationA,
                                   const Collider& b, const glm::vec3& positionB, const glm::quat& rotationB,
                                   glm::vec3& direction, float& distance);

    // ---- counts (tools and tests) ----
    std::size_t ColliderCount() const;
    std::size_t BodyCount() const;
    // Joints built and acting.
    std::size_t JointCount() const;
    // Worlds that exist (one per scene that has used physics).
    static std::size_t WorldCount();

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    friend class Joint;
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine

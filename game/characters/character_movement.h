#pragma once
// The movement step of a character, as a function of its movement state and the world's queries.
//
// Characters do not use the physics engine's dynamics: each physics step a character computes its
// own displacement (walking, gravity, knock forces, root motion), resolves it against the world with
// shape casts (slide along walls, snap onto floors, climb steps, stop at ledges), pushes itself out
// of overlaps and then moves its body there by position. Everything the step reads or writes is
// passed in (CharacterMotion, CharacterCollisionSettings, CharacterMovementTuning,
// CharacterMovementWorld), so it can be run against a small fixed world in tests; `Character` keeps
// the state and calls it once per physics step (Character::MovementRoutine).
//
// Units: positions in world units; CharacterMotion::velocity in units per second;
// extraForce and extraBodyMovement are displacements per physics step (not scaled by the step).
//
// Per step (CharacterMovement::Step):
//  1. a pending teleport is cleared and nothing else happens;
//  2. gravity, when enabled, adds engine gravity y x step x multiplier to velocity.y, clamped at the
//     terminal value below; landing never resets it (only ResetForces, turning gravity off, death);
//  3. move = extraForce + velocity x step + extraBodyMovement (then consumed) + the walk input x
//     forward speed (length clamped to the speed) x step;
//  4. horizontal resolution: a capsule cast along the horizontal move against the collision layer,
//     its lower sphere lifted by the step height; each hit (but the own collider, and colliders of
//     registered characters while character collision is disabled) slides the move along its
//     normal, keeping x and z;
//  5. vertical resolution: a sphere cast against the ground layer, down from the lower sphere lifted
//     by the step height for |move.y| + step height + step length (snap onto the highest of the
//     contacts nearest along the cast: 0.001 below touching), or up from the upper sphere for
//     |move.y| (stop 0.011 short of the lowest of the nearest contacts). A hit either way sets
//     `grounded`;
//  6. push-out: colliders of the collision layer that overlap the capsule at the new position push
//     the body out horizontally, by the penetration of the push-out collider at its current pose
//     (skipping what the horizontal resolution skips);
//  7. ledge check: a ray from 1 unit above the new position straight down for 10 units on the ground
//     layer; without a hit, x and z go back to the last position that had ground below it;
//  8. no end inside static geometry: when the capsule (less 0.05 of its radius, its lower sphere
//     lifted by the step height, so that a step being climbed does not count) at the new position
//     overlaps a static collider (no rigidbody) of the ground or collision layer, the body goes back
//     along its move to the farthest point outside; a body that already started inside is pushed
//     out the shortest way (up, back) by the push-out shape's penetration at the new position;
//  9. bodyVelocity = (final - start) / step.
// Steps 4 and 5 run in equal parts of at most 0.2 units of horizontal move each (at most 8), so
// that a fast move climbs a ramp as walking does.
// Every query writes into the caller's buffers (4 hits, 3 colliders); nothing allocates. Before
// step 4 the world is handed the box all these queries fall in (PhysicsWorld::PrepareRegion), so
// that its broadphase is searched once per step rather than once per query.
#include <span>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/binder.h"
#include "engine/core/handle.h"
#include "engine/core/transform.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"

namespace engine {
class Collider;
class PhysicsWorld;
}  // namespace engine
class GameManager;

// What the movement step reads and writes of a character.
struct CharacterMotion {
    // Walk input in world x/z. [Limit: length 0..1]
    glm::vec2 moveInput{0.0f};
    // Gravity velocity; only y is ever non-zero. [Units: world units / s]
    glm::vec3 velocity{0.0f};
    // Knock and push displacement per physics step, decaying with drag. [Units: world units / step]
    glm::vec3 extraForce{0.0f};
    // One-step displacement handed over by root motion, consumed by the next step.
    glm::vec3 extraBodyMovement{0.0f};
    // The body's velocity over the last step. [Units: world units / s]
    glm::vec3 bodyVelocity{0.0f};
    // Last position known to have ground below it (the ledge check returns there).
    glm::vec3 previousPlaformedPoint{0.0f};
    // Standing on ground (or pressed against a ceiling) after the last step.
    bool grounded = false;
    // Skip the next step (set by a teleport).
    bool teleported = false;
    bool gravityEnabled = true;
    bool dragEnabled = true;
};

// Character.CollisionSettings: the capsule and step geometry of a character (authored on it).
class CharacterCollisionSettings {
public:
    CharacterCollisionSettings() = default;
    // Geometry for an upright body whose origin is the character's origin (tests and tools; Setup
    // computes the same offsets from the live objects).
    CharacterCollisionSettings(float top, float bottom, float radius, float stepHeight, float stepLength = 0.1f);

    // Keeps the body; creates the child points "CollisionTop" (character position + up x top) and
    // "CollisionBottom" (+ up x bottom) — or takes those the object already has — and computes the
    // height and the body offsets. `collider` is not used.
    void Setup(engine::Transform* character, engine::Rigidbody* body, engine::Collider* collider);

    // Height of the upper sphere centre above the character's origin. [Units: world units]
    float Top() const { return _top; }
    // Height of the lower sphere centre above the origin. [Units: world units]
    float Bottom() const { return _bottom; }
    // Capsule radius. [Units: world units] [Limit: > 0]
    float Radius() const { return _radius; }
    // Authoring value only. [Units: degrees]
    float SlopeAngle() const { return _slopeAngle; }
    // How high the character steps up onto ledges. [Units: world units] [Limit: >= 0]
    float StepHeight() const { return _stepHeight; }
    // Extra downward reach of the ground probe. [Units: world units] [Limit: >= 0]
    float StepLength() const { return _stepLength; }
    // Upper point height - lower point height + radius (computed by Setup). [Units: world units]
    float Height() const { return _height; }

    engine::Rigidbody* Body() const { return _body.Get(); }
    // World positions of the child points (the origin before Setup).
    glm::vec3 TopPoint() const;
    glm::vec3 BottomPoint() const;
    // Body position - the stored offsets (the body's origin before Setup).
    glm::vec3 TopBodyOffset() const;
    glm::vec3 BottomBodyOffset() const;

    // Where the upper / lower sphere centre is when the body is at `p`.
    glm::vec3 TopOffsetToPosition(const glm::vec3& p) const { return p - _topOffsetBody; }
    glm::vec3 BottomOffsetToPosition(const glm::vec3& p) const { return p - _bottomOffsetBody; }

    // "_top", "_bottom", "_radius", "_slopeAngle", "_stepHeight", "_stepLength".
    void Fields(engine::Binder& b);

private:
    engine::Handle<engine::Rigidbody> _body;
    float _top = 1.5f;
    float _bottom = 0.5f;
    float _radius = 0.5f;
    float _slopeAngle = 45.0f;
    float _stepHeight = 0.3f;
    float _stepLength = 0.1f;
    float _height = 1.5f;
    glm::vec3 _topOffsetBody{0.0f, -1.5f, 0.0f};
    glm::vec3 _bottomOffsetBody{0.0f, -0.5f, 0.0f};
    engine::Handle<engine::Transform> _topPoint;
    engine::Handle<engine::Transform> _bottomPoint;
};

// The per-step constants of the step.
struct CharacterMovementTuning {
    // [Units: s] [Limit: > 0] Usually 0.02.
    float stepTime = 0.02f;
    // The physics world's gravity along y. [Units: world units / s^2] Usually -9.81.
    float gravity = -9.81f;
    // The game's factor on it. [Limit: > 0]
    float gravityMultiplier = 1.0f;
    // Terminal vertical velocity. [Units: world units / s] [Limit: < 0]
    float maximumGravity = -30.0f;
    // Walking speed. [Units: world units / s] [Limit: >= 0]
    float forwardSpeed = 0.0f;
};

// The world as the step sees it, and the caller's result buffers.
struct CharacterMovementWorld {
    engine::PhysicsWorld* world = nullptr;
    // Floors and ceilings (vertical resolution, ledge check).
    engine::LayerMask groundLayer = 0;
    // What blocks horizontal movement and pushes out.
    engine::LayerMask collisionLayer = 0;
    // The character's own collider: skipped by every query.
    const engine::Collider* ownCollider = nullptr;
    // The push-out shape, taken at its current position with no rotation (null: no push-out).
    const engine::Collider* physicsCollider = nullptr;
    // While set, colliders of characters registered with `characters` neither block horizontal
    // movement nor push out (walls still do both).
    bool disableCharacterCollision = false;
    const GameManager* characters = nullptr;
    // Result buffers: hits of the casts (4 for a character), colliders of the overlap (3).
    std::span<engine::RaycastHit> hits;
    std::span<engine::Collider*> overlaps;
};

namespace CharacterMovement {

// The drag step: extraForce decays by (1 - drag x step), where `drag` is the character's drag times
// the global drag, quartered while airborne. The factor is clamped at 0, so a large drag x step
// stops the force instead of reversing it. A force whose squared length is <= 0.001 becomes zero.
// Nothing while drag is disabled. [Units: drag 1/s, stepTime s]
void Drag(CharacterMotion& motion, float drag, float stepTime);

// One movement step from the body's position `start`. Returns false (and leaves `final` alone)
// when a pending teleport consumed the step; otherwise true with the body's new position in `final`.
bool Step(CharacterMotion& motion, const CharacterCollisionSettings& settings, const glm::vec3& start,
          const CharacterMovementTuning& tuning, const CharacterMovementWorld& world, glm::vec3& final);

// The parts of Step, in its order.
// Slides `h` (x, z) along what the capsule cast from `position` hits and advances p.x, p.z by it.
// True when a hit counted.
bool HorizontalMovement(const glm::vec3& position, glm::vec3& h, glm::vec3& p,
                        const CharacterCollisionSettings& settings, const CharacterMovementWorld& world);
// Sets p.y from the vertical move `v` cast from `position`; true when ground or ceiling was touched.
bool VerticalMovement(const glm::vec3& position, glm::vec3& v, glm::vec3& p,
                      const CharacterCollisionSettings& settings, const CharacterMovementWorld& world);
// Pushes `final` out of the collision layer horizontally.
void FixPenetration(const glm::vec3& position, glm::vec3& final, const CharacterCollisionSettings& settings,
                    const CharacterMovementWorld& world);
// True when the capsule at `position`, its radius less 0.05 and its lower sphere lifted by the step
// height, overlaps a static collider (one with no rigidbody) of the ground or collision layer.
bool InsideStaticGeometry(const glm::vec3& position, const CharacterCollisionSettings& settings,
                          const CharacterMovementWorld& world);
// Moves a `final` inside static geometry back along the move to the farthest point outside (to 1/64
// of the move); when `start` is inside too, pushes it out by the push-out shape's penetration.
void KeepOutOfStaticGeometry(const glm::vec3& start, glm::vec3& final, const CharacterCollisionSettings& settings,
                             const CharacterMovementWorld& world);
// Puts final.x, final.z back at the last platformed point when there is no ground below `position`.
void CheckPlatforming(const glm::vec3& position, glm::vec3& final, CharacterMotion& motion,
                      const CharacterMovementWorld& world);

}  // namespace CharacterMovement

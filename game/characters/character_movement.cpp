// CharacterMovement: the movement step and the drag step; CharacterCollisionSettings: the
// character's capsule and step geometry and the child points it is measured from.
#include "game/characters/character_movement.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/core/game_manager.h"

namespace {

const glm::vec3 kUp{0.0f, 1.0f, 0.0f};
const glm::vec3 kDown{0.0f, -1.0f, 0.0f};
const glm::quat kNoRotation{1.0f, 0.0f, 0.0f, 0.0f};
// A body rests 0.001 inside its floor; a step of exactly the step height still counts as ground.
constexpr float kGroundTolerance = 0.002f;
// The longest part a step's horizontal move is resolved in, and the most parts. [Units: m]
constexpr float kLongestPart = 0.2f;
constexpr int kMostParts = 8;
// A body counts as inside static geometry when it overlaps it by more than this (it rests 0.001
// inside its floor and touches the walls it slides along). [Units: m]
constexpr float kInsideDepth = 0.05f;

// A direct child named `name`, made when the object has none (a copy of a live character already
// carries the points its original made).
engine::Transform* ChildPoint(engine::Transform* parent, const char* name, const glm::vec3& position) {
    for (engine::Transform* child : parent->Children())
        if (child->gameObject()->Name() == name) {
            child->SetPosition(position);
            return child;
        }
    engine::GameObject* point = parent->gameObject()->Scene()->CreateObject(name, parent);
    point->transform()->SetPosition(position);
    return point->transform();
}

// The push-out capsule's radius in world units.
float WorldRadius(const engine::Collider& collider) {
    if (auto* capsule = dynamic_cast<const engine::CapsuleCollider*>(&collider)) {
        const glm::vec3 s = glm::abs(capsule->transform()->LossyScale());
        float scale = 1.0f;
        switch (capsule->Direction()) {
            case engine::CapsuleDirection::X: scale = std::max(s.y, s.z); break;
            case engine::CapsuleDirection::Y: scale = std::max(s.x, s.z); break;
            case engine::CapsuleDirection::Z: scale = std::max(s.x, s.y); break;
        }
        return capsule->Radius() * scale;
    }
    return 0.0f;
}

// The own collider, and colliders of registered characters while character collision is disabled.
bool SkippedByHorizontal(const engine::Collider* collider, const CharacterMovementWorld& world) {
    if (collider == world.ownCollider) return true;
    return world.disableCharacterCollision && world.characters && world.characters->GetCharacter(collider);
}

// The box around everything the step's queries can reach from `start` with `move`: sliding never
// lengthens the horizontal move, and the vertical probes reach at most a move, a step and the ledge
// ray below the body. The world searches its broadphase once for it instead of once per query.
void PrepareStepRegion(const CharacterCollisionSettings& settings, const glm::vec3& start, const glm::vec3& move,
                       const CharacterMovementWorld& world) {
    constexpr float kMargin = 0.05f;
    const float reach = std::sqrt(move.x * move.x + move.z * move.z);
    float radius = settings.Radius();
    if (world.physicsCollider) radius = std::max(radius, WorldRadius(*world.physicsCollider));
    const float vertical = std::fabs(move.y) + settings.StepHeight() + settings.StepLength();
    const glm::vec3 top = settings.TopOffsetToPosition(start);
    const glm::vec3 bottom = settings.BottomOffsetToPosition(start);
    const glm::vec3 pad(reach + radius + kMargin, 0.0f, reach + radius + kMargin);
    glm::vec3 min = glm::min(glm::min(top, bottom), start) - pad;
    glm::vec3 max = glm::max(glm::max(top, bottom), start) + pad;
    // Down: the sphere probe and the ledge ray (from 1 above the body, 10 long); up: the rise.
    min.y -= vertical + radius + 10.0f + kMargin;
    max.y += vertical + radius + 1.0f + kMargin;
    world.world->PrepareRegion(min, max);
}

}  // namespace

// ---- Character.CollisionSettings ----

CharacterCollisionSettings::CharacterCollisionSettings(float top, float bottom, float radius, float stepHeight,
                                                       float stepLength)
    : _top(top),
      _bottom(bottom),
      _radius(radius),
      _stepHeight(stepHeight),
      _stepLength(stepLength),
      _height(top - bottom + radius),
      _topOffsetBody(0.0f, -top, 0.0f),
      _bottomOffsetBody(0.0f, -bottom, 0.0f) {}

void CharacterCollisionSettings::Setup(engine::Transform* character, engine::Rigidbody* body,
                                       engine::Collider* collider) {
    (void)collider;
    _body = body;
    if (!character) return;
    const glm::vec3 origin = character->Position();
    const glm::vec3 up = character->Up();
    engine::Transform* top = ChildPoint(character, "CollisionTop", origin + up * _top);
    engine::Transform* bottom = ChildPoint(character, "CollisionBottom", origin + up * _bottom);
    _topPoint = top;
    _bottomPoint = bottom;
    _height = top->Position().y - bottom->Position().y + _radius;
    const glm::vec3 bodyPosition = body ? body->Position() : origin;
    _topOffsetBody = bodyPosition - top->Position();
    _bottomOffsetBody = bodyPosition - bottom->Position();
}

glm::vec3 CharacterCollisionSettings::TopPoint() const {
    const engine::Transform* t = _topPoint.Get();
    return t ? t->Position() : glm::vec3(0.0f);
}

glm::vec3 CharacterCollisionSettings::BottomPoint() const {
    const engine::Transform* t = _bottomPoint.Get();
    return t ? t->Position() : glm::vec3(0.0f);
}

glm::vec3 CharacterCollisionSettings::TopBodyOffset() const {
    const engine::Rigidbody* body = _body.Get();
    return (body ? body->Position() : glm::vec3(0.0f)) - _topOffsetBody;
}

glm::vec3 CharacterCollisionSettings::BottomBodyOffset() const {
    const engine::Rigidbody* body = _body.Get();
    return (body ? body->Position() : glm::vec3(0.0f)) - _bottomOffsetBody;
}

void CharacterCollisionSettings::Fields(engine::Binder& b) {
    b("_top", _top);
    b("_bottom", _bottom);
    b("_radius", _radius);
    b("_slopeAngle", _slopeAngle);
    b("_stepHeight", _stepHeight);
    b("_stepLength", _stepLength);
    b.RequireRange("_radius", _radius, 0.001f, 100.0f);
    b.RequireRange("_stepHeight", _stepHeight, 0.0f, 100.0f);
    b.RequireRange("_stepLength", _stepLength, 0.0f, 100.0f);
    if (b.Reading()) {
        // Upright until Setup measures the live points.
        _height = _top - _bottom + _radius;
        _topOffsetBody = glm::vec3(0.0f, -_top, 0.0f);
        _bottomOffsetBody = glm::vec3(0.0f, -_bottom, 0.0f);
    }
}

// ---- the step ----

namespace CharacterMovement {

void Drag(CharacterMotion& motion, float drag, float stepTime) {
    if (!motion.dragEnabled) return;
    if (!motion.grounded) drag *= 0.25f;
    // 1 - drag x step turns negative for a drag above 1 / step; the force then stops at once rather
    // than flipping its direction every step.
    const float factor = std::max(0.0f, 1.0f - drag * stepTime);
    motion.extraForce *= factor;
    if (glm::dot(motion.extraForce, motion.extraForce) <= 0.001f) motion.extraForce = glm::vec3(0.0f);
}

bool HorizontalMovement(const glm::vec3& position, glm::vec3& h, glm::vec3& p,
                        const CharacterCollisionSettings& settings, const CharacterMovementWorld& world) {
    const float distance = glm::length(h);
    const glm::vec3 dir = engine::math::SafeNormalize(h);
    int count = 0;
    if (world.world && distance > 0.0f && settings.Radius() > 0.0f) {
        const glm::vec3 top = settings.TopOffsetToPosition(position);
        const glm::vec3 bottom = settings.BottomOffsetToPosition(position) + kUp * settings.StepHeight();
        count = world.world->CapsuleCastAll(top, bottom, settings.Radius(), dir, distance, world.hits,
                                            world.collisionLayer);
    }
    bool hit = false;
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& result = world.hits[static_cast<std::size_t>(i)];
        if (SkippedByHorizontal(result.collider, world)) continue;
        h -= result.normal * glm::dot(h, result.normal);
        h.y = 0.0f;
        hit = true;
    }
    p.x += h.x;
    p.z += h.z;
    return hit;
}

bool VerticalMovement(const glm::vec3& position, glm::vec3& v, glm::vec3& p,
                      const CharacterCollisionSettings& settings, const CharacterMovementWorld& world) {
    const glm::vec3 dir = engine::math::SafeNormalize(v);
    const bool down = v.y < 0.0f;
    const float radius = settings.Radius();
    int count = 0;
    if (world.world && radius > 0.0f) {
        if (down) {
            const glm::vec3 origin = settings.BottomOffsetToPosition(position) + kUp * settings.StepHeight();
            const float distance = std::fabs(v.y) + settings.StepHeight() + settings.StepLength();
            count = world.world->SphereCastAll(origin, radius, dir, distance, world.hits, world.groundLayer);
        } else if (v.y > 0.0f) {
            count = world.world->SphereCastAll(settings.TopOffsetToPosition(position), radius, dir, v.y,
                                               world.hits, world.groundLayer);
        }
    }
    bool chosen = false;
    float best = down ? -10000.0f : 10000.0f;
    // Ground is what lies within the step height above the feet. The probing sphere also touches the
    // edges of higher ledges with its side (a sphere cast from the step height reaches up to a radius
    // higher); taking those as ground would lift the body onto any ledge lower than its lower sphere's
    // centre, a little more every step.
    const float highestGround =
        settings.BottomOffsetToPosition(position).y - radius + settings.StepHeight() + kGroundTolerance;
    const auto counts = [&](const engine::RaycastHit& hit) {
        return hit.collider != world.ownCollider && !(down && hit.point.y > highestGround);
    };
    // The sphere stops at the first surface it touches: a contact farther along the cast lies behind
    // that surface and cannot be reached, however high its point. (The side of the sphere touches
    // the edge of a ramp or sill flush with the floor only after passing the floor's top; taking that
    // contact sank the body into the floor, and the next probe, starting inside it, fell through.)
    float nearest = 1e30f;
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& hit = world.hits[static_cast<std::size_t>(i)];
        if (counts(hit)) nearest = std::min(nearest, hit.distance);
    }
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& hit = world.hits[static_cast<std::size_t>(i)];
        if (!counts(hit) || hit.distance > nearest + kGroundTolerance) continue;
        const bool better = down ? hit.point.y > best : hit.point.y < best;
        if (!better) continue;
        best = hit.point.y;
        v = dir * hit.distance;
        // An absolute height: resting 0.001 inside the floor keeps the contact; a ceiling stops the
        // rise 0.011 short of touching.
        v.y = down ? position.y + settings.StepHeight() + v.y - 0.001f : position.y + v.y - 0.01f - 0.001f;
        chosen = true;
    }
    if (chosen)
        p.y = v.y;
    else
        p.y += v.y;
    return chosen;
}

void FixPenetration(const glm::vec3& position, glm::vec3& final, const CharacterCollisionSettings& settings,
                    const CharacterMovementWorld& world) {
    const engine::Collider* shape = world.physicsCollider;
    if (!world.world || !shape || world.overlaps.empty()) return;
    const float radius = WorldRadius(*shape);
    if (!(radius > 0.0f)) return;
    const int count = world.world->OverlapCapsule(settings.TopOffsetToPosition(position),
                                                  settings.BottomOffsetToPosition(position), radius,
                                                  world.overlaps, world.collisionLayer);
    const glm::vec3 shapePosition = shape->transform()->Position();
    for (int i = 0; i < count; ++i) {
        const engine::Collider* other = world.overlaps[static_cast<std::size_t>(i)];
        // Characters passed through while character collision is off do not push either.
        if (other == shape || SkippedByHorizontal(other, world)) continue;
        const engine::Transform* t = other->transform();
        glm::vec3 direction(0.0f);
        float distance = 0.0f;
        if (engine::PhysicsWorld::ComputePenetration(*shape, shapePosition, kNoRotation, *other, t->Position(),
                                                     t->Rotation(), direction, distance))
            final += glm::vec3(direction.x, 0.0f, direction.z) * distance;
    }
}

void CheckPlatforming(const glm::vec3& position, glm::vec3& final, CharacterMotion& motion,
                      const CharacterMovementWorld& world) {
    if (!world.world) return;
    engine::RaycastHit hit;
    if (world.world->Raycast(position + kUp, kDown, 10.0f, hit, world.groundLayer)) {
        motion.previousPlaformedPoint = position;
    } else {
        final.x = motion.previousPlaformedPoint.x;
        final.z = motion.previousPlaformedPoint.z;
    }
}

bool InsideStaticGeometry(const glm::vec3& position, const CharacterCollisionSettings& settings,
                          const CharacterMovementWorld& world) {
    const float radius = settings.Radius() - kInsideDepth;
    if (!world.world || !(radius > 0.0f)) return false;
    // The lower sphere lifted by the step height, as the horizontal cast has it: a step or a sill
    // the body is climbing onto lies below that, and the floor probe puts the body on it.
    const glm::vec3 top = settings.TopOffsetToPosition(position);
    glm::vec3 bottom = settings.BottomOffsetToPosition(position) + kUp * settings.StepHeight();
    if (bottom.y > top.y) bottom = top;
    std::array<engine::Collider*, 8> found{};
    const int count = world.world->OverlapCapsule(top, bottom, radius, found, world.groundLayer | world.collisionLayer);
    for (int i = 0; i < count; ++i) {
        const engine::Collider* other = found[static_cast<std::size_t>(i)];
        if (other != world.ownCollider && !other->AttachedRigidbody()) return true;
    }
    return false;
}

void KeepOutOfStaticGeometry(const glm::vec3& start, glm::vec3& final, const CharacterCollisionSettings& settings,
                             const CharacterMovementWorld& world) {
    if (!InsideStaticGeometry(final, settings, world)) return;
    if (!InsideStaticGeometry(start, settings, world)) {
        // Back along the move to the farthest point that is still outside (to 1/64 of the move).
        float outside = 0.0f, inside = 1.0f;
        for (int i = 0; i < 6; ++i) {
            const float middle = 0.5f * (outside + inside);
            if (InsideStaticGeometry(start + (final - start) * middle, settings, world))
                inside = middle;
            else
                outside = middle;
        }
        final = start + (final - start) * outside;
        return;
    }
    // Already inside: out the shortest way (up out of a floor, back out of a wall), by the push-out
    // shape's penetration at the new position.
    const engine::Collider* shape = world.physicsCollider;
    if (!shape || !world.world) return;
    const glm::vec3 shapeOffset = shape->transform()->Position() - start;
    std::array<engine::Collider*, 8> found{};
    for (int pass = 0; pass < 3; ++pass) {
        const int count = world.world->OverlapCapsule(
            settings.TopOffsetToPosition(final), settings.BottomOffsetToPosition(final) + kUp * settings.StepHeight(),
            settings.Radius() - kInsideDepth, found, world.groundLayer | world.collisionLayer);
        bool moved = false;
        for (int i = 0; i < count; ++i) {
            const engine::Collider* other = found[static_cast<std::size_t>(i)];
            if (other == world.ownCollider || other == shape || other->AttachedRigidbody()) continue;
            const engine::Transform* t = other->transform();
            glm::vec3 direction(0.0f);
            float distance = 0.0f;
            if (engine::PhysicsWorld::ComputePenetration(*shape, final + shapeOffset, kNoRotation, *other,
                                                         t->Position(), t->Rotation(), direction, distance)) {
                final += direction * distance;
                moved = true;
            }
        }
        if (!moved) return;
    }
}

bool Step(CharacterMotion& motion, const CharacterCollisionSettings& settings, const glm::vec3& start,
          const CharacterMovementTuning& tuning, const CharacterMovementWorld& world, glm::vec3& final) {
    if (motion.teleported) {
        motion.teleported = false;
        return false;
    }
    const float dt = tuning.stepTime;
    if (motion.gravityEnabled) {
        motion.velocity.y += tuning.gravity * dt * tuning.gravityMultiplier;
        if (motion.velocity.y < tuning.maximumGravity) motion.velocity.y = tuning.maximumGravity;
    }

    glm::vec3 move = motion.extraForce + motion.velocity * dt + motion.extraBodyMovement;
    motion.extraBodyMovement = glm::vec3(0.0f);
    glm::vec3 walk = glm::vec3(motion.moveInput.x, 0.0f, motion.moveInput.y) * tuning.forwardSpeed;
    const float speed = std::max(tuning.forwardSpeed, 0.0f);
    if (glm::dot(walk, walk) > speed * speed) walk = engine::math::SafeNormalize(walk) * speed;
    move += walk * dt;

    motion.grounded = false;
    if (world.world) PrepareStepRegion(settings, start, move, world);
    // A long move (a dash, a blink, a hard knock) goes in parts no longer than kLongestPart: in one
    // part a ramp could rise by more than the step height under it, the floor ahead would no longer
    // count as ground and the body would sink into it.
    const float reach = std::sqrt(move.x * move.x + move.z * move.z);
    const int parts = std::clamp(static_cast<int>(std::ceil(reach / kLongestPart)), 1, kMostParts);
    const glm::vec3 part = move / static_cast<float>(parts);
    glm::vec3 p = start;
    for (int i = 0; i < parts; ++i) {
        const glm::vec3 from = p;
        glm::vec3 h(part.x, 0.0f, part.z);
        HorizontalMovement(from, h, p, settings, world);
        glm::vec3 v(0.0f, part.y, 0.0f);
        const glm::vec3 afterHorizontal = p;
        if (VerticalMovement(afterHorizontal, v, p, settings, world)) motion.grounded = true;
    }

    final = p;
    FixPenetration(p, final, settings, world);
    CheckPlatforming(p, final, motion, world);
    KeepOutOfStaticGeometry(start, final, settings, world);
    motion.bodyVelocity = dt > 0.0f ? (final - start) / dt : glm::vec3(0.0f);
    return true;
}

}  // namespace CharacterMovement

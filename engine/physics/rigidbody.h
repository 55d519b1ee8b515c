#pragma once
// Rigidbody: makes the colliders on its object and below it one moving body.
//
// Kinematic bodies (characters, moving platforms, pressure plates) are moved by their code: through
// the transform, or "by position" with MovePosition/MoveRotation, which take effect in the next
// physics step (so every query of a step sees where bodies were when it began). Nothing pushes a
// kinematic body; it pushes dynamic ones.
// Dynamic bodies (ragdoll parts, fragments) are moved by the simulation: gravity, contacts, forces,
// joints; their transforms are written after each step. Setting the transform of a dynamic body
// teleports it. A dynamic body falls asleep when it rests and wakes when touched or pushed.
//
// The body's origin is its object's position; colliders on child objects keep their offsets. The
// body takes its object's rotation but not its scale (colliders apply the scale themselves). Its
// solid (non-trigger) colliders make its shape: a body without one is not simulated.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/physics/physics_world.h"

namespace engine {

// Axes a dynamic body may not move along or turn about (bit flags; combine with |).
enum class RigidbodyConstraints : std::uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = (1u << 1) | (1u << 2) | (1u << 3),
    FreezeRotation = (1u << 4) | (1u << 5) | (1u << 6),
    FreezeAll = 0x7Eu,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return RigidbodyConstraints(std::uint32_t(a) | std::uint32_t(b));
}
constexpr bool HasConstraint(RigidbodyConstraints set, RigidbodyConstraints c) {
    return (std::uint32_t(set) & std::uint32_t(c)) == std::uint32_t(c);
}

enum class ForceMode {
    Force,           // continuous force for one step: impulse = force x step [Units: N]
    Impulse,         // instant change of momentum [Units: N s]
    VelocityChange,  // instant change of velocity, whatever the mass [Units: world units / s]
    Acceleration,    // continuous acceleration for one step, whatever the mass [Units: world units / s^2]
};

class Rigidbody : public Component {
    QUILLO_COMPONENT(Rigidbody)

public:
    Rigidbody() = default;
    ~Rigidbody() override;

    // [Units: kg] [Limit: > 0; smaller values are raised to 1e-4] Default 1.
    float Mass() const { return _mass; }
    void SetMass(float mass);

    bool IsKinematic() const { return _isKinematic; }
    // Switching keeps the pose; a body made dynamic starts with the velocity last set on it.
    void SetIsKinematic(bool kinematic);

    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);

    // Whether the body's colliders collide with dynamic bodies and raise trigger events. Queries
    // still find them. Default true.
    bool DetectCollisions() const { return _detectCollisions; }
    void SetDetectCollisions(bool detect);

    // Linear and angular damping. [Units: 1/s] [Limit: >= 0]
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);

    RigidbodyConstraints Constraints() const { return _constraints; }
    void SetConstraints(RigidbodyConstraints constraints);

    // Velocity of a dynamic body (as simulated); of a kinematic body, the value last set (the
    // simulation does not use it). [Units: world units / s]
    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // [Units: rad / s]
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);

    // The body's pose (its object's world pose). Setting it teleports the body at once.
    glm::vec3 Position() const;
    glm::quat Rotation() const;
    void SetPosition(const glm::vec3& position);
    void SetRotation(const glm::quat& rotation);
    // Moves the body to a pose in the next physics step ("by position"). A later call before the
    // step replaces the target.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    // Forces act on dynamic bodies only (no-ops otherwise) and wake them.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    // A push away from `center` of `force` at the body's centre, falling off linearly with the
    // distance to 0 at `radius` (radius 0: no fall-off). `upwardsModifier` lowers the apparent
    // centre by that much, so the push lifts. [Units: radius, upwardsModifier world units]
    void AddExplosionForce(float force, const glm::vec3& center, float radius, float upwardsModifier = 0.0f,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    // Binds "mass", "isKinematic", "useGravity", "drag", "angularDrag", "detectCollisions".
    void Fields(Binder& binder) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsWorld::Impl;
    void Changed();

    float _mass = 1.0f;
    bool _isKinematic = false;
    bool _useGravity = true;
    bool _detectCollisions = true;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    RigidbodyConstraints _constraints = RigidbodyConstraints::None;
    glm::vec3 _velocity{0.0f};
    glm::vec3 _angularVelocity{0.0f};

    PhysicsWorld* _world = nullptr;
    int _body = -1;  // slot in the world
};

}  // namespace engine

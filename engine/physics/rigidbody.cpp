/*
 * Connects a component's mass, motion and force settings to the Bullet body that stands for it in
 * the physics world. The component keeps its own copy of each setting, so it can be configured
 * before it has a body, and Changed() tells the world to look at the copies again. _world and
 * _body are not assigned in this code: the world's Impl, a friend, has to keep them current, and
 * each access to the bodies array is made only after testing _world. Velocities live in the Bullet
 * body while it is dynamic and in a world, otherwise in the fields.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world_impl.h"

namespace engine {

namespace {

btVector3 Bt(const glm::vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
glm::vec3 Gl(const btVector3& v) {
    return glm::vec3(v.x(), v.y(), v.z());
}

}  // namespace

// Covers destruction while the body is still registered, so that the world does not keep a body
// whose component is gone.
Rigidbody::~Rigidbody() {
    if (_world) _world->_impl->RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    // An object outside a scene has no world to join, so the component stays without a body and
    // its settings are only stored.
    if (engine::Scene* scene = gameObject() ? gameObject()->Scene() : nullptr)
        PhysicsWorld::Of(*scene)._impl->AddBody(*this);
}

void Rigidbody::OnDisable() {
    if (_world) _world->_impl->RemoveBody(*this);
}

void Rigidbody::Changed() {
    if (_world) _world->_impl->BodySettingsChanged(*this);
}

void Rigidbody::SetMass(float mass) {
    // NaN and infinity become 1, as max() alone would let infinity through. Zero and negative
    // masses rise to 1e-4, because Bullet treats a mass of 0 as a static body.
    _mass = std::isfinite(mass) ? std::max(mass, 1e-4f) : 1.0f;
    Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (_isKinematic == kinematic) return;
    // Done before Changed(), while the body still holds the simulated motion. Once the flag flips,
    // Velocity() reads the fields, which would otherwise show whatever was last set by hand.
    if (_world && kinematic) {
        // Keep the simulated velocity as the value a kinematic body reports.
        const BodyRecord& b = _world->_impl->bodies[static_cast<std::size_t>(_body)];
        _velocity = Gl(b.body->getLinearVelocity());
        _angularVelocity = Gl(b.body->getAngularVelocity());
    }
    _isKinematic = kinematic;
    Changed();
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (_useGravity == useGravity) return;
    _useGravity = useGravity;
    Changed();
}

void Rigidbody::SetDetectCollisions(bool detect) {
    if (_detectCollisions == detect) return;
    _detectCollisions = detect;
    Changed();
}

void Rigidbody::SetDrag(float drag) {
    _drag = std::max(drag, 0.0f);
    Changed();
}

void Rigidbody::SetAngularDrag(float drag) {
    _angularDrag = std::max(drag, 0.0f);
    Changed();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    _constraints = constraints;
    Changed();
}

glm::vec3 Rigidbody::Velocity() const {
    if (_world && !_isKinematic)
        return Gl(_world->_impl->bodies[static_cast<std::size_t>(_body)].body->getLinearVelocity());
    return _velocity;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    // The field is written in every case, so a velocity set without a body or on a kinematic one
    // is not lost.
    _velocity = velocity;
    if (_world && !_isKinematic) {
        btRigidBody* body = _world->_impl->bodies[static_cast<std::size_t>(_body)].body;
        body->setLinearVelocity(Bt(velocity));
        // Setting a velocity does not wake a sleeping Bullet body, so that is done here. A zero
        // velocity leaves a resting body asleep.
        if (glm::dot(velocity, velocity) > 0.0f) body->activate(true);
    }
}

glm::vec3 Rigidbody::AngularVelocity() const {
    if (_world && !_isKinematic)
        return Gl(_world->_impl->bodies[static_cast<std::size_t>(_body)].body->getAngularVelocity());
    return _angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity) {
    _angularVelocity = velocity;
    if (_world && !_isKinematic) {
        btRigidBody* body = _world->_impl->bodies[static_cast<std::size_t>(_body)].body;
        body->setAngularVelocity(Bt(velocity));
        if (glm::dot(velocity, velocity) > 0.0f) body->activate(true);
    }
}

glm::vec3 Rigidbody::Position() const {
    return transform() ? transform()->Position() : glm::vec3(0.0f);
}

glm::quat Rigidbody::Rotation() const {
    return transform() ? transform()->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void Rigidbody::SetPosition(const glm::vec3& position) {
    if (!transform()) return;
    transform()->SetPosition(position);
    // BodyTeleported is given no pose, so the transform must already hold the new one when it is
    // called.
    if (_world) _world->_impl->BodyTeleported(*this);
}

void Rigidbody::SetRotation(const glm::quat& rotation) {
    if (!transform()) return;
    transform()->SetRotation(rotation);
    if (_world) _world->_impl->BodyTeleported(*this);
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    if (!_world) return;
    BodyRecord& b = _world->_impl->bodies[static_cast<std::size_t>(_body)];
    b.targetPosition = position;
    // The transform does not change here, so Position() keeps returning the old place for now.
    // Position and rotation have a flag each, so one can be requested without the other.
    b.hasTargetPosition = true;
}

void Rigidbody::MoveRotation(const glm::quat& rotation) {
    if (!_world) return;
    BodyRecord& b = _world->_impl->bodies[static_cast<std::size_t>(_body)];
    // glm::normalize turns a zero quaternion into the identity, so the target stays a usable
    // rotation.
    b.targetRotation = glm::normalize(rotation);
    b.hasTargetRotation = true;
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!_world || _isKinematic) return;
    btRigidBody* body = _world->_impl->bodies[static_cast<std::size_t>(_body)].body;
    // Bullet divides central forces and impulses by the mass, so the two modes that ignore mass
    // multiply by it first. With mass 2, a VelocityChange of 3 becomes an impulse of 6, and 6 / 2
    // changes the velocity by 3.
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(Bt(force));
            break;
        case ForceMode::Acceleration:
            body->applyCentralForce(Bt(force * _mass));
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(Bt(force));
            break;
        case ForceMode::VelocityChange:
            body->applyCentralImpulse(Bt(force * _mass));
            break;
    }
    // Bullet does not integrate sleeping bodies, so without this a push on a resting body would
    // not move it.
    body->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!_world || _isKinematic) return;
    btRigidBody* body = _world->_impl->bodies[static_cast<std::size_t>(_body)].body;
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(Bt(torque));
            break;
        case ForceMode::Impulse:
            body->applyTorqueImpulse(Bt(torque));
            break;
        case ForceMode::Acceleration:
        // Torque is inertia times angular acceleration, and Bullet stores the inverse inertia,
        // hence the inversion. With an inertia of 4 about an axis, a request of 3 becomes a torque
        // of 12.
        case ForceMode::VelocityChange: {
            // Whatever the inertia: scale by it through the body's own tensor.
            const btVector3 scaled = body->getInvInertiaTensorWorld().inverse() * Bt(torque);
            if (mode == ForceMode::Acceleration)
                body->applyTorque(scaled);
            else
                body->applyTorqueImpulse(scaled);
            break;
        }
    }
    body->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& center, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (!_world || _isKinematic) return;
    // The distance is measured from this lowered centre too, so upwardsModifier affects the reach
    // and the fall-off as well as the direction.
    const glm::vec3 origin = center - glm::vec3(0.0f, upwardsModifier, 0.0f);
    const glm::vec3 away = Position() - origin;
    const float distance = std::sqrt(glm::dot(away, away));
    if (radius > 0.0f && distance > radius) return;
    // With force 100 and radius 10, a body 2.5 away has a fall-off of 0.75 and gets 75. One
    // exactly at the radius gets zero force, yet AddForce still wakes it.
    const float falloff = radius > 0.0f ? 1.0f - distance / radius : 1.0f;
    // At the centre there is no direction away from it, so the push goes straight up and no
    // division by a tiny distance takes place.
    const glm::vec3 dir = distance > 1e-6f ? away / distance : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(dir * (force * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
    if (!_world || _isKinematic) return false;
    // Only full sleep counts: a body that Bullet has merely marked as wanting deactivation is
    // still awake.
    return _world->_impl->bodies[static_cast<std::size_t>(_body)].body->getActivationState() ==
           ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!_world || _isKinematic) return;
    btRigidBody* body = _world->_impl->bodies[static_cast<std::size_t>(_body)].body;
    // The velocities are cleared first, or the body would resume its old motion on waking.
    body->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    if (!_world || _isKinematic) return;
    _world->_impl->bodies[static_cast<std::size_t>(_body)].body->activate(true);
}

void Rigidbody::Fields(Binder& binder) {
    binder("mass", _mass);
    binder("isKinematic", _isKinematic);
    binder("useGravity", _useGravity);
    binder("drag", _drag);
    binder("angularDrag", _angularDrag);
    binder("detectCollisions", _detectCollisions);
    // Reading fills the fields directly, past the setters, so the lower mass limit is applied
    // again here and Changed() passes the values on to an existing body.
    if (binder.Reading()) {
        binder.RequireRange("mass", _mass, 1e-4f, 1e9f);
        binder.RequireRange("drag", _drag, 0.0f, 1e6f);
        binder.RequireRange("angularDrag", _angularDrag, 0.0f, 1e6f);
        _mass = std::max(_mass, 1e-4f);
        Changed();
    }
}

}  // namespace engine

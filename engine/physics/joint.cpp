/*
 * Holds a joint's authored values and passes each change to the physics world that owns the
 * constraint. Setters store first and then call Changed(), which does nothing while the joint is
 * in no world. Its flag is true for edits to the type, connected body, anchor or axis, and false
 * for limits and collision.
 */
#include "engine/physics/joint.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Joint::~Joint() {
    if (_world) _world->_impl->RemoveJoint(*this);
}

void Joint::OnEnable() {
    if (engine::Scene* scene = gameObject() ? gameObject()->Scene() : nullptr)
        PhysicsWorld::Of(*scene)._impl->AddJoint(*this);
}

void Joint::OnDisable() {
    if (_world) _world->_impl->RemoveJoint(*this);
}

void Joint::Changed(bool resetFrames) {
    if (_world) _world->_impl->JointChanged(*this, resetFrames);
}

void Joint::SetType(JointType type) {
    _type = type;
    Changed(true);
}

void Joint::SetConnectedBody(Rigidbody* body) {
    _connectedBody.Set(body);
    Changed(true);
}

void Joint::SetAnchor(const glm::vec3& anchor) {
    _anchor = anchor;
    Changed(true);
}

void Joint::SetAxis(const glm::vec3& axis) {
    const float length = glm::length(axis);
    // Stores a unit vector: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). An axis of nearly
    // zero length falls back to x, which avoids dividing by zero.
    _axis = length > 1e-6f ? axis / length : glm::vec3(1.0f, 0.0f, 0.0f);
    Changed(true);
}

void Joint::SetLimits(bool useLimits, float lowerDegrees, float upperDegrees) {
    _useLimits = useLimits;
    // The order of the arguments does not matter: 30 and -45 are stored as lower -45 and upper 30.
    _lowerLimit = std::fmin(lowerDegrees, upperDegrees);
    _upperLimit = std::fmax(lowerDegrees, upperDegrees);
    Changed(false);
}

void Joint::SetConeLimits(float swing1Degrees, float swing2Degrees, float twistDegrees) {
    // Cone limits are magnitudes, so -20 is stored as 20.
    _swingLimit1 = std::fabs(swing1Degrees);
    _swingLimit2 = std::fabs(swing2Degrees);
    _twistLimit = std::fabs(twistDegrees);
    Changed(false);
}

void Joint::SetEnableCollision(bool enable) {
    _enableCollision = enable;
    Changed(false);
}

bool Joint::IsBuilt() const {
    // _joint is used as an index only while a world is set; a registered joint can still have no
    // constraint.
    return _world && _world->_impl->joints[static_cast<std::size_t>(_joint)].constraint != nullptr;
}

void Joint::Fields(Binder& binder) {
    binder("jointType", _type);
    binder("connectedBody", _connectedBody);
    binder("anchor", _anchor);
    binder("axis", _axis);
    binder("useLimits", _useLimits);
    binder("lowerLimit", _lowerLimit);
    binder("upperLimit", _upperLimit);
    binder("swingLimit1", _swingLimit1);
    binder("swingLimit2", _swingLimit2);
    binder("twistLimit", _twistLimit);
    binder("enableCollision", _enableCollision);
    // Loading bypasses the setters, so the axis is normalised here as in SetAxis(), and one
    // Changed(true) covers all the fields just read.
    if (binder.Reading()) {
        const float length = glm::length(_axis);
        _axis = length > 1e-6f ? _axis / length : glm::vec3(1.0f, 0.0f, 0.0f);
        Changed(true);
    }
}

}  // namespace engine

#pragma once
// Joint: ties the Rigidbody on its object to another body (or to a fixed point of the world).
//
//  - Hinge: turns about `axis` through `anchor`; with limits, between `lowerLimit` and `upperLimit`.
//  - ConeTwist: swings within a cone around `axis` (`swingLimit1` about the anchor frame's second
//    axis, `swingLimit2` about its third) and twists about `axis` by up to `twistLimit`.
//  - Fixed: no relative motion.
// `anchor` and `axis` are in the local space of the joint's object. A joint is built at the first
// physics step after it is enabled with both bodies in the world (so that a template's references
// are resolved first); the bodies' relative placement at that moment is kept while the joint lives.
// Changing the type, anchor, axis or connected body rebuilds it at once from the current poses.
// The joint moves the dynamic ones among its bodies; a kinematic body holds its end in place.
#include <span>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

enum class JointType { Hinge, ConeTwist, Fixed };

inline std::span<const char* const> EnumNames(JointType*) {
    static constexpr const char* names[] = {"Hinge", "ConeTwist", "Fixed"};
    return names;
}

class Joint : public Component {
    QUILLO_COMPONENT(Joint)

public:
    Joint() = default;
    ~Joint() override;

    JointType Type() const { return _type; }
    void SetType(JointType type);

    // The other body; none ties the body to the world. A connected body that no longer exists (or
    // an authored path that found none) leaves the joint unbuilt.
    Rigidbody* ConnectedBody() const { return _connectedBody.Get(); }
    void SetConnectedBody(Rigidbody* body);

    // [Units: local units]
    const glm::vec3& Anchor() const { return _anchor; }
    void SetAnchor(const glm::vec3& anchor);
    // Unit axis in local space (normalised; zero counts as +x).
    const glm::vec3& Axis() const { return _axis; }
    void SetAxis(const glm::vec3& axis);

    // Hinge limits. [Units: degrees] [Limit: lower <= upper, within -180..180]
    bool UseLimits() const { return _useLimits; }
    float LowerLimit() const { return _lowerLimit; }
    float UpperLimit() const { return _upperLimit; }
    void SetLimits(bool useLimits, float lowerDegrees, float upperDegrees);

    // Cone-twist spans. [Units: degrees] [Limit: 0..180]
    float SwingLimit1() const { return _swingLimit1; }
    float SwingLimit2() const { return _swingLimit2; }
    float TwistLimit() const { return _twistLimit; }
    void SetConeLimits(float swing1Degrees, float swing2Degrees, float twistDegrees);

    // Whether the two joined bodies still collide with each other. Default false.
    bool EnableCollision() const { return _enableCollision; }
    void SetEnableCollision(bool enable);

    // True while the joint acts in the world.
    bool IsBuilt() const;

    // Binds "jointType", "connectedBody" (a path in the template, "#Hips"), "anchor", "axis", "useLimits",
    // "lowerLimit", "upperLimit", "swingLimit1", "swingLimit2", "twistLimit", "enableCollision".
    void Fields(Binder& binder) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct PhysicsWorld::Impl;
    void Changed(bool resetFrames);

    JointType _type = JointType::Hinge;
    ObjectRef<Rigidbody> _connectedBody;
    glm::vec3 _anchor{0.0f};
    glm::vec3 _axis{1.0f, 0.0f, 0.0f};
    bool _useLimits = false;
    float _lowerLimit = -45.0f;
    float _upperLimit = 45.0f;
    float _swingLimit1 = 45.0f;
    float _swingLimit2 = 45.0f;
    float _twistLimit = 30.0f;
    bool _enableCollision = false;

    PhysicsWorld* _world = nullptr;
    int _joint = -1;  // slot in the world
};

}  // namespace engine

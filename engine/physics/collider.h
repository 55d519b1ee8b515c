#pragma once
// Collider: the base of the physics shapes an object can carry (box, sphere, capsule, mesh).
//
// A collider takes part in its scene's physics world while it is active and enabled. It moves with
// the nearest Rigidbody on its object or an ancestor (AttachedRigidbody); without one it is static,
// but still follows its transform when the transform is moved. Its geometry is the shape's own
// values (centre, size, ...) in the object's local space, scaled by the object's world scale.
//
// A trigger collider (IsTrigger) does not block anything and is never found by queries; instead,
// after each physics step, the objects of both colliders receive OnTriggerEnter when a pair starts to
// overlap and OnTriggerExit when it stops, or when either collider is disabled, deactivated or
// destroyed while inside. A pair counts only when one of the two colliders is attached to a
// Rigidbody, the layer matrix lets their layers interact, and they are not on the same body.
//
// Id() (engine/core/object.h) is the collider's stable key for registries; queries return the
// collider itself.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_shape.h"

namespace engine {

class Rigidbody;

class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool trigger);

    // Centre of the shape in the object's local space. [Units: local units]
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);

    virtual ShapeKind Kind() const = 0;

    // The body the collider moves with; null for a static collider and while it is not in a world.
    Rigidbody* AttachedRigidbody() const;
    // True while the collider is part of a physics world.
    bool IsRegistered() const { return _world != nullptr; }

    // The shape where the object is now (registered or not).
    WorldShape WorldGeometry() const;
    // The shape for an object at `position` and `rotation` with world scale `scale`.
    virtual void ComputeShape(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale,
                              WorldShape& out) const = 0;

    // Binds "center" and "isTrigger".
    void Fields(Binder& binder) override;

protected:
    Collider() = default;
    void OnEnable() override;
    void OnDisable() override;

    // Called by the concrete types when their geometry changes.
    void ShapeChanged();

private:
    friend struct PhysicsWorld::Impl;

    glm::vec3 _center{0.0f};
    bool _isTrigger = false;

    PhysicsWorld* _world = nullptr;
    int _proxy = -1;  // slot in the world
};

}  // namespace engine

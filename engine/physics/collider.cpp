/*
 * Connects a collider to its scene's physics world: enabling registers it, disabling or
 * destruction removes it. Changes go through that world only while _world is set; otherwise they
 * are just stored until the next registration.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Collider::~Collider() {
    if (_world) _world->_impl->RemoveCollider(*this, false);
}

void Collider::OnEnable() {
    if (engine::Scene* scene = gameObject() ? gameObject()->Scene() : nullptr)
        PhysicsWorld::Of(*scene)._impl->AddCollider(*this);
}

void Collider::OnDisable() {
    if (_world) _world->_impl->RemoveCollider(*this, true);
}

void Collider::SetIsTrigger(bool trigger) {
    if (_isTrigger == trigger) return;
    _isTrigger = trigger;
    // The pointer is copied first, so adding the collider back does not depend on what the removal
    // leaves in _world.
    if (PhysicsWorld* world = _world) {
        world->_impl->RemoveCollider(*this, true);
        world->_impl->AddCollider(*this);
    }
}

void Collider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}

void Collider::ShapeChanged() {
    if (_world) _world->_impl->ColliderChanged(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (!_world) return nullptr;
    const ColliderProxy& p = _world->_impl->proxies[static_cast<std::size_t>(_proxy)];
    // A negative body index marks a static collider, which yields null.
    return p.body >= 0 ? _world->_impl->bodies[static_cast<std::size_t>(p.body)].rigidbody : nullptr;
}

WorldShape Collider::WorldGeometry() const {
    WorldShape shape;
    // Without a transform the shape is computed at the origin, unrotated and at unit scale.
    if (const Transform* t = transform())
        ComputeShape(t->Position(), t->Rotation(), t->LossyScale(), shape);
    else
        ComputeShape(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(1.0f), shape);
    return shape;
}

void Collider::Fields(Binder& binder) {
    const bool wasTrigger = _isTrigger;
    binder("center", _center);
    binder("isTrigger", _isTrigger);
    if (!binder.Reading()) return;
    // The binder has already overwritten _isTrigger, so SetIsTrigger() would see no difference;
    // the value saved before binding reveals the flip. A flip registers the collider again,
    // anything else only refreshes the shape.
    if (_isTrigger != wasTrigger && _world) {
        PhysicsWorld* world = _world;
        world->_impl->RemoveCollider(*this, true);
        world->_impl->AddCollider(*this);
    } else {
        ShapeChanged();
    }
}

}  // namespace engine

/*
 * Turns the collider's local radius and centre into a world-space sphere, leaving basis, core and
 * bounds to FinishPrimitiveShape, which reads the fields set before it.
 */
#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void SphereCollider::ComputeShape(const glm::vec3& position, const glm::quat& rotation,
                                  const glm::vec3& scale, WorldShape& out) const {
    out = WorldShape{};
    out.kind = ShapeKind::Sphere;
    out.rotation = rotation;
    out.center = position + rotation * (Center() * scale);
    // The absolute values keep a mirrored scale from shrinking the sphere: radius 0.5 under scale
    // (1, -3, 2) becomes 1.5.
    const float largest = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    out.radius = std::max(_radius, 0.0f) * largest;
    FinishPrimitiveShape(out);
}

void SphereCollider::Fields(Binder& binder) {
    binder("radius", _radius);
    if (binder.Reading()) binder.RequireRange("radius", _radius, 0.0f, 1e6f);
    Collider::Fields(binder);
}

}  // namespace engine

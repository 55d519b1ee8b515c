/*
 * Turns a radius, a total height and a direction into a world segment with a radius, clamping
 * negative values when the shape is computed and not when they are set.
 */
#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
    _direction = direction;
    ShapeChanged();
}

void CapsuleCollider::ComputeShape(const glm::vec3& position, const glm::quat& rotation,
                                   const glm::vec3& scale, WorldShape& out) const {
    out = WorldShape{};
    out.kind = ShapeKind::Capsule;
    out.rotation = rotation;
    out.center = position + rotation * (Center() * scale);
    const int k = static_cast<int>(_direction);
    const glm::vec3 s = glm::abs(scale);
    const float across = std::max(s[(k + 1) % 3], s[(k + 2) % 3]);
    out.radius = std::max(_radius, 0.0f) * across;
    // Half the distance between the cap centres: height 2, radius 0.5 and unit scale give 1 - 0.5
    // = 0.5. A height below twice the radius would go negative and is held at 0, a sphere.
    const float half = std::max(0.0f, std::max(_height, 0.0f) * s[k] * 0.5f - out.radius);
    glm::vec3 axis(0.0f);
    axis[k] = 1.0f;
    const glm::vec3 along = rotation * axis * half;
    out.axis = static_cast<std::uint8_t>(k);
    out.p0 = out.center - along;
    out.p1 = out.center + along;
    FinishPrimitiveShape(out);
}

void CapsuleCollider::Fields(Binder& binder) {
    binder("radius", _radius);
    binder("height", _height);
    binder("direction", _direction);
    if (binder.Reading()) {
        binder.RequireRange("radius", _radius, 0.0f, 1e6f);
        binder.RequireRange("height", _height, 0.0f, 1e6f);
    }
    // Comes last because, when reading, the base reports the new shape to the world.
    Collider::Fields(binder);
}

}  // namespace engine

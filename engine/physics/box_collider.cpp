/*
 * Derives a world box from the local centre, edge lengths and scale, and binds the size before the
 * base fields, whose reading ends by announcing the change.
 */
#include "engine/physics/box_collider.h"

#include <glm/common.hpp>

namespace engine {

void BoxCollider::SetSize(const glm::vec3& size) {
    _size = size;
    ShapeChanged();
}

void BoxCollider::ComputeShape(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale,
                               WorldShape& out) const {
    out = WorldShape{};
    out.kind = ShapeKind::Box;
    out.rotation = rotation;
    out.center = position + rotation * (Center() * scale);
    // Size 2 under scale -3 gives a half extent of 3.
    out.halfExtents = glm::abs(_size) * glm::abs(scale) * 0.5f;
    FinishPrimitiveShape(out);
}

void BoxCollider::Fields(Binder& binder) {
    binder("size", _size);
    Collider::Fields(binder);
}

}  // namespace engine

#pragma once
// CapsuleCollider: a capsule along one local axis (y by default), centred on `center`.
//
// `height` is the total height, end caps included, as authored; a height below 2 x radius gives a
// sphere. Under scale, the height takes the scale of the capsule's axis and the radius the larger
// scale of the two other axes.
#include <span>

#include "engine/physics/collider.h"

namespace engine {

enum class CapsuleDirection { X, Y, Z };

inline std::span<const char* const> EnumNames(CapsuleDirection*) {
    static constexpr const char* names[] = {"X", "Y", "Z"};
    return names;
}

class CapsuleCollider : public Collider {
    QUILLO_COMPONENT(CapsuleCollider)

public:
    CapsuleCollider() = default;

    // [Units: local units] [Limit: >= 0; negative values count as 0]
    float Radius() const { return _radius; }
    void SetRadius(float radius);
    // Total height, caps included. [Units: local units] [Limit: >= 0]
    float Height() const { return _height; }
    void SetHeight(float height);
    CapsuleDirection Direction() const { return _direction; }
    void SetDirection(CapsuleDirection direction);

    ShapeKind Kind() const override { return ShapeKind::Capsule; }
    void ComputeShape(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale,
                      WorldShape& out) const override;
    // Adds "radius", "height" and "direction" ("X", "Y" or "Z").
    void Fields(Binder& binder) override;

private:
    float _radius = 0.5f;
    float _height = 2.0f;
    CapsuleDirection _direction = CapsuleDirection::Y;
};

}  // namespace engine

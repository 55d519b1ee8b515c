#pragma once
// SphereCollider: a sphere of `radius` centred on `center`. Under a non-uniform scale the sphere
// takes the largest scale factor.
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
    QUILLO_COMPONENT(SphereCollider)

public:
    SphereCollider() = default;

    // [Units: local units] [Limit: >= 0; negative values count as 0]
    float Radius() const { return _radius; }
    void SetRadius(float radius);

    ShapeKind Kind() const override { return ShapeKind::Sphere; }
    void ComputeShape(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale,
                      WorldShape& out) const override;
    // Adds "radius".
    void Fields(Binder& binder) override;

private:
    float _radius = 0.5f;
};

}  // namespace engine

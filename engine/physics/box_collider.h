#pragma once
// BoxCollider: a box of `size` centred on `center`, in the object's local axes.
#include <glm/vec3.hpp>

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
    QUILLO_COMPONENT(BoxCollider)

public:
    BoxCollider() = default;

    // Full edge lengths. [Units: local units] [Limit: >= 0 each; negative values count as positive]
    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size);

    ShapeKind Kind() const override { return ShapeKind::Box; }
    void ComputeShape(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale,
                      WorldShape& out) const override;
    // Adds "size".
    void Fields(Binder& binder) override;

private:
    glm::vec3 _size{1.0f};
};

}  // namespace engine

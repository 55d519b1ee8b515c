#pragma once
// Ray: a half-line from `origin` along `direction` (unit length when made by a camera).
#include <glm/vec3.hpp>

namespace engine {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    // The point `distance` along the ray. [Units: world units]
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine

#pragma once
// RaycastHit: one result of a ray or shape cast.
#include <glm/vec3.hpp>

namespace engine {

class Collider;

struct RaycastHit {
    // Contact point on the struck surface, in world space.
    glm::vec3 point{0.0f};
    // Unit surface normal at the contact, pointing from the surface toward the query.
    glm::vec3 normal{0.0f};
    // How far the ray or shape travelled before the contact. [Units: world units] [Limit: >= 0]
    float distance = 0.0f;
    // The collider that was struck (its Id() is a stable key).
    Collider* collider = nullptr;
};

}  // namespace engine

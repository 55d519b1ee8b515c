#pragma once
// NavMeshHit: the result of a navigation-mesh query (sampling, ray, nearest edge).
#include <glm/vec3.hpp>

namespace engine {

struct NavMeshHit {
    // The point found on the mesh (the hit point of a ray, the nearest point of a sample or edge).
    glm::vec3 position{0.0f};
    // Ray and edge queries: the edge's normal on the ground plane, pointing toward the query.
    // Sampling: up.
    glm::vec3 normal{0.0f};
    // From the query point to `position`. [Units: m]
    float distance = 0.0f;
    // Area bit of the polygon at `position` (1 << area); 0 when nothing was found.
    int mask = 0;
    // Something was found (sampling: a point in range; ray: the ray was stopped; edge: an edge).
    bool hit = false;
};

}  // namespace engine

/*
 * Sums the straight distances between neighbouring corners; fewer than two corners give 0.
 */
#include "engine/nav/nav_mesh_path.h"

#include <glm/geometric.hpp>

namespace engine {

float NavMeshPath::Length() const {
    float length = 0.0f;
    for (std::size_t i = 1; i < _corners.size(); ++i) length += glm::distance(_corners[i - 1], _corners[i]);
    return length;
}

}  // namespace engine

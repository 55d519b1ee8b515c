/*
 * Derives the rotation matrix and world bounds of a primitive from its placed fields, and leaves a
 * mesh's bounds as they are.
 */
#include "engine/physics/world_shape.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace engine {

void FinishPrimitiveShape(WorldShape& s) {
    s.basis = glm::mat3_cast(s.rotation);
    switch (s.kind) {
        case ShapeKind::Sphere:
            s.p0 = s.p1 = s.center;
            s.aabbMin = s.center - glm::vec3(s.radius);
            s.aabbMax = s.center + glm::vec3(s.radius);
            break;
        case ShapeKind::Capsule:
            s.aabbMin = glm::min(s.p0, s.p1) - glm::vec3(s.radius);
            s.aabbMax = glm::max(s.p0, s.p1) + glm::vec3(s.radius);
            break;
        case ShapeKind::Box: {
            // Each world axis collects the projections of the three half extents. Half extents (2,
            // 1, 1) turned 45 degrees about z give about (2.12, 2.12, 1).
            glm::vec3 e{0.0f};
            for (int i = 0; i < 3; ++i)
                e[i] = std::fabs(s.basis[0][i]) * s.halfExtents.x +
                       std::fabs(s.basis[1][i]) * s.halfExtents.y +
                       std::fabs(s.basis[2][i]) * s.halfExtents.z;
            s.aabbMin = s.center - e;
            s.aabbMax = s.center + e;
            break;
        }
        case ShapeKind::Mesh:
            break;
    }
}

}  // namespace engine

#pragma once
// WorldShape: a collider's geometry placed in the world, in the form the query code tests.
//
// Spheres and capsules are a core segment (p0 == p1 for a sphere) grown by `radius`; a box is an
// oriented box; a mesh is a triangle mesh with a scale, a rotation and a position. All values are in
// world units and already include the object's scale.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

namespace engine {

class TriangleMesh;

enum class ShapeKind : std::uint8_t { Sphere, Capsule, Box, Mesh };

struct WorldShape {
    ShapeKind kind = ShapeKind::Sphere;
    // Sphere centre, capsule midpoint, box centre, mesh origin.
    glm::vec3 center{0.0f};
    // Orientation (boxes and meshes; capsules keep it too).
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    // Columns: the shape's local x, y, z axes in world space (the matrix of `rotation`).
    glm::mat3 basis{1.0f};
    // Box half extents. [Units: world units] [Limit: >= 0]
    glm::vec3 halfExtents{0.0f};
    // Sphere and capsule radius. [Units: world units] [Limit: >= 0]
    float radius = 0.0f;
    // Capsule core segment (the centres of its end spheres); both equal `center` for a sphere.
    glm::vec3 p0{0.0f}, p1{0.0f};
    // The capsule's local axis (0 = x, 1 = y, 2 = z).
    std::uint8_t axis = 1;
    // Mesh data and the scale applied to its vertices (then rotated and moved).
    const TriangleMesh* mesh = nullptr;
    glm::vec3 meshScale{1.0f};
    // World-space bounds of the shape.
    glm::vec3 aabbMin{0.0f}, aabbMax{0.0f};
};

// Fills `basis`, the capsule core of a sphere and the bounds of a primitive shape from its other
// fields (meshes compute their bounds from their vertices).
void FinishPrimitiveShape(WorldShape& shape);

}  // namespace engine

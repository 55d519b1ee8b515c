#pragma once
// NavMeshBuildSource: one piece of geometry the navigation mesh is built from.
//
// A source is a box or a triangle mesh, placed in the world by `transform` (local → world, scale
// included), with the area its walkable faces get. Triangles are one-sided unless `twoSided`: a
// triangle is ground when (v1 − v0) × (v2 − v0) points up, within the agent's slope; its other side
// and steep faces only block. A box's faces all point outward (a mirroring transform is handled),
// and an upright box (one axis vertical) is solid: its inside is never ground.
//
//     std::vector<engine::NavMeshBuildSource> sources;
//     sources.push_back(NavMeshBuildSource::Box(floorMatrix, {20, 0.5f, 20}));
//     sources.push_back(NavMeshBuildSource::Mesh(rampVertices, rampIndices, rampMatrix));
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/nav/nav_area.h"

namespace engine {

struct NavMeshBuildSource {
    enum class Shape : std::uint8_t { Box, Mesh };

    Shape shape = Shape::Box;
    // Local → world placement. For a box, the local frame has the box centred at its origin.
    glm::mat4 transform{1.0f};
    // Box: full size along its local axes. [Units: m] [Limit: >= 0]
    glm::vec3 size{1.0f};
    // Mesh: local vertices and triangle indices (three per triangle, each < vertices.size()).
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    // Area of the walkable faces (NavArea). [Limit: 0..NavArea::kCount-1]
    int area = NavArea::kWalkable;
    // Mesh: both sides of every triangle may be ground (meshes without a winding convention, such
    // as collider meshes, whose triangles count from both sides).
    bool twoSided = false;

    static NavMeshBuildSource Box(const glm::mat4& transform, const glm::vec3& size,
                                  int area = NavArea::kWalkable);
    static NavMeshBuildSource Mesh(std::vector<glm::vec3> vertices, std::vector<int> indices,
                                   const glm::mat4& transform = glm::mat4(1.0f),
                                   int area = NavArea::kWalkable);

    // Appends the source's triangles in world space: three vertices per triangle, outward
    // (walkable-side) winding. Degenerate index triples (out of range) are skipped.
    void AppendWorldTriangles(std::vector<glm::vec3>& out) const;
};

}  // namespace engine

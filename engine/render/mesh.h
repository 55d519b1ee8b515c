#pragma once
// Mesh: triangles for the renderer — vertices (position, normal, texture coordinate) and indices,
// three per triangle, in the game's frame (y up, forward +z, right +x).
//
// Winding: a front face is the side toward which (v1 - v0) x (v2 - v0) points, computed in the
// game's coordinates; procedural meshes point it out of the solid. The renderer culls back faces,
// so a hand-made mesh must follow the same rule (or be drawn from both sides by duplicating it).
//
// Every mesh has an Id() that is never reused and a Version() that counts changes, so the GPU
// copy can be found and refreshed. Copies get a new Id. Meshes are shared read-only between
// renderers through std::shared_ptr<const Mesh>.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct MeshVertex {
    glm::vec3 position{0.0f};  // [Units: world units, object space]
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

class Mesh {
public:
    Mesh();
    // Same as SetData; an invalid set leaves the mesh empty (see SetData).
    Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices);
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);

    std::uint64_t Id() const { return _id; }
    std::uint32_t Version() const { return _version; }

    const std::vector<MeshVertex>& Vertices() const { return _vertices; }
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    std::size_t TriangleCount() const { return _indices.size() / 3; }
    bool Empty() const { return _indices.empty(); }

    // Replaces the data. Refused (false, `problem` says why, the mesh is left unchanged) when the
    // index count is not a multiple of 3 or an index is out of range.
    bool SetData(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices,
                 std::string* problem = nullptr);
    // Smooth normals from the triangles around each vertex (area weighted).
    void RecalculateNormals();

    // Object-space bounding box of the vertices (both zero for an empty mesh).
    const glm::vec3& BoundsMin() const { return _boundsMin; }
    const glm::vec3& BoundsMax() const { return _boundsMax; }

private:
    void RecalculateBounds();

    std::uint64_t _id;
    std::uint32_t _version = 0;
    std::vector<MeshVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    glm::vec3 _boundsMin{0.0f};
    glm::vec3 _boundsMax{0.0f};
};

}  // namespace engine

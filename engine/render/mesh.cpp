/*
 * Holds triangle data and keeps its bounds, id and version in step with it. SetData is the gate
 * that checks indices, so the later passes can use them without range checks. Changes to the data
 * raise the version, while the id stays with the object for life.
 */
#include "engine/render/mesh.h"

#include <algorithm>
#include <atomic>

#include <glm/geometric.hpp>

namespace engine {

namespace {
std::uint64_t NextMeshId() {
    static std::atomic<std::uint64_t> next{1};
    // Relaxed order is enough because only uniqueness matters, not ordering against other memory.
    return next.fetch_add(1, std::memory_order_relaxed);
}
}  // namespace

Mesh::Mesh() : _id(NextMeshId()) {}

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices) : Mesh() {
    SetData(std::move(vertices), std::move(indices));
}

// The version is not copied; it starts at 0 again, which is unambiguous because the id is new.
Mesh::Mesh(const Mesh& other)
    : _id(NextMeshId()),
      _vertices(other._vertices),
      _indices(other._indices),
      _boundsMin(other._boundsMin),
      _boundsMax(other._boundsMax) {}

// The target keeps its own id, so the raised version is what tells holders of that id that the
// data changed.
Mesh& Mesh::operator=(const Mesh& other) {
    if (this != &other) {
        _vertices = other._vertices;
        _indices = other._indices;
        _boundsMin = other._boundsMin;
        _boundsMax = other._boundsMax;
        ++_version;
    }
    return *this;
}

bool Mesh::SetData(std::vector<MeshVertex> vertices, std::vector<std::uint32_t> indices, std::string* problem) {
    if (indices.size() % 3 != 0) {
        if (problem) *problem = "index count " + std::to_string(indices.size()) + " is not a multiple of 3";
        return false;
    }
    // All indices are checked before anything is moved in, which is how a refused call leaves the
    // old mesh intact.
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices.size()) {
            if (problem)
                *problem = "index " + std::to_string(i) + " is " + std::to_string(indices[i]) + ", but there are only " +
                           std::to_string(vertices.size()) + " vertices";
            return false;
        }
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    RecalculateBounds();
    ++_version;
    return true;
}

void Mesh::RecalculateNormals() {
    for (auto& v : _vertices) v.normal = glm::vec3(0.0f);
    for (std::size_t i = 0; i + 2 < _indices.size(); i += 3) {
        MeshVertex& a = _vertices[_indices[i]];
        MeshVertex& b = _vertices[_indices[i + 1]];
        MeshVertex& c = _vertices[_indices[i + 2]];
        // Left unnormalized: its length is twice the triangle's area, so larger triangles pull
        // harder on shared vertices. Legs of 2 and 3 at a right angle give length 6.
        const glm::vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (auto& v : _vertices) {
        const float len = glm::length(v.normal);
        // Vertices with no triangle, or whose normals cancel out, would divide by about zero; they
        // get straight up instead.
        v.normal = len > 1e-12f ? v.normal / len : glm::vec3(0.0f, 1.0f, 0.0f);
    }
    ++_version;
}

void Mesh::RecalculateBounds() {
    if (_vertices.empty()) {
        _boundsMin = _boundsMax = glm::vec3(0.0f);
        return;
    }
    // Starting from a real vertex rather than zero keeps the origin out of the box when the mesh
    // lies away from it.
    _boundsMin = _boundsMax = _vertices[0].position;
    for (const auto& v : _vertices) {
        _boundsMin = glm::min(_boundsMin, v.position);
        _boundsMax = glm::max(_boundsMax, v.position);
    }
}

}  // namespace engine

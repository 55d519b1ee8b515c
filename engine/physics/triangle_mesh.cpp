/*
 * Filters a triangle list, measures its bounds and builds a Bullet bounding-volume tree over it,
 * all in the constructor. Bullet receives pointers into the two vectors and makes no copy, so
 * their storage must neither change nor move while the tree exists.
 */
#include "engine/physics/triangle_mesh.h"

#include <string>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "engine/core/log.h"

namespace engine {

struct TriangleMesh::Bullet {
    // Declared before the tree because the tree keeps a pointer to it; members are destroyed in
    // reverse order.
    btTriangleIndexVertexArray array;
    std::unique_ptr<btBvhTriangleMeshShape> tree;
};

TriangleMesh::TriangleMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices)
    : _vertices(std::move(vertices)) {
    std::size_t badIndices = 0;
    _indices.reserve(indices.size() - indices.size() % 3);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
        if (a >= _vertices.size() || b >= _vertices.size() || c >= _vertices.size()) {
            ++badIndices;
            continue;
        }
        const glm::vec3 n = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
        // The squared length of the cross product is four times the squared area. The negated test
        // also drops triangles whose result is NaN, which a plain <= would let through.
        if (!(glm::dot(n, n) > 1e-20f)) continue;
        _indices.insert(_indices.end(), {a, b, c});
    }
    if (badIndices > 0)
        Log::Error("TriangleMesh: " + std::to_string(badIndices) +
                   " triangle(s) refer to vertices beyond the " + std::to_string(_vertices.size()) +
                   " given; they were dropped");
    if (indices.size() % 3 != 0)
        Log::Error("TriangleMesh: " + std::to_string(indices.size()) +
                   " indices is not a whole number of triangles; the last ones were dropped");
    if (_indices.empty()) return;

    // Starting from a used vertex keeps the origin and unreferenced vertices out of the bounds.
    _boundsMin = _boundsMax = _vertices[_indices[0]];
    for (std::uint32_t i : _indices) {
        _boundsMin = glm::min(_boundsMin, _vertices[i]);
        _boundsMax = glm::max(_boundsMax, _vertices[i]);
    }
    _bullet = std::make_unique<Bullet>();
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(_indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(_indices.data());
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(_vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(_vertices.data());
    part.m_vertexStride = sizeof(glm::vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    _bullet->array.addIndexedMesh(part, PHY_INTEGER);
    // The two flags ask for quantized node bounds and for the tree to be built immediately.
    _bullet->tree = std::make_unique<btBvhTriangleMeshShape>(&_bullet->array, true, true);
}

// Defined here because unique_ptr needs the complete Bullet type to delete it.
TriangleMesh::~TriangleMesh() = default;

btBvhTriangleMeshShape* TriangleMesh::Tree() const {
    return _bullet ? _bullet->tree.get() : nullptr;
}

}  // namespace engine

#pragma once
// TriangleMesh: vertices and triangle indices for mesh colliders, with the bounding-volume tree the
// queries walk. Immutable once built; share it between colliders through a shared_ptr.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

class btBvhTriangleMeshShape;

namespace engine {

class TriangleMesh {
public:
    // `indices` hold three vertex indices per triangle. Triangles with an index out of range are
    // reported (one error line) and dropped; triangles of zero area are dropped silently.
    TriangleMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
    ~TriangleMesh();
    TriangleMesh(const TriangleMesh&) = delete;
    TriangleMesh& operator=(const TriangleMesh&) = delete;

    static std::shared_ptr<const TriangleMesh> Make(std::vector<glm::vec3> vertices,
                                                    std::vector<std::uint32_t> indices) {
        return std::make_shared<const TriangleMesh>(std::move(vertices), std::move(indices));
    }

    const std::vector<glm::vec3>& Vertices() const { return _vertices; }
    // Three per kept triangle.
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    std::size_t TriangleCount() const { return _indices.size() / 3; }
    bool Empty() const { return _indices.empty(); }

    // Local bounds of the kept triangles (zero for an empty mesh).
    const glm::vec3& BoundsMin() const { return _boundsMin; }
    const glm::vec3& BoundsMax() const { return _boundsMax; }

    // The physics layer's tree over the triangles (null for an empty mesh).
    btBvhTriangleMeshShape* Tree() const;

private:
    struct Bullet;
    std::vector<glm::vec3> _vertices;
    std::vector<std::uint32_t> _indices;
    glm::vec3 _boundsMin{0.0f}, _boundsMax{0.0f};
    std::unique_ptr<Bullet> _bullet;
};

}  // namespace engine

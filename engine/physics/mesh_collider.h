#pragma once
// MeshCollider: a static triangle mesh (level geometry built from procedural meshes).
//
// The mesh is shared, read-only data (TriangleMesh); copies of the collider share it. Both faces of
// every triangle count. A mesh collider is solid only at its surface: a query shape entirely
// inside a closed mesh does not touch it. It takes part in queries, triggers and the contacts of
// dynamic bodies, but it is never simulated itself: on a dynamic body it is left out (with a
// warning), and two meshes are never tested against each other.
#include <memory>

#include "engine/physics/collider.h"
#include "engine/physics/triangle_mesh.h"

namespace engine {

class MeshCollider : public Collider {
    QUILLO_COMPONENT(MeshCollider)

public:
    MeshCollider() = default;

    const std::shared_ptr<const TriangleMesh>& Mesh() const { return _mesh; }
    // Null or an empty mesh: the collider has no geometry and is never found.
    void SetMesh(std::shared_ptr<const TriangleMesh> mesh);

    ShapeKind Kind() const override { return ShapeKind::Mesh; }
    void ComputeShape(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale,
                      WorldShape& out) const override;

private:
    std::shared_ptr<const TriangleMesh> _mesh;
};

}  // namespace engine

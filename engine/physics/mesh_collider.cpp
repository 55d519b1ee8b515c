/*
 * Turns a shared triangle mesh and a pose into the world shape that the rest of physics reads,
 * taking the world bounds from the eight transformed corners of the mesh's local bounds.
 */
#include "engine/physics/mesh_collider.h"

#include <cfloat>

#include <glm/common.hpp>

namespace engine {

void MeshCollider::SetMesh(std::shared_ptr<const TriangleMesh> mesh) {
    _mesh = std::move(mesh);
    ShapeChanged();
}

void MeshCollider::ComputeShape(const glm::vec3& position, const glm::quat& rotation, const glm::vec3& scale,
                                WorldShape& out) const {
    out = WorldShape{};
    out.kind = ShapeKind::Mesh;
    out.center = position;
    out.rotation = rotation;
    out.basis = glm::mat3_cast(rotation);
    out.meshScale = scale;
    // The shape only borrows the mesh; the shared pointer kept here owns it. An empty mesh counts
    // as none and leaves point-sized bounds at the position.
    out.mesh = _mesh && !_mesh->Empty() ? _mesh.get() : nullptr;
    if (!out.mesh) {
        out.aabbMin = out.aabbMax = position;
        return;
    }
    const glm::vec3 lo = _mesh->BoundsMin(), hi = _mesh->BoundsMax();
    // Inverted start values let the first corner set both bounds. Comparing every corner also
    // copes with a negative scale, which swaps low and high.
    out.aabbMin = glm::vec3(FLT_MAX);
    out.aabbMax = glm::vec3(-FLT_MAX);
    for (int corner = 0; corner < 8; ++corner) {
        const glm::vec3 local((corner & 1) ? hi.x : lo.x, (corner & 2) ? hi.y : lo.y,
                              (corner & 4) ? hi.z : lo.z);
        const glm::vec3 world = position + out.basis * (local * scale);
        out.aabbMin = glm::min(out.aabbMin, world);
        out.aabbMax = glm::max(out.aabbMax, world);
    }
}

}  // namespace engine

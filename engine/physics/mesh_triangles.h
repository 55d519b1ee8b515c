#pragma once
// Walking the triangles of a mesh shape through its tree, in world space (internal to
// engine/physics; included by physics_world_impl.h).
#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleCallback.h>

#include "engine/physics/narrowphase.h"
#include "engine/physics/triangle_mesh.h"
#include "engine/physics/world_shape.h"

namespace engine {

namespace mesh_detail {

// The mesh's unscaled local frame: local = (R^T (world - origin)) / scale.
inline bool InvertScale(const glm::vec3& scale, glm::vec3& inverse) {
    for (int i = 0; i < 3; ++i) {
        if (!(std::fabs(scale[i]) > 1e-8f)) return false;
        inverse[i] = 1.0f / scale[i];
    }
    return true;
}

inline glm::vec3 ToLocal(const WorldShape& m, const glm::vec3& p, const glm::vec3& inverseScale) {
    return (glm::transpose(m.basis) * (p - m.center)) * inverseScale;
}

template <typename F>
struct Visitor : btTriangleCallback {
    const WorldShape& mesh;
    F& f;
    bool done = false;
    Visitor(const WorldShape& m, F& fn) : mesh(m), f(fn) {}
    void processTriangle(btVector3* v, int, int) override {
        if (done) return;
        narrowphase::Triangle t;
        t.v0 = mesh.center + mesh.basis * (glm::vec3(v[0].x(), v[0].y(), v[0].z()) * mesh.meshScale);
        t.v1 = mesh.center + mesh.basis * (glm::vec3(v[1].x(), v[1].y(), v[1].z()) * mesh.meshScale);
        t.v2 = mesh.center + mesh.basis * (glm::vec3(v[2].x(), v[2].y(), v[2].z()) * mesh.meshScale);
        if (!f(t)) done = true;
    }
};

}  // namespace mesh_detail

// Visits the triangles of a mesh shape whose bounds touch the world box [min, max], in world space.
// `f(const narrowphase::Triangle&)` returns false to stop.
template <typename F>
void ForEachTriangle(const WorldShape& mesh, const glm::vec3& min, const glm::vec3& max, F&& f) {
    if (!mesh.mesh || !mesh.mesh->Tree()) return;
    glm::vec3 inverse;
    if (!mesh_detail::InvertScale(mesh.meshScale, inverse)) return;
    // Bounds of the world box in the mesh's unscaled local frame.
    const glm::vec3 c = (min + max) * 0.5f, e = (max - min) * 0.5f;
    const glm::mat3 rt = glm::transpose(mesh.basis);
    glm::vec3 le{0.0f};
    for (int i = 0; i < 3; ++i)
        le[i] = (std::fabs(rt[0][i]) * e.x + std::fabs(rt[1][i]) * e.y + std::fabs(rt[2][i]) * e.z) *
                std::fabs(inverse[i]);
    const glm::vec3 lc = mesh_detail::ToLocal(mesh, c, inverse);
    const glm::vec3 lo = lc - le, hi = lc + le;
    mesh_detail::Visitor<F> visitor(mesh, f);
    mesh.mesh->Tree()->processAllTriangles(&visitor, btVector3(lo.x, lo.y, lo.z),
                                           btVector3(hi.x, hi.y, hi.z));
}

// The nearest hit of a ray on the mesh (both faces), or false.
inline bool RaycastMesh(const WorldShape& mesh, const glm::vec3& origin, const glm::vec3& direction,
                        float maxDistance, narrowphase::CastHit& hit) {
    if (!mesh.mesh || !mesh.mesh->Tree()) return false;
    glm::vec3 inverse;
    if (!mesh_detail::InvertScale(mesh.meshScale, inverse)) return false;
    const glm::vec3 from = mesh_detail::ToLocal(mesh, origin, inverse);
    const glm::vec3 to = mesh_detail::ToLocal(mesh, origin + direction * maxDistance, inverse);
    bool any = false;
    float best = maxDistance;
    auto test = [&](const narrowphase::Triangle& t) {
        narrowphase::CastHit h;
        if (narrowphase::RayTriangle(origin, direction, best, t, h) == narrowphase::CastOutcome::Hit) {
            hit = h;
            best = h.distance;
            any = true;
        }
        return true;
    };
    mesh_detail::Visitor<decltype(test)> visitor(mesh, test);
    mesh.mesh->Tree()->performRaycast(&visitor, btVector3(from.x, from.y, from.z),
                                      btVector3(to.x, to.y, to.z));
    return any;
}

}  // namespace engine

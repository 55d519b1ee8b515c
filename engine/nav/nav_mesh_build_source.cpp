/*
 * Turns a box or mesh description into a flat list of world-space triangles, three vertices each.
 * The factories fill in the fields of one shape, and AppendWorldTriangles later places the
 * vertices with `transform`. It adds to the caller's vector without clearing it, so several
 * sources can share one. Winding tells which side is walkable, so both shapes pass the same flip
 * decision to PushTriangle.
 */
#include "engine/nav/nav_mesh_build_source.h"

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace engine {

NavMeshBuildSource NavMeshBuildSource::Box(const glm::mat4& transform, const glm::vec3& size, int area) {
    NavMeshBuildSource s;
    s.shape = Shape::Box;
    s.transform = transform;
    s.size = size;
    s.area = area;
    return s;
}

NavMeshBuildSource NavMeshBuildSource::Mesh(std::vector<glm::vec3> vertices, std::vector<int> indices,
                                            const glm::mat4& transform, int area) {
    NavMeshBuildSource s;
    s.shape = Shape::Mesh;
    s.transform = transform;
    s.vertices = std::move(vertices);
    s.indices = std::move(indices);
    s.area = area;
    return s;
}

namespace {

glm::vec3 ToWorld(const glm::mat4& m, const glm::vec3& p) {
    // w = 1 makes the translation column count; with 0 the point would only be rotated and scaled.
    return glm::vec3(m * glm::vec4(p, 1.0f));
}

void PushTriangle(std::vector<glm::vec3>& out, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                  bool flip) {
    // Swapping b and c negates (b - a) x (c - a), so the triangle faces the other way with its
    // corners unmoved.
    out.push_back(a);
    if (flip) {
        out.push_back(c);
        out.push_back(b);
    } else {
        out.push_back(b);
        out.push_back(c);
    }
}

}  // namespace

void NavMeshBuildSource::AppendWorldTriangles(std::vector<glm::vec3>& out) const {
    // A mirroring placement reverses the winding of every triangle: undo it.
    const bool flip = glm::determinant(glm::mat3(transform)) < 0.0f;
    if (shape == Shape::Box) {
        // Size (4, 2, 6) gives h = (2, 1, 3); corner 5 has bits 0 and 2 set and becomes (2, -1,
        // 3).
        const glm::vec3 h = size * 0.5f;
        glm::vec3 c[8];
        for (int i = 0; i < 8; ++i) {
            const glm::vec3 local((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
            c[i] = ToWorld(transform, local);
        }
        // Corner i: bit 0 = +x, bit 1 = +y, bit 2 = +z. Each face as two triangles whose
        // (v1 - v0) x (v2 - v0) points out of the box.
        static constexpr int kFaces[6][4] = {
            {2, 6, 7, 3},  // +y (top)
            {0, 1, 5, 4},  // -y (bottom)
            {1, 3, 7, 5},  // +x
            {0, 4, 6, 2},  // -x
            {4, 5, 7, 6},  // +z
            {0, 2, 3, 1},  // -z
        };
        for (const auto& f : kFaces) {
            PushTriangle(out, c[f[0]], c[f[1]], c[f[2]], flip);
            PushTriangle(out, c[f[0]], c[f[2]], c[f[3]], flip);
        }
        return;
    }
    const int n = static_cast<int>(vertices.size());
    // The bound i + 2 leaves out an incomplete triple at the end of the list.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const int a = indices[i], b = indices[i + 1], d = indices[i + 2];
        if (a < 0 || b < 0 || d < 0 || a >= n || b >= n || d >= n) continue;
        PushTriangle(out, ToWorld(transform, vertices[a]), ToWorld(transform, vertices[b]),
                     ToWorld(transform, vertices[d]), flip);
    }
}

}  // namespace engine

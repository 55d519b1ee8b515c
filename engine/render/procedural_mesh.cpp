/*
 * Turns shape parameters into triangle meshes. BuildMesh clamps the parameters and has a Builder
 * append vertices and indices: flat-sided solids go through Face, round ones through Lathe with a
 * profile, and the flat ends of a cylinder through Cap. Everything ends in Triangle, which settles
 * the winding from an outward direction, so callers may list corners in either turn. SharedMesh
 * puts a mutex-guarded, process-wide cache in front, keyed by the clamped values that the shape
 * uses.
 */
#include "engine/render/procedural_mesh.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/math.h"

namespace engine {

namespace {

// Collects one mesh. Vertices must be added before the triangles that name them, since Triangle
// reads their positions back. Indices count from the start of `vertices`, so each part notes where
// its own vertices begin. Finish moves both arrays out, so a Builder serves for one mesh.
struct Builder {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;

    std::uint32_t Add(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        vertices.push_back({p, n, uv});
        return static_cast<std::uint32_t>(vertices.size() - 1);
    }

    // A triangle wound so that its front faces along `outward`; zero-area triangles are dropped.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const glm::vec3& outward) {
        const glm::vec3 n = glm::cross(vertices[b].position - vertices[a].position,
                                       vertices[c].position - vertices[a].position);
        // The squared length is four times the squared area, so the cut-off is an area of about
        // 5e-8. Lathe relies on it at the poles: a ring of radius 0 puts neighbouring corners in
        // one spot, and one of the two triangles of each quad collapses.
        if (glm::dot(n, n) < 1e-14f) return;
        // Swapping two corners reverses the cross product, and with it the side that the
        // counter-clockwise order faces.
        if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }

    // A flat convex polygon (points in order around it) facing away from `inside`, a point inside
    // the solid.
    void Face(std::initializer_list<glm::vec3> points, const glm::vec3& inside = glm::vec3(0.0f)) {
        std::vector<glm::vec3> p(points);
        glm::vec3 centroid(0.0f);
        for (const auto& q : p) centroid += q;
        centroid /= static_cast<float>(p.size());
        // The first three points set the plane, so they must not lie on one line: the cross
        // product would be zero and could not be normalized.
        glm::vec3 n = glm::normalize(glm::cross(p[1] - p[0], p[2] - p[0]));
        // The way from a point inside the solid to the face's centre leads outward, so a normal
        // that disagrees with it is flipped. The default `inside`, the origin, suits solids that
        // surround it.
        if (glm::dot(n, centroid - inside) < 0.0f) n = -n;
        // Texture axes in the face: u along the first edge, v across it.
        const glm::vec3 u = glm::normalize(p[1] - p[0]);
        // Already of unit length, as n and u are perpendicular unit vectors.
        const glm::vec3 v = glm::cross(n, u);
        float minU = 1e30f, maxU = -1e30f, minV = 1e30f, maxV = -1e30f;
        for (const auto& q : p) {
            minU = std::min(minU, glm::dot(q, u)), maxU = std::max(maxU, glm::dot(q, u));
            minV = std::min(minV, glm::dot(q, v)), maxV = std::max(maxV, glm::dot(q, v));
        }
        // Coordinates are divided by the face's own extent, so they run from 0 to 1 whatever its
        // size, and a 4 × 1 face stretches its texture. The floor prevents a division by zero.
        const float du = std::max(maxU - minU, 1e-6f), dv = std::max(maxV - minV, 1e-6f);
        // Faces share no vertices, because a corner needs a different normal on each of them: a
        // box has 6 × 4 = 24 vertices, not 8.
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (const auto& q : p) Add(q, n, {(glm::dot(q, u) - minU) / du, (glm::dot(q, v) - minV) / dv});
        // A fan from the first point, which is why the polygon must be convex: four points give
        // (0, 1, 2) and (0, 2, 3).
        for (std::uint32_t i = 1; i + 1 < p.size(); ++i) Triangle(first, first + i, first + i + 1, n);
    }

    // A surface of revolution about y. `profile` runs from top to bottom: (ring radius, ring y,
    // normal in the (radial, y) plane). Rings of radius 0 close the ends.
    struct ProfilePoint {
        float radius;
        float y;
        glm::vec2 normal;  // (radial, y)
    };
    // Lays the rings out as a grid of vertices, one row per profile point, then joins neighbouring
    // rows with quads. The profile needs at least two points, since v is divided by their count
    // less one.
    void Lathe(const std::vector<ProfilePoint>& profile, int segments) {
        const auto first = static_cast<std::uint32_t>(vertices.size());
        const int ringSize = segments + 1;  // the seam is duplicated for the texture coordinate
        for (std::size_t r = 0; r < profile.size(); ++r) {
            const ProfilePoint& pp = profile[r];
            // The last step repeats the position of the first with u = 1 instead of 0. Without it
            // the closing strip would run u backwards across the whole texture.
            for (int s = 0; s <= segments; ++s) {
                const float phi = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
                const float c = std::cos(phi), sn = std::sin(phi);
                const glm::vec3 pos(pp.radius * c, pp.y, pp.radius * sn);
                const glm::vec3 nrm = glm::normalize(glm::vec3(pp.normal.x * c, pp.normal.y, pp.normal.x * sn));
                Add(pos, nrm,
                    {static_cast<float>(s) / static_cast<float>(segments),
                     1.0f - static_cast<float>(r) / static_cast<float>(profile.size() - 1)});
            }
        }
        for (std::size_t r = 0; r + 1 < profile.size(); ++r)
            for (int s = 0; s < segments; ++s) {
                // Corners of one quad: a and b on this ring, c and d below them on the next. With
                // 16 segments a ring has 17 vertices, so r = 1, s = 2 gives a = first + 19, b =
                // first + 20, c = first + 36 and d = first + 37.
                const std::uint32_t a = first + static_cast<std::uint32_t>(r * ringSize + s);
                const std::uint32_t b = a + 1;
                const std::uint32_t c = a + static_cast<std::uint32_t>(ringSize);
                const std::uint32_t d = c + 1;
                // Only the sign of a dot product with this is used, so the sum needs no
                // normalizing.
                const glm::vec3 out = vertices[a].normal + vertices[b].normal + vertices[c].normal + vertices[d].normal;
                Triangle(a, c, d, out);
                Triangle(a, d, b, out);
            }
    }

    // A flat disc at height y facing +y (up) or -y.
    void Cap(float radius, float y, bool up, int segments) {
        const glm::vec3 n(0.0f, up ? 1.0f : -1.0f, 0.0f);
        // The cap has vertices of its own, with a straight up or down normal, so the rim against a
        // smooth side stays a sharp edge.
        const std::uint32_t centre = Add({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
        const auto first = static_cast<std::uint32_t>(vertices.size());
        for (int s = 0; s < segments; ++s) {
            const float phi = 2.0f * math::kPi * static_cast<float>(s) / static_cast<float>(segments);
            Add({radius * std::cos(phi), y, radius * std::sin(phi)}, n,
                {0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
        }
        // No seam vertex is needed here, as the texture coordinates are continuous around the
        // disc. The modulo closes it: with 16 segments the last triangle joins rim points 15 and
        // 0.
        for (int s = 0; s < segments; ++s)
            Triangle(centre, first + static_cast<std::uint32_t>(s),
                     first + static_cast<std::uint32_t>((s + 1) % segments), n);
    }

    Mesh Finish() { return Mesh(std::move(vertices), std::move(indices)); }
};

// Lifts sizes above zero and keeps the segment count in range before anything divides by them.
// Clamping a second time changes nothing, which SharedMesh relies on.
MeshParams Clamped(const MeshParams& in) {
    MeshParams p = in;
    p.size = glm::max(p.size, glm::vec3(1e-4f));
    p.radius = std::max(p.radius, 1e-4f);
    p.height = std::max(p.height, 1e-4f);
    p.segments = std::clamp(p.segments, 3, 128);
    // A capsule can't be shorter than its two half-spheres. Radius 0.5 with height 0.6 becomes
    // height 1.0, a plain sphere; otherwise the lift in BuildMesh would be negative.
    if (p.shape == MeshShape::Capsule) p.height = std::max(p.height, 2.0f * p.radius);
    return p;
}

// A sphere profile from the north pole to the south pole; the upper half raised by `lift`, the
// lower half lowered by it (a capsule when lift > 0).
std::vector<Builder::ProfilePoint> SphereProfile(float radius, float lift, int segments) {
    // Integer division: 16 segments give 4 steps per quarter turn, 10 give 2, and 3 would give 0
    // without the minimum.
    const int half = std::max(1, segments / 4);  // rings from a pole to the equator
    std::vector<Builder::ProfilePoint> profile;
    for (int i = 0; i <= half; ++i) {
        const float theta = 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(half);
        profile.push_back({radius * std::sin(theta), lift + radius * std::cos(theta),
                           {std::sin(theta), std::cos(theta)}});
    }
    // A capsule needs the equator twice, at +lift and -lift, and the quads between these two rings
    // form its straight side. For a sphere they would coincide, so the second is skipped: with 4
    // steps a sphere has 9 rings and a capsule 10.
    for (int i = lift > 0.0f ? 0 : 1; i <= half; ++i) {
        const float theta = 0.5f * math::kPi + 0.5f * math::kPi * static_cast<float>(i) / static_cast<float>(half);
        profile.push_back({radius * std::sin(theta), -lift + radius * std::cos(theta),
                           {std::sin(theta), std::cos(theta)}});
    }
    return profile;
}

}  // namespace

Mesh BuildMesh(const MeshParams& params) {
    const MeshParams p = Clamped(params);
    Builder b;
    const glm::vec3 h = p.size * 0.5f;
    switch (p.shape) {
        case MeshShape::None:
            return Mesh();
        case MeshShape::Box:
            b.Face({{h.x, -h.y, -h.z}, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z}});
            b.Face({{-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}});
            b.Face({{-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}});
            b.Face({{-h.x, -h.y, h.z}, {h.x, -h.y, h.z}, {h.x, -h.y, -h.z}, {-h.x, -h.y, -h.z}});
            b.Face({{h.x, -h.y, h.z}, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}});
            b.Face({{-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {-h.x, h.y, -h.z}});
            break;
        case MeshShape::Plane: {
            const glm::vec3 n(0.0f, 1.0f, 0.0f);
            const auto a = b.Add({-h.x, 0.0f, -h.z}, n, {0.0f, 0.0f});
            const auto c = b.Add({h.x, 0.0f, -h.z}, n, {1.0f, 0.0f});
            const auto d = b.Add({h.x, 0.0f, h.z}, n, {1.0f, 1.0f});
            const auto e = b.Add({-h.x, 0.0f, h.z}, n, {0.0f, 1.0f});
            // In this order the cross product points to -y, so Triangle swaps the last two corners
            // to make the plane face up.
            b.Triangle(a, c, d, n);
            b.Triangle(a, d, e, n);
            break;
        }
        case MeshShape::Wedge: {
            const glm::vec3 b0(-h.x, -h.y, -h.z), b1(h.x, -h.y, -h.z), b2(h.x, -h.y, h.z), b3(-h.x, -h.y, h.z);
            const glm::vec3 t2(h.x, h.y, h.z), t3(-h.x, h.y, h.z);
            // The origin won't do as the inside point here: it lies on the slope itself, so the
            // outward test would have no clear sign. In y the triangular section has corners at
            // -h, -h and +h, which average to -h / 3.
            const glm::vec3 inside(0.0f, -h.y / 3.0f, h.z / 3.0f);  // centroid of the solid
            b.Face({b0, b1, b2, b3}, inside);  // bottom
            b.Face({b3, b2, t2, t3}, inside);  // high end (+z)
            b.Face({b0, b1, t2, t3}, inside);  // slope
            b.Face({b1, b2, t2}, inside);      // +x side
            b.Face({b0, b3, t3}, inside);      // -x side
            break;
        }
        case MeshShape::Sphere:
            b.Lathe(SphereProfile(p.radius, 0.0f, p.segments), p.segments);
            break;
        case MeshShape::Capsule:
            // The lift is half the straight part: radius 0.5 and height 2 give 0.5, which puts the
            // top pole at 0.5 + 0.5 = 1, half the height.
            b.Lathe(SphereProfile(p.radius, 0.5f * p.height - p.radius, p.segments), p.segments);
            break;
        case MeshShape::Cylinder: {
            const float y = 0.5f * p.height;
            // Two rings with level normals make the side; the caps bring their own vertices.
            b.Lathe({{p.radius, y, {1.0f, 0.0f}}, {p.radius, -y, {1.0f, 0.0f}}}, p.segments);
            b.Cap(p.radius, y, true, p.segments);
            b.Cap(p.radius, -y, false, p.segments);
            break;
        }
    }
    return b.Finish();
}

std::shared_ptr<const Mesh> SharedMesh(const MeshParams& params) {
    if (params.shape == MeshShape::None) return nullptr;
    // Clamping comes first so that requests ending in the same shape share an entry, such as 1 and
    // 3 segments.
    MeshParams key = Clamped(params);
    // Only the values the shape reads take part in the key.
    switch (key.shape) {
        case MeshShape::Box:
        case MeshShape::Wedge:
            key.radius = key.height = 0.0f, key.segments = 0;
            break;
        case MeshShape::Plane:
            key.size.y = 0.0f, key.radius = key.height = 0.0f, key.segments = 0;
            break;
        case MeshShape::Sphere:
            key.size = glm::vec3(0.0f), key.height = 0.0f;
            break;
        default:
            // Capsule and cylinder read radius, height and segments, so only the size is cleared.
            key.size = glm::vec3(0.0f);
            break;
    }
    using Key = std::tuple<int, float, float, float, float, float, int>;
    // Floats are compared exactly, so even a tiny difference in a used value makes a separate
    // mesh.
    const Key k{static_cast<int>(key.shape), key.size.x, key.size.y, key.size.z, key.radius, key.height, key.segments};
    static std::mutex mutex;
    static std::map<Key, std::shared_ptr<const Mesh>> cache;
    // Held while building too, so two threads asking for the same new shape get one mesh; requests
    // for other shapes wait meanwhile.
    std::lock_guard lock(mutex);
    auto& slot = cache[k];
    // BuildMesh clamps the key again, which lifts the cleared fields off zero, but the shape
    // doesn't read those.
    if (!slot) slot = std::make_shared<const Mesh>(BuildMesh(key));
    return slot;
}

}  // namespace engine

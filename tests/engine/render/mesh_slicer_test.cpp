// MeshSlicer: halves are closed and consistently wound, keep the piece's volume and surface, cap
// the cut facing out of each half, and a plane that misses gives nothing.
#include "engine/render/mesh_slicer.h"

#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/random.h"
#include "engine/render/procedural_mesh.h"

namespace {

using engine::Mesh;
using engine::SlicedMesh;

// Curved shapes are built with 16 segments, so they are faceted. The tests therefore compare with
// the measured volume and area of the uncut mesh, not with the formulas for a true cylinder or
// sphere.
Mesh Shape(engine::MeshShape shape, glm::vec3 size = glm::vec3(1.0f), float radius = 0.5f,
           float height = 1.0f) {
    engine::MeshParams p;
    p.shape = shape;
    p.size = size;
    p.radius = radius;
    p.height = height;
    p.segments = 16;
    return engine::BuildMesh(p);
}

// A box of `outer` with a box-shaped hollow of `inner` inside it (the inner faces turned inward).
Mesh HollowBox(glm::vec3 outer, glm::vec3 inner) {
    const Mesh a = Shape(engine::MeshShape::Box, outer);
    const Mesh b = Shape(engine::MeshShape::Box, inner);
    std::vector<engine::MeshVertex> vertices = a.Vertices();
    std::vector<std::uint32_t> indices = a.Indices();
    // Taken before the inner vertices are appended, this is the index of the first of them and
    // shifts all the inner indices.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (engine::MeshVertex v : b.Vertices()) {
        v.normal = -v.normal;
        vertices.push_back(v);
    }
    // Swapping the second and third index reverses the winding, so the inner box counts as
    // negative volume: 8 - 1 = 7 for the sizes used below.
    for (std::size_t i = 0; i < b.Indices().size(); i += 3)
        indices.insert(indices.end(),
                       {base + b.Indices()[i], base + b.Indices()[i + 2], base + b.Indices()[i + 1]});
    return Mesh(std::move(vertices), std::move(indices));
}

// Calls f with the three vertices of each triangle in winding order. The bound is written as i + 2
// < size so that an empty mesh does not wrap the unsigned size below zero and an incomplete last
// triple is skipped.
template <typename F>
void ForTriangles(const Mesh& mesh, F f) {
    const auto& v = mesh.Vertices();
    const auto& idx = mesh.Indices();
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) f(v[idx[i]], v[idx[i + 1]], v[idx[i + 2]]);
}

// Adds up the signed volumes of the tetrahedra between the origin and each triangle. The sum is
// independent of where the origin lies only for a closed piece, which is why the cut faces are
// included; outward winding makes it positive, and a unit box gives 1.
double Volume(const SlicedMesh& piece) {
    double volume = 0.0;
    for (const Mesh* mesh : {&piece.surface, &piece.crossSection})
        ForTriangles(*mesh, [&](const auto& a, const auto& b, const auto& c) {
            volume +=
                glm::dot(glm::dvec3(a.position), glm::cross(glm::dvec3(b.position), glm::dvec3(c.position))) /
                6.0;
        });
    return volume;
}

// Half the length of the cross product is a triangle's area, whichever way it is wound, so a unit
// box gives 6.
double Area(const Mesh& mesh) {
    double area = 0.0;
    ForTriangles(mesh, [&](const auto& a, const auto& b, const auto& c) {
        area += 0.5 * glm::length(glm::cross(glm::dvec3(b.position - a.position),
                                             glm::dvec3(c.position - a.position)));
    });
    return area;
}

// Empty when every edge of the piece (surface and cut faces together, vertices at one place taken
// as one) is used by exactly two triangles, once in each direction; else what is wrong.
std::string ClosedProblem(const SlicedMesh& piece) {
    std::vector<glm::vec3> points;
    // Gives vertices at one place the same number, even when they are stored separately for
    // different normals or texture coordinates. Without this, the sides of a box would not count
    // as joined. The linear search is affordable for meshes this small.
    auto id = [&](const glm::vec3& p) {
        for (std::size_t i = 0; i < points.size(); ++i)
            if (glm::length(points[i] - p) < 1e-6f) return static_cast<int>(i);
        points.push_back(p);
        return static_cast<int>(points.size() - 1);
    };
    std::map<std::pair<int, int>, int> directed;
    for (const Mesh* mesh : {&piece.surface, &piece.crossSection})
        ForTriangles(*mesh, [&](const auto& a, const auto& b, const auto& c) {
            const int i = id(a.position), j = id(b.position), k = id(c.position);
            ++directed[{i, j}];
            ++directed[{j, k}];
            ++directed[{k, i}];
        });
    for (const auto& [edge, count] : directed) {
        // An edge whose ends were merged into one point has no opposite direction to look for.
        if (edge.first == edge.second) continue;
        const auto back = directed.find({edge.second, edge.first});
        const int reverse = back == directed.end() ? 0 : back->second;
        // A hole shows as 0 times back, and a neighbour wound the wrong way as 2 times forward.
        if (count != 1 || reverse != 1)
            return "edge " + std::to_string(edge.first) + "-" + std::to_string(edge.second) + " runs " +
                   std::to_string(count) + " times forward and " + std::to_string(reverse) + " times back";
    }
    return "";
}

// Every triangle of the cap faces `outward`, and so do its vertex normals.
void ExpectCapFaces(const Mesh& cap, const glm::vec3& outward) {
    // Without this an absent cap would pass, since the loop below would have nothing to check.
    ASSERT_FALSE(cap.Empty());
    ForTriangles(cap, [&](const auto& a, const auto& b, const auto& c) {
        const glm::vec3 front = glm::cross(b.position - a.position, c.position - a.position);
        // The cross product is not normalised, so a sliver gives a value close to zero that
        // rounding can push slightly negative.
        EXPECT_GE(glm::dot(front, outward), -1e-7f);
        // A dot product of 1 needs unit vectors on both sides, so callers must pass a normalised
        // outward direction.
        EXPECT_NEAR(glm::dot(a.normal, outward), 1.0f, 1e-5f);
    });
}

// Vertex normals are unit length and agree with the winding of their triangles.
void ExpectSurfaceNormals(const Mesh& surface) {
    ForTriangles(surface, [&](const auto& a, const auto& b, const auto& c) {
        const glm::vec3 front = glm::cross(b.position - a.position, c.position - a.position);
        // The winding direction of a sliver this thin is mostly rounding noise, so its normals are
        // not judged.
        if (glm::length(front) < 1e-6f) return;
        for (const auto* v : {&a, &b, &c}) {
            EXPECT_NEAR(glm::length(v->normal), 1.0f, 1e-4f);
            // Being on the same side is enough: smooth normals on the sphere and cylinder lean
            // away from their flat triangles.
            EXPECT_GT(glm::dot(v->normal, front), 0.0f);
        }
    });
}

TEST(MeshSlicerTest, HalvesAreClosedAndKeepVolumeSurfaceAndNormals) {
    const Mesh box = Shape(engine::MeshShape::Box, {1.0f, 1.0f, 1.0f});
    const Mesh slab = Shape(engine::MeshShape::Box, {2.0f, 0.5f, 1.0f});
    const Mesh cylinder = Shape(engine::MeshShape::Cylinder, {}, 0.5f, 1.2f);
    const Mesh sphere = Shape(engine::MeshShape::Sphere, {}, 0.5f);
    const Mesh hollow = HollowBox({2.0f, 2.0f, 2.0f}, {1.0f, 1.0f, 1.0f});
    // Known cap areas come from the box sizes: the level cut of the unit box is 1 by 1, the
    // diagonal one is the square root of 2 by 1. Through the hollow, 4 - 1 leaves 3; at x 0.8 the
    // plane passes the hollow, which ends at 0.5, and the cap is the full 2 by 2. Cuts through
    // edges and corners meet existing vertices exactly.
    struct Case {
        const char* name;
        const Mesh* mesh;
        glm::vec3 point, normal;
        double capArea;  // < 0: not checked
    } cases[] = {
        {"box, level cut through the middle", &box, {0, 0, 0}, {0, 1, 0}, 1.0},
        {"box, cut along a diagonal through two edges", &box, {0, 0, 0}, {1, -1, 0}, std::sqrt(2.0)},
        {"box, cut through three corners", &box, {0.5f, 0.5f, -0.5f}, {1, 1, 1}, -1},
        {"box, oblique cut off the centre", &box, {0.1f, 0.2f, -0.15f}, {0.3f, 0.8f, -0.5f}, -1},
        {"box, cut a corner off", &box, {0.4f, 0.4f, 0.4f}, {1, 1, 1}, -1},
        {"slab, upright cut", &slab, {0.3f, 0, 0}, {1, 0, 0.2f}, -1},
        {"cylinder, across its axis", &cylinder, {0, 0.1f, 0}, {0, 1, 0}, -1},
        {"cylinder, along its axis", &cylinder, {0.05f, 0, 0}, {1, 0, 0}, -1},
        {"cylinder, slanted", &cylinder, {0, 0.2f, 0.1f}, {0.4f, 1, 0.3f}, -1},
        {"sphere, slanted", &sphere, {0.1f, 0, 0}, {1, 0.5f, 0.2f}, -1},
        {"hollow box, through the hollow (a ring of a cap)", &hollow, {0, 0.1f, 0}, {0, 1, 0}, 3.0},
        {"hollow box, beside the hollow", &hollow, {0.8f, 0, 0}, {1, 0, 0}, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SlicedMesh piece = SlicedMesh::FromSurface(*c.mesh);
        // If the input already had a gap, a failure on its halves would say nothing about the
        // slicing.
        ASSERT_EQ(ClosedProblem(piece), "");  // the shape itself
        const auto halves = engine::SliceMesh(piece, c.point, c.normal);
        ASSERT_TRUE(halves.has_value());
        // The slicer is given the normal at its original length, but the side distances and cap
        // checks below need a unit vector.
        const glm::vec3 n = glm::normalize(c.normal);
        for (const auto& [name, half] :
             {std::pair{"upper", &halves->upper}, std::pair{"lower", &halves->lower}}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(ClosedProblem(*half), "");
            EXPECT_GT(Volume(*half), 0.0);
            ExpectSurfaceNormals(half->surface);
            for (const auto& v : half->surface.Vertices())  // each half stays on its side
                EXPECT_GE(glm::dot(v.position - c.point, half == &halves->upper ? n : -n), -1e-4f);
        }
        // The two caps lie in the same plane and face opposite ways, so their contributions cancel
        // and the volumes must add up to the whole.
        EXPECT_NEAR(Volume(halves->upper) + Volume(halves->lower), Volume(piece), 1e-4);
        // Caps are left out of this sum, because they are new area that the uncut mesh never had.
        EXPECT_NEAR(Area(halves->upper.surface) + Area(halves->lower.surface), Area(*c.mesh), 1e-4);
        // The upper half lies on the side the normal points to. Outward from the lower half is
        // therefore along the normal, and outward from the upper half is against it.
        ExpectCapFaces(halves->lower.crossSection, n);
        ExpectCapFaces(halves->upper.crossSection, -n);
        EXPECT_NEAR(Area(halves->upper.crossSection), Area(halves->lower.crossSection), 1e-5);
        if (c.capArea >= 0.0) {
            EXPECT_NEAR(Area(halves->lower.crossSection), c.capArea, 1e-3);
        }
    }
}

TEST(MeshSlicerTest, RepeatedCutsKeepEveryPieceClosedAndTheTotals) {
    // A fixed seed repeats the same cuts on every run, so a failure can be reproduced.
    engine::Random::Seed(7);
    for (const Mesh& shape : {Shape(engine::MeshShape::Box, {1.0f, 0.8f, 1.2f}),
                              Shape(engine::MeshShape::Cylinder, {}, 0.45f, 1.0f)}) {
        std::vector<SlicedMesh> pieces{SlicedMesh::FromSurface(shape)};
        for (int depth = 0; depth < 3; ++depth) {
            std::vector<SlicedMesh> next;
            for (const SlicedMesh& piece : pieces) {
                const glm::vec3 centre = (piece.surface.BoundsMin() + piece.surface.BoundsMax()) * 0.5f;
                // Staying within 0.15 of the centre of the bounds makes a random plane likely to
                // hit the piece.
                const glm::vec3 point = centre + engine::Random::InsideUnitSphere() * 0.15f;
                const glm::vec3 normal = engine::Random::OnUnitSphere();
                auto halves = engine::SliceMesh(piece, point, normal, {{0.5f, 0.0f}, {1.0f, 0.5f}});
                if (!halves) {
                    // A missed piece is carried over whole, or its volume and surface would vanish
                    // from the totals.
                    next.push_back(piece);
                    continue;
                }
                next.push_back(std::move(halves->upper));
                next.push_back(std::move(halves->lower));
            }
            pieces = std::move(next);
        }
        // Three rounds without a miss give 8 pieces. Six allows for a few misses, such as one in
        // the second round: 2 become 3, then 6.
        EXPECT_GE(pieces.size(), 6u);
        double volume = 0.0, surface = 0.0;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            SCOPED_TRACE("piece " + std::to_string(i));
            EXPECT_EQ(ClosedProblem(pieces[i]), "");
            volume += Volume(pieces[i]);
            // Only the original skin is summed; each successful cut adds two caps that the
            // starting shape does not have.
            surface += Area(pieces[i].surface);
            // Cut faces take their texture coordinates from the region given.
            for (const auto& v : pieces[i].crossSection.Vertices()) {
                EXPECT_GE(v.uv.x, 0.5f - 1e-5f);
                EXPECT_LE(v.uv.x, 1.0f + 1e-5f);
                EXPECT_GE(v.uv.y, -1e-5f);
                EXPECT_LE(v.uv.y, 0.5f + 1e-5f);
            }
        }
        // The tolerance is wider than for a single cut, since rounding builds up over three rounds
        // and several pieces.
        EXPECT_NEAR(volume, Volume(SlicedMesh::FromSurface(shape)), 1e-3);
        EXPECT_NEAR(surface, Area(shape), 1e-3);
    }
}

TEST(MeshSlicerTest, CapCoordinatesSpanTheRegion) {
    // The level cut through a unit box has a square cap, so its corners should land on the corners
    // of the given region.
    const auto halves = engine::SliceMesh(SlicedMesh::FromSurface(Shape(engine::MeshShape::Box)), {0, 0, 0},
                                          {0, 1, 0}, {{0.25f, 0.5f}, {0.75f, 1.0f}});
    ASSERT_TRUE(halves.has_value());
    // The limits start inside out so that the first vertex sets both; a cap without vertices
    // leaves them there and fails the checks.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& v : halves->lower.crossSection.Vertices())
        lo = glm::min(lo, v.uv), hi = glm::max(hi, v.uv);
    EXPECT_NEAR(lo.x, 0.25f, 1e-5f);
    EXPECT_NEAR(lo.y, 0.5f, 1e-5f);
    EXPECT_NEAR(hi.x, 0.75f, 1e-5f);
    EXPECT_NEAR(hi.y, 1.0f, 1e-5f);
}

TEST(MeshSlicerTest, APlaneThatMissesGivesNothing) {
    const SlicedMesh box = SlicedMesh::FromSurface(Shape(engine::MeshShape::Box));
    // The touching rows have the whole box on one side of the plane, so there is no second half
    // with any volume. For the corner row, x + y + z is 1.5 on the plane and at that corner, and
    // at most 0.5 at the others. A zero normal defines no plane and cannot be normalised.
    struct Case {
        const char* name;
        const SlicedMesh* piece;
        glm::vec3 point, normal;
    } cases[] = {
        {"beside the box", &box, {2, 0, 0}, {1, 0, 0}},
        {"below the box, facing it", &box, {0, -3, 0}, {0, 1, 0}},
        {"in the plane of a face", &box, {0, 0.5f, 0}, {0, 1, 0}},
        {"in the plane of a face, facing in", &box, {0, 0.5f, 0}, {0, -1, 0}},
        {"touching a corner", &box, {0.5f, 0.5f, 0.5f}, {1, 1, 1}},
        {"touching an edge", &box, {0.5f, 0.5f, 0}, {1, 1, 0}},
        {"a zero normal", &box, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(engine::SliceMesh(*c.piece, c.point, c.normal).has_value());
    }
    // An empty piece has nothing on either side, even for a valid plane.
    EXPECT_FALSE(engine::SliceMesh(SlicedMesh{}, {0, 0, 0}, {0, 1, 0}).has_value());
}

}  // namespace

/*
 * Checks the generated shapes, the sharing of equal meshes and the refusal of bad index data,
 * without a scene or a graphics context. Shapes are rows of a table that go through the same
 * bounds, winding and normal checks.
 */
#include "engine/render/procedural_mesh.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

namespace {

using engine::MeshParams;
using engine::MeshShape;

MeshParams Shape(MeshShape s, glm::vec3 size, float radius, float height) {
    MeshParams p;
    p.shape = s;
    p.size = size;
    p.radius = radius;
    p.height = height;
    // A count divisible by 4 lets a ring have vertices on both the x and z axes, so its bounds can
    // equal the radius. With 10 segments one axis would reach only about 0.95 of it.
    p.segments = 12;
    return p;
}

TEST(ProceduralMeshTest, ShapesHaveTheirExtentsAndFaceOutward) {
    struct Case {
        const char* name;
        MeshParams params;
        glm::vec3 min, max;
        // It must lie strictly inside. The wedge's slope passes through the origin, where the
        // facing test would give 0, so its point is moved off centre. The flat plane has no
        // inside; a point below it demands that it face up.
        glm::vec3 inside;  // a point inside the solid every face turns away from
    } cases[] = {
        {"box", Shape(MeshShape::Box, {2, 1, 4}, 0, 0), {-1, -0.5f, -2}, {1, 0.5f, 2}, {0, 0, 0}},
        {"sphere", Shape(MeshShape::Sphere, {}, 0.5f, 0), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, {0, 0, 0}},
        {"capsule", Shape(MeshShape::Capsule, {}, 0.4f, 2.0f), {-0.4f, -1, -0.4f}, {0.4f, 1, 0.4f}, {0, 0, 0}},
        {"cylinder", Shape(MeshShape::Cylinder, {}, 1.0f, 3.0f), {-1, -1.5f, -1}, {1, 1.5f, 1}, {0, 0, 0}},
        {"wedge", Shape(MeshShape::Wedge, {2, 1, 2}, 0, 0), {-1, -0.5f, -1}, {1, 0.5f, 1}, {0, -0.2f, 0.3f}},
        {"plane", Shape(MeshShape::Plane, {4, 1, 6}, 0, 0), {-2, 0, -3}, {2, 0, 3}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Mesh mesh = engine::BuildMesh(c.params);
        ASSERT_FALSE(mesh.Empty());
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(mesh.BoundsMin()[a], c.min[a], 1e-4f);
            EXPECT_NEAR(mesh.BoundsMax()[a], c.max[a], 1e-4f);
        }
        const auto& v = mesh.Vertices();
        const auto& idx = mesh.Indices();
        for (std::size_t i = 0; i < idx.size(); i += 3) {
            const glm::vec3 p0 = v[idx[i]].position, p1 = v[idx[i + 1]].position, p2 = v[idx[i + 2]].position;
            // The length is twice the triangle's area, so a collapsed triangle gives 0 and fails
            // the strict checks below as well.
            const glm::vec3 front = glm::cross(p1 - p0, p2 - p0);
            const glm::vec3 centre = (p0 + p1 + p2) / 3.0f;
            // One interior point is enough for a whole shape because all of these solids are
            // convex.
            ASSERT_GT(glm::dot(front, centre - c.inside), 0.0f) << "triangle " << i / 3 << " faces inward";
            ASSERT_GT(glm::dot(front, v[idx[i]].normal), 0.0f) << "normal and winding disagree at " << i / 3;
        }
        for (const auto& vert : v) EXPECT_NEAR(glm::length(vert.normal), 1.0f, 1e-4f);
    }
}

TEST(ProceduralMeshTest, EqualParametersShareOneMeshAndNoneHasNone) {
    MeshParams a = Shape(MeshShape::Sphere, {1, 1, 1}, 0.5f, 0);
    MeshParams b = a;
    b.size = {7, 7, 7};  // a sphere ignores the size
    // Compares pointers: equal parameters must yield the very same mesh, not just an equal one.
    EXPECT_EQ(engine::SharedMesh(a), engine::SharedMesh(b));
    b.radius = 0.6f;
    EXPECT_NE(engine::SharedMesh(a), engine::SharedMesh(b));
    EXPECT_EQ(engine::SharedMesh(Shape(MeshShape::None, {}, 1, 1)), nullptr);
}

TEST(MeshTest, RefusesIndicesThatDoNotMakeTrianglesOfItsVertices) {
    engine::Mesh mesh;
    std::string problem;
    std::vector<engine::MeshVertex> three(3);
    EXPECT_FALSE(mesh.SetData(three, {0, 1}, &problem));
    EXPECT_NE(problem.find("multiple of 3"), std::string::npos);
    // Three vertices allow indices 0 to 2, so 3 is the first one out of range.
    EXPECT_FALSE(mesh.SetData(three, {0, 1, 3}, &problem));
    EXPECT_NE(problem.find("only 3 vertices"), std::string::npos);
    EXPECT_TRUE(mesh.Empty());
    // Read after both refusals, so the change checked below comes from the accepted data alone.
    const auto version = mesh.Version();
    EXPECT_TRUE(mesh.SetData(three, {0, 1, 2}));
    EXPECT_NE(mesh.Version(), version);
}

}  // namespace

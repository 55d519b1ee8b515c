/*
 * Checks the direction and distance that ComputePenetration reports for pairs of colliders. The
 * fixture makes one collider of each kind it needs, and the tests hand them to the static query
 * with poses of their own. A table covers the pairs together with near misses; two further tests
 * cover leaving two faces in one move, and the collider's own centre and scale. The direction is
 * the way the first collider has to move to leave the second.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/math.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using engine::Collider;
using engine::PhysicsWorld;
using glm::quat;
using glm::vec3;

// glm's quaternion constructor takes w first, so this is the identity rotation.
const quat kStraight(1.0f, 0.0f, 0.0f, 0.0f);

class Penetration : public PhysicsFixture {
protected:
    void SetUp() override {
        // The colliders are placed explicitly by each query; their objects sit far apart.
        box2 = AddBox("Box", {100, 0, 0}, {2, 2, 2});
        sphere1 = AddSphere("Sphere", {200, 0, 0}, 1.0f);
        smallSphere = AddSphere("Small", {300, 0, 0}, 0.5f);
        // The height includes both caps: 2.0 with radius 0.5 leaves a segment 1.0 long and puts
        // the lowest point 1.0 below the centre.
        capsule = AddCapsule("Capsule", {400, 0, 0}, 0.5f, 2.0f);
        // Floor and wall of a corner, as one mesh: the floor y = 0 (x, z in [-2, 2]) and the wall x = 0.
        corner = Place("Corner", {500, 0, 0})->AddComponent<engine::MeshCollider>();
        corner->SetMesh(engine::TriangleMesh::Make(
            {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}, {0, 0, -2}, {0, 3, -2}, {0, 3, 2}, {0, 0, 2}},
            {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}));
    }
    engine::BoxCollider* box2 = nullptr;
    engine::SphereCollider* sphere1 = nullptr;
    engine::SphereCollider* smallSphere = nullptr;
    engine::CapsuleCollider* capsule = nullptr;
    engine::MeshCollider* corner = nullptr;
};

TEST_F(Penetration, Pairs) {
    struct Row {
        const char* what;
        const Collider* a;
        vec3 pa;
        quat ra;
        const Collider* b;
        vec3 pb;
        quat rb;
        bool overlap;
        vec3 direction;
        float distance;
    };
    // Turned by 45 degrees, the 2 wide box reaches sqrt(2) = 1.414 along x instead of 1. The
    // sphere at 1.6 starts at x = 1.1, so that row expects a depth of 0.314.
    const quat yaw45 = engine::math::Yaw(45.0f);
    // The depths follow from the extents: the capsule at x = 1.3 starts at 0.8 and the box ends at
    // 1, giving 0.2. With the sphere's centre inside the box, the way to the nearest face and the
    // radius add up: 0.2 + 0.5 = 0.7.
    const Row rows[] = {
        {"capsule beside a box",
         capsule,
         {1.3f, 1, 0},
         kStraight,
         box2,
         {0, 1, 0},
         kStraight,
         true,
         {1, 0, 0},
         0.2f},
        {"capsule just clear of a box",
         capsule,
         {1.6f, 1, 0},
         kStraight,
         box2,
         {0, 1, 0},
         kStraight,
         false,
         {},
         0},
        {"spheres", sphere1, {1.5f, 0, 0}, kStraight, sphere1, {0, 0, 0}, kStraight, true, {1, 0, 0}, 0.5f},
        {"spheres only touching", sphere1, {2, 0, 0}, kStraight, sphere1, {0, 0, 0}, kStraight, false, {}, 0},
        {"boxes", box2, {0, 1.5f, 0}, kStraight, box2, {0, 0, 0}, kStraight, true, {0, 1, 0}, 0.5f},
        {"box onto a sphere",
         box2,
         {0, 1.8f, 0},
         kStraight,
         sphere1,
         {0, 0, 0},
         kStraight,
         true,
         {0, 1, 0},
         0.2f},
        {"sphere centre inside a box: the nearest face",
         smallSphere,
         {0.8f, 0, 0},
         kStraight,
         box2,
         {0, 0, 0},
         kStraight,
         true,
         {1, 0, 0},
         0.7f},
        {"the other collider's rotation counts: its corner",
         smallSphere,
         {1.6f, 0, 0},
         kStraight,
         box2,
         {0, 0, 0},
         yaw45,
         true,
         {1, 0, 0},
         0.5f - (1.6f - std::sqrt(2.0f))},
        {"capsules crossing",
         capsule,
         {0.6f, 0, 0},
         kStraight,
         capsule,
         {0, 0, 0},
         kStraight,
         true,
         {1, 0, 0},
         0.4f},
        {"capsule standing in the corner's floor",
         capsule,
         {1, 0.8f, 0},
         kStraight,
         corner,
         {0, 0, 0},
         kStraight,
         true,
         {0, 1, 0},
         0.2f},
        {"mesh against a sphere: the reverse",
         corner,
         {0, 0, 0},
         kStraight,
         smallSphere,
         {1, 0.3f, 0},
         kStraight,
         true,
         {0, -1, 0},
         0.2f},
        {"mesh clear of a sphere",
         corner,
         {0, 0, 0},
         kStraight,
         smallSphere,
         {1, 0.6f, 1},
         kStraight,
         false,
         {},
         0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Start values that no row expects, so the check for a pair that does not overlap can tell
        // whether the call wrote the distance.
        vec3 direction(9.0f);
        float distance = -9.0f;
        const bool overlap = PhysicsWorld::ComputePenetration(*row.a, row.pa, row.ra, *row.b, row.pb, row.rb,
                                                              direction, distance);
        ASSERT_EQ(overlap, row.overlap);
        if (!overlap) {
            EXPECT_EQ(distance, -9.0f);  // outputs untouched
            continue;
        }
        EXPECT_NEAR(distance, row.distance, 1e-4f);
        EXPECT_NEAR(direction.x, row.direction.x, 1e-4f);
        EXPECT_NEAR(direction.y, row.direction.y, 1e-4f);
        EXPECT_NEAR(direction.z, row.direction.z, 1e-4f);
    }
}

// One result has to undo both overlaps at once: 0.2 along x and 0.2 along y make a diagonal move
// of about 0.283. A result that answered for one face would leave the capsule in the other, and
// the second query would still report an overlap.
TEST_F(Penetration, PushingOutOfACornerClearsBothFaces) {
    const vec3 start(0.3f, 0.8f, 0.0f);  // 0.2 into the wall and 0.2 into the floor
    vec3 direction;
    float distance;
    ASSERT_TRUE(PhysicsWorld::ComputePenetration(*capsule, start, kStraight, *corner, {0, 0, 0}, kStraight,
                                                 direction, distance));
    const vec3 out = start + direction * (distance + 1e-4f);
    EXPECT_NEAR(out.x, 0.5f, 1e-3f);
    EXPECT_NEAR(out.y, 1.0f, 1e-3f);
    EXPECT_FALSE(PhysicsWorld::ComputePenetration(*capsule, out, kStraight, *corner, {0, 0, 0}, kStraight,
                                                  direction, distance));
}

// The pose passed to the query has no scale, so the scale has to come from the collider's
// transform. It acts on centre and radius: the sphere ends at x = 2 + 2 = 4, where the small
// sphere's centre lies, so the depth is its radius.
TEST_F(Penetration, CentreOffsetsAndScaleOfTheCollidersApply) {
    sphere1->SetCenter({1, 0, 0});
    sphere1->transform()->SetLocalScale(vec3(2.0f));  // radius 2, centre 2 along x from the pose
    vec3 direction;
    float distance;
    ASSERT_TRUE(PhysicsWorld::ComputePenetration(*smallSphere, {4.0f, 0, 0}, kStraight, *sphere1, {0, 0, 0},
                                                 kStraight, direction, distance));
    EXPECT_NEAR(distance, 0.5f, 1e-4f);
    EXPECT_NEAR(direction.x, 1.0f, 1e-4f);
}

}  // namespace

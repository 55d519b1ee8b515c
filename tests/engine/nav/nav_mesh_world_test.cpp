/*
 * Tests the nav mesh world directly, with hand-made build sources and no scene. Adding, updating
 * or removing a data set or link changes the world, and the next query already sees the change;
 * Flush forces the pending tile work where a test wants to count it. Queries report through a
 * result flag plus a hit or path object, and the tests check that the two agree. Each test has a
 * world of its own, so nothing has to be cleaned up in between.
 */
#include "engine/nav/nav_mesh_world.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "tests/engine/nav/nav_test_level.h"

using engine::NavMeshHit;
using engine::NavMeshPath;
using engine::NavMeshPathStatus;
using engine::NavMeshWorld;

namespace {

class NavMeshWorldTest : public ::testing::Test {
protected:
    // Rooms A and B joined by the corridor, each its own data set.
    void BuildLevel() {
        const auto a = navtest::RoomA(), b = navtest::RoomB(), c = navtest::CorridorAB();
        roomA = world.AddData(a, settings);
        roomB = world.AddData(b, settings);
        corridor = world.AddData(c, settings);
        // Finishes the first build here, so that a tile count read after a later update does not
        // include the whole level.
        world.Flush();
    }

    // A member and not the shared static world: the test framework makes a new fixture object for
    // each test, so each one starts empty.
    NavMeshWorld world;
    engine::NavMeshBuildSettings settings;
    engine::NavMeshDataId roomA = 0, roomB = 0, corridor = 0;
};

TEST_F(NavMeshWorldTest, RoomsJoinedByACorridorFormOneMesh) {
    BuildLevel();
    NavMeshPath path;
    ASSERT_TRUE(world.CalculatePath({0, 0, 0}, {40, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    const auto corners = path.Corners();
    // Even a straight path holds its start and its end.
    ASSERT_GE(corners.size(), 2u);
    EXPECT_NEAR(corners.front().x, 0.0f, 0.01f);
    EXPECT_NEAR(corners.back().x, 40.0f, 0.01f);
    EXPECT_NEAR(corners.back().z, 0.0f, 0.01f);
    // Through the doors and the corridor: nearly straight.
    EXPECT_NEAR(path.Length(), 40.0f, 0.5f);
    for (const auto& p : corners) EXPECT_LT(std::fabs(p.y), 0.3f);
}

TEST_F(NavMeshWorldTest, WithoutTheCorridorTheRoomsAreApart) {
    const auto a = navtest::RoomA(), b = navtest::RoomB();
    world.AddData(a, settings);
    world.AddData(b, settings);
    NavMeshPath path;
    // True although the goal is not reached: both ends are on the mesh, and the path leads as near
    // to the goal as it can.
    ASSERT_TRUE(world.CalculatePath({0, 0, 0}, {40, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);
    // Ends in room A, at the closed door.
    EXPECT_LT(path.Corners().back().x, 8.0f);
}

TEST_F(NavMeshWorldTest, RebuildingOneRoomKeepsTheOtherRoomsTiles) {
    BuildLevel();
    // The centre and two opposite corners of room B, spread out so that more than one part of the
    // room is watched.
    const glm::vec3 inB[] = {{40, 0, 0}, {46, 0, 6}, {34, 0, -6}};
    std::vector<std::uint32_t> tilesB, polysB;
    for (const auto& p : inB) {
        tilesB.push_back(world.TileRefAt(p));
        polysB.push_back(world.PolyRefAt(p));
        ASSERT_NE(tilesB.back(), 0u);
        ASSERT_NE(polysB.back(), 0u);
    }
    // References taken before the rebuild, to be compared with what the same point gives
    // afterwards.
    const std::uint32_t tileA = world.TileRefAt({-4, 0, -4});
    const std::uint32_t polyA = world.PolyRefAt({-4, 0, -4});

    const auto a = navtest::RoomA();
    // The geometry is the same as before, yet the tiles are built anew. An update does not check
    // whether anything has changed.
    ASSERT_TRUE(world.UpdateData(roomA, a, settings));
    world.Flush();
    // Room A touches 2 x 2 tiles; only those were built again.
    EXPECT_EQ(world.LastBuiltTileCount(), 4);
    EXPECT_NE(world.TileRefAt({-4, 0, -4}), tileA);
    // A reference from before the rebuild turns invalid instead of naming some new polygon, so
    // code that keeps one can test it before use.
    EXPECT_FALSE(world.IsValidPolyRef(polyA));
    for (std::size_t i = 0; i < tilesB.size(); ++i) {
        EXPECT_EQ(world.TileRefAt(inB[i]), tilesB[i]);
        EXPECT_TRUE(world.IsValidPolyRef(polysB[i]));
        // Unchanged references let a path through room B stay usable while room A is replaced.
        EXPECT_EQ(world.PolyRefAt(inB[i]), polysB[i]);
    }
    NavMeshPath path;
    ASSERT_TRUE(world.CalculatePath({0, 0, 0}, {40, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
}

TEST_F(NavMeshWorldTest, RemovingARoomRemovesOnlyItsGround) {
    BuildLevel();
    const std::uint32_t tileB = world.TileRefAt({46, 0, 6});
    world.RemoveData(roomA);
    NavMeshHit hit;
    EXPECT_FALSE(world.SamplePosition({-4, 0, -4}, 1.0f, &hit));  // seen by the next query at once
    EXPECT_TRUE(world.SamplePosition({20, 0, 0}, 1.0f, &hit));    // the corridor stays
    EXPECT_EQ(world.TileRefAt({46, 0, 6}), tileB);
    // The id is not known to the world any more, whereas the corridor and room B keep their data.
    EXPECT_FALSE(world.HasData(roomA));
}

TEST_F(NavMeshWorldTest, SamplePositionFindsTheNearestPointWithinTheDistance) {
    BuildLevel();
    struct Case {
        const char* what;
        glm::vec3 point;
        // A limit on the full 3D distance, height included. Zero finds nothing even for a point on
        // the floor.
        float maxDistance;
        bool found;
        glm::vec3 expected;  // when found
    };
    // Room A's walkable ground ends 0.5 m (the agent radius) inside its walls: |x|, |z| <= 7.
    const Case cases[] = {
        {"above the floor", {2, 1, 3}, 2.0f, true, {2, 0, 3}},
        {"just out of reach above", {2, 1, 3}, 0.8f, false, {}},
        {"outside the -z wall, in reach", {0, 0, -12}, 6.0f, true, {0, 0, -7}},
        {"outside the -z wall, out of reach", {0, 0, -12}, 4.5f, false, {}},
        {"inside a wall", {0, 1, 7.75f}, 2.0f, true, {0, 0, 7}},
        {"zero distance", {2, 0, 3}, 0.0f, false, {}},
        {"negative distance", {2, 0, 3}, -1.0f, false, {}},
        {"not a number", {NAN, 0, 0}, 5.0f, false, {}},
        {"far from everything", {200, 0, 200}, 10.0f, false, {}},
    };
    // Two pairs of cases stand on either side of the limit. A point 1 m above the floor is found
    // with a reach of 2 but not of 0.8; from z = -12 the nearest ground at z = -7 is 5 m off,
    // found with 6 but not with 4.5. Negative and NaN input must give a clean miss.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshHit hit;
        EXPECT_EQ(world.SamplePosition(c.point, c.maxDistance, &hit), c.found);
        EXPECT_EQ(hit.hit, c.found);
        // On a miss nothing but the flag is checked, so the other fields of the hit carry no
        // promise.
        if (!c.found) continue;
        EXPECT_NEAR(hit.position.x, c.expected.x, 0.3f);
        EXPECT_NEAR(hit.position.z, c.expected.z, 0.3f);
        EXPECT_NEAR(hit.position.y, c.expected.y, 0.25f);
        // Measured from the point that was asked for to the point that was found, so a probe above
        // the floor counts its height.
        EXPECT_NEAR(hit.distance, glm::distance(hit.position, c.point), 1e-3f);
        EXPECT_LE(hit.distance, c.maxDistance);
        EXPECT_EQ(hit.mask, 1 << engine::NavArea::kWalkable);
    }
}

TEST_F(NavMeshWorldTest, SamplePositionHonoursTheAreaMask) {
    auto s = navtest::Floor({0, 0, 0}, 10, 10);
    s[0].area = engine::NavArea::kJump;
    world.AddData(s, settings);
    NavMeshHit hit;
    // Without a mask argument the sample accepts the jump area as well as walkable ground.
    EXPECT_TRUE(world.SamplePosition({0, 0, 0}, 1.0f, &hit));
    EXPECT_EQ(hit.mask, 1 << engine::NavArea::kJump);
    EXPECT_TRUE(world.SamplePosition({0, 0, 0}, 1.0f, &hit, 1 << engine::NavArea::kJump));
    // The ground is there and in reach, but its area bit is not in the mask, so it counts as
    // missing.
    EXPECT_FALSE(world.SamplePosition({0, 0, 0}, 1.0f, &hit, 1 << engine::NavArea::kWalkable));
}

TEST_F(NavMeshWorldTest, PathStatusTellsCompletePartialAndInvalid) {
    BuildLevel();
    const auto island = navtest::Floor({80, 0, 0}, 10, 10);  // reachable from nowhere
    world.AddData(island, settings);
    struct Case {
        const char* what;
        glm::vec3 to;
        bool result;
        // A partial path still makes the call return true, so a caller that needs to reach the
        // goal must look at the status and not just at the result.
        NavMeshPathStatus status;
    };
    const Case cases[] = {
        {"across the corridor", {40, 0, 5}, true, NavMeshPathStatus::PathComplete},
        {"just off the ground, snapped", {0, 0, 7.6f}, true, NavMeshPathStatus::PathComplete},
        {"to an unconnected floor", {80, 0, 0}, true, NavMeshPathStatus::PathPartial},
        {"far off the mesh", {0, 0, 30}, false, NavMeshPathStatus::PathInvalid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshPath path;
        EXPECT_EQ(world.CalculatePath({0, 0, 0}, c.to, path), c.result);
        EXPECT_EQ(path.Status(), c.status);
        // A partial path has corners that can be walked; an invalid one has none.
        EXPECT_EQ(path.Corners().empty(), !c.result);
    }
    NavMeshPath path;
    // A start away from the mesh fails just like a far-off goal.
    EXPECT_FALSE(world.CalculatePath({0, 0, 30}, {0, 0, 0}, path));  // start off the mesh
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathInvalid);
}

TEST_F(NavMeshWorldTest, RaycastStopsAtTheEdgeFacingTheRay) {
    BuildLevel();
    NavMeshHit hit;
    // True means the ray was blocked. It starts at the origin and runs along z, so the distance
    // equals the z of the hit, 7 m, where the walkable ground ends before the wall.
    EXPECT_TRUE(world.Raycast({0, 0, 0}, {0, 0, 20}, &hit));
    EXPECT_TRUE(hit.hit);
    EXPECT_NEAR(hit.position.z, 7.0f, 0.3f);
    EXPECT_NEAR(hit.distance, hit.position.z, 0.3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);  // toward the ray's start

    // False means the way is clear, and the position is then the end of the ray.
    EXPECT_FALSE(world.Raycast({0, 0, 0}, {30, 0, 0}, &hit));  // through the door into the corridor
    EXPECT_FALSE(hit.hit);
    EXPECT_NEAR(hit.position.x, 30.0f, 1e-3f);

    // Here the result and the flag differ: the ray did not get through, but there is no edge to
    // report. Position and normal mean something in the blocked case just when hit.hit is set.
    EXPECT_TRUE(world.Raycast({0, 0, 50}, {0, 0, 0}, &hit));  // starts off the mesh
    EXPECT_FALSE(hit.hit);
}

TEST_F(NavMeshWorldTest, FindClosestEdgeReportsDistanceAndNormal) {
    BuildLevel();
    NavMeshHit hit;
    // From z = 5 the edge at z = 7 is 2 m away and the ones at x = -7 and 7 are further, so the
    // answer is unambiguous.
    ASSERT_TRUE(world.FindClosestEdge({0, 0, 5}, &hit));
    EXPECT_NEAR(hit.distance, 2.0f, 0.3f);
    EXPECT_NEAR(hit.position.z, 7.0f, 0.3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.05f);
    // A point away from the mesh has no closest edge; it is not moved onto the ground from that
    // far.
    EXPECT_FALSE(world.FindClosestEdge({0, 0, 40}, &hit));
}

TEST_F(NavMeshWorldTest, SmallBoxTopsAndBoxInsidesAreNotGround) {
    auto s = navtest::Floor({0, 0, 0}, 20, 20);
    // The top is 3 x 3 m, and the 0.5 m agent radius leaves about 2 x 2 m of it, with no way up
    // from the floor.
    navtest::AddBox(s, {4, 0.5f, 4}, {3, 1, 3});    // a crate: its top is an island
    navtest::AddBox(s, {-4, 1.5f, -4}, {6, 3, 6});  // a block taller than the agent
    world.AddData(s, settings);
    NavMeshHit hit;
    EXPECT_FALSE(world.SamplePosition({4, 1.0f, 4}, 0.5f, &hit));  // no ground on the crate
    // The nearest floor is about 2 m to the side and 1 m down, some 2.2 m in all, which is within
    // the reach of 4 m.
    ASSERT_TRUE(world.SamplePosition({4, 1.0f, 4}, 4.0f, &hit));   // the floor beside it instead
    EXPECT_LT(hit.position.y, 0.3f);
    // The larger of the two axis offsets exceeds half the crate's width exactly when the point
    // lies outside its square.
    EXPECT_GT(std::max(std::fabs(hit.position.x - 4), std::fabs(hit.position.z - 4)), 1.5f);
    // The floor under the block is inside it: not ground.
    EXPECT_FALSE(world.SamplePosition({-4, 0.0f, -4}, 1.0f, &hit));
}

TEST_F(NavMeshWorldTest, SteepFacesAndTheUndersideAreNotWalkable) {
    // A ramp of 30 degrees is walkable, one of 60 degrees is not.
    struct Case {
        float degrees;
        bool walkable;
    };
    for (const Case c : {Case{30.0f, true}, Case{60.0f, false}}) {
        SCOPED_TRACE(c.degrees);
        // A separate world for each slope; in a shared one the two ramps would overlap.
        NavMeshWorld w;
        // The rise per metre: about 0.58 at 30 degrees and 1.73 at 60. The middle of the slope,
        // probed below, is then at y = 2.3 or 6.9.
        const float t = std::tan(c.degrees / 180.0f * 3.14159265f);
        // A slope rising along +z: (0,0,0) (0,8t,8) (8,8t,8) (8,0,0), walkable side up.
        std::vector<glm::vec3> v = {{0, 0, 0}, {0, 8 * t, 8}, {8, 8 * t, 8}, {8, 0, 0}};
        std::vector<int> idx = {0, 1, 2, 0, 2, 3};
        std::vector<engine::NavMeshBuildSource> s = {engine::NavMeshBuildSource::Mesh(v, idx)};
        w.AddData(s, settings);
        NavMeshHit hit;
        EXPECT_EQ(w.SamplePosition({4, 4 * t, 4}, 0.5f, &hit), c.walkable);
    }
    // The same flat quad wound the other way faces down: nothing to stand on.
    std::vector<glm::vec3> v = {{0, 0, 0}, {0, 0, 8}, {8, 0, 8}, {8, 0, 0}};
    // Both triangles have their last two indices swapped, which turns their normals from +y to -y.
    std::vector<engine::NavMeshBuildSource> down = {engine::NavMeshBuildSource::Mesh(v, {0, 2, 1, 0, 3, 2})};
    NavMeshWorld w;
    w.AddData(down, settings);
    NavMeshHit hit;
    EXPECT_FALSE(w.SamplePosition({4, 0, 4}, 0.5f, &hit));
}

TEST_F(NavMeshWorldTest, OffMeshLinksJoinSeparateFloors) {
    // Two floors 3 m apart along x (a gap the mesh cannot cross).
    const auto left = navtest::Floor({0, 0, 0}, 10, 10);    // x -5..5
    const auto right = navtest::Floor({13, 0, 0}, 10, 10);  // x 8..18
    world.AddData(left, settings);
    world.AddData(right, settings);
    NavMeshPath path;
    ASSERT_TRUE(world.CalculatePath({0, 0, 0}, {13, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);

    engine::NavMeshLinkData link;
    // Each end is 0.5 m inside its floor's edge, just where the walkable ground stops, so the link
    // has something to attach to on both sides.
    link.start = {4.5f, 0, 0};
    link.end = {8.5f, 0, 0};
    const auto id = world.AddLink(link);
    ASSERT_TRUE(world.CalculatePath({0, 0, 0}, {13, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    ASSERT_TRUE(world.CalculatePath({13, 0, 0}, {0, 0, 0}, path));  // both ways
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);

    // The path falls back to partial on the next query, without a Flush.
    world.RemoveLink(id);
    ASSERT_TRUE(world.CalculatePath({0, 0, 0}, {13, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);

    // The same end points as before, but now crossed from start to end alone: left to right is
    // complete, right to left stops at the gap.
    link.bidirectional = false;
    world.AddLink(link);
    ASSERT_TRUE(world.CalculatePath({0, 0, 0}, {13, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathComplete);
    ASSERT_TRUE(world.CalculatePath({13, 0, 0}, {0, 0, 0}, path));
    EXPECT_EQ(path.Status(), NavMeshPathStatus::PathPartial);
}

TEST_F(NavMeshWorldTest, DifferentSettingsAreReportedAndTheMeshsAreKept) {
    const auto a = navtest::Floor({0, 0, 0}, 10, 10);
    world.AddData(a, settings);
    engine::NavMeshBuildSettings other = settings;
    other.cellSize = 0.5f;
    // Must exist before the second AddData, or the warning would go by uncaptured.
    engine::LogCapture log;
    world.AddData(navtest::Floor({20, 0, 0}, 10, 10), other);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    // The first data set decides the cell size for the whole mesh; a later set with other values
    // gets a warning and does not change it.
    EXPECT_FLOAT_EQ(world.Settings().cellSize, settings.cellSize);
    // Once the mesh is empty, new data sets its settings.
    world.Clear();
    world.AddData(a, other);
    EXPECT_FLOAT_EQ(world.Settings().cellSize, 0.5f);
    NavMeshHit hit;
    EXPECT_TRUE(world.SamplePosition({0, 0, 0}, 1.0f, &hit));
}

TEST_F(NavMeshWorldTest, OwnedDataGoesWhenItsOwnerIsDestroyed) {
    // Without a scene, an owner handle that names nothing alive counts as destroyed.
    engine::Handle<engine::Component> gone;
    {
        // The component dies at the end of this block, which leaves a handle that was once filled
        // but now names nothing alive.
        struct Dummy : engine::Component {};
        Dummy d;
        gone = &d;
    }
    // Such a handle differs from an empty one. Data added without an owner, like the second floor
    // below, has to stay.
    ASSERT_FALSE(gone.IsEmpty());
    const auto a = navtest::Floor({0, 0, 0}, 10, 10);
    world.AddData(a, settings, gone);
    world.AddData(navtest::Floor({40, 0, 0}, 10, 10), settings);
    NavMeshHit hit;
    // The orphaned floor is gone by the first query, with no explicit removal, while the floor
    // without an owner still answers.
    EXPECT_FALSE(world.SamplePosition({0, 0, 0}, 1.0f, &hit));
    EXPECT_TRUE(world.SamplePosition({40, 0, 0}, 1.0f, &hit));
}

}  // namespace

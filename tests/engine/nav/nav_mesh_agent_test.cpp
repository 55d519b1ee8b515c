/*
 * Drives agents through their public calls on small generated levels and checks what they report
 * about their path, their place and their speed. A test adds mesh data to the process-wide nav
 * mesh world, puts an agent on a scene object, gives it a destination and then advances physics
 * steps. The agent plans on that mesh and moves its own simulated position, which the transform
 * follows unless the test switches that off. Because the world is shared, the fixture empties it
 * around each test. Times are worked out from steps of 0.02 s, so 50 steps are one second.
 */
#include "engine/nav/nav_mesh_agent.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_world.h"
#include "tests/engine/nav/nav_test_level.h"
#include "tests/support/scene_fixture.h"

using engine::NavMeshAgent;
using engine::NavMeshPathStatus;

namespace {

// Distance on the ground plane. Height is left out because the mesh surface may lie a little above
// or below the real floor, and the tests allow up to 0.3 m for that.
float Flat(const glm::vec3& a, const glm::vec3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class NavMeshAgentTest : public SceneFixture {
protected:
    // The world is reached through static calls and outlives a test, so ground left by an earlier
    // one would join the level built here.
    NavMeshAgentTest() { engine::NavMesh::RemoveAllNavMeshData(); }
    // This body runs before the base fixture's destructor, so the mesh goes while the objects held
    // by the base still exist.
    ~NavMeshAgentTest() override { engine::NavMesh::RemoveAllNavMeshData(); }

    engine::NavMeshWorld& World() { return engine::NavMesh::World(); }

    // No Flush follows the adds: the tests rely on the agent finding new ground without being told
    // to wait for a build.
    void BuildLevel() {
        const auto a = navtest::RoomA(), b = navtest::RoomB(), c = navtest::CorridorAB();
        roomA = World().AddData(a, settings);
        roomB = World().AddData(b, settings);
        World().AddData(c, settings);
    }

    // The position is set before the component is added, so the agent looks for mesh at the given
    // place and not at the object's starting position.
    NavMeshAgent* MakeAgent(const glm::vec3& at) {
        auto* o = Create("Agent");
        o->transform()->SetPosition(at);
        return o->AddComponent<NavMeshAgent>();
    }

    // Physics steps until the agent has stopped at the end of its path; returns the steps taken
    // (maxSteps when it never did).
    int WalkToEnd(NavMeshAgent* agent, int maxSteps = 2000) {
        // Both conditions are needed. An agent that has not set off yet has zero velocity, and one
        // that is still braking can already be inside the stopping distance. An agent without a
        // path reports distance 0 and would pass at once, so callers assert SetDestination first.
        // Arrival on the very last step also returns maxSteps, which callers count as a failure.
        for (int i = 0; i < maxSteps; ++i) {
            Step();
            if (agent->RemainingDistance() <= agent->StoppingDistance() + 1e-3f &&
                glm::length(agent->Velocity()) < 1e-4f)
                return i + 1;
        }
        return maxSteps;
    }

    engine::NavMeshBuildSettings settings;
    engine::NavMeshDataId roomA = 0, roomB = 0;
};

TEST_F(NavMeshAgentTest, ReachesADestinationInAnotherRoomThroughTheCorridor) {
    BuildLevel();
    // From (-4, -4) to (44, 4) the way must narrow to the corridor near z = 0 and open out again,
    // so it is slightly longer than the straight line.
    NavMeshAgent* agent = MakeAgent({-4, 0, -4});
    ASSERT_TRUE(agent->IsOnNavMesh());
    const glm::vec3 goal{44, 0, 4};
    ASSERT_TRUE(agent->SetDestination(goal));
    EXPECT_TRUE(agent->HasPath());
    EXPECT_FALSE(agent->PathPending());
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_GT(agent->RemainingDistance(), 48.0f);  // the straight line is 48.7 m

    float fastest = 0.0f;
    // 49 m at 3.5 m/s take 14 s, or 700 steps. With 1.5 s of tolerance the walk may take about 625
    // to 775 steps; the limit of 2000 just ends a walk that has got stuck.
    int steps = 0;
    for (; steps < 2000 && agent->RemainingDistance() > 1e-3f; ++steps) {
        Step();
        const glm::vec3 p = agent->transform()->Position();
        fastest = std::max(fastest, glm::length(agent->Velocity()));
        // Checked on every step, not just at the end, because a shortcut across the empty space
        // between the rooms could still finish at the goal.
        if (p.x > 9.0f && p.x < 31.0f) {
            ASSERT_LE(std::fabs(p.z), 1.05f) << "left the corridor at x " << p.x;
        }
        ASSERT_LE(std::fabs(p.y), 0.3f);
    }
    EXPECT_LT(steps, 2000);
    EXPECT_LT(Flat(agent->transform()->Position(), goal), 0.02f);
    // Catches both faults of speed control: overshooting the set speed, and braking or turning so
    // often that it is not reached.
    EXPECT_NEAR(fastest, agent->Speed(), 0.05f);
    // About the path length at 3.5 m/s, plus speeding up and braking.
    EXPECT_NEAR(steps * 0.02f, 49.0f / agent->Speed(), 1.5f);
    EXPECT_TRUE(agent->HasPath());  // kept after arrival
    // The loop above ends on distance alone, when the agent may still have a little speed, so it
    // gets 0.1 s more to come to rest.
    Step(5);
    EXPECT_LT(glm::length(agent->Velocity()), 1e-4f);
}

TEST_F(NavMeshAgentTest, WarpPutsTheAgentOnTheMeshOrReportsThatItCannot) {
    BuildLevel();
    struct Case {
        const char* what;
        glm::vec3 to;
        bool onMesh;
        // On the mesh this is the nearest walkable point; off the mesh it is the requested point
        // itself, since the agent is moved there even when Warp returns false.
        glm::vec3 expected;
    };
    const Case cases[] = {
        {"into room B", {40, 0.5f, 3}, true, {40, 0, 3}},
        {"just outside A's wall, snapped", {0, 0, 7.6f}, true, {0, 0, 7}},
        {"far off the mesh", {0, 0, 60}, false, {0, 0, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NavMeshAgent* agent = MakeAgent({0, 0, 0});
        // Gives the warp a path to plan again or to lose; without it the HasPath check below would
        // say nothing.
        ASSERT_TRUE(agent->SetDestination({-4, 0, -4}));
        EXPECT_EQ(agent->Warp(c.to), c.onMesh);
        EXPECT_EQ(agent->IsOnNavMesh(), c.onMesh);
        EXPECT_NEAR(agent->NextPosition().x, c.expected.x, 0.05f);
        EXPECT_NEAR(agent->NextPosition().z, c.expected.z, 0.05f);
        // No step runs after Warp, so the transform has to be moved within the call.
        EXPECT_NEAR(agent->transform()->Position().x, agent->NextPosition().x, 1e-5f);
        // A held destination is planned again from the new place.
        EXPECT_EQ(agent->HasPath(), c.onMesh);
        // From room B the way back to (-4, -4) leads through the corridor, so a complete status
        // here means the plan really starts at the new place. The destination itself must not
        // change.
        if (c.onMesh) {
            EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathComplete);
            EXPECT_LT(Flat(agent->Destination(), {-4, 0, -4}), 0.01f);
        }
    }
}

TEST_F(NavMeshAgentTest, AFailedDestinationLeavesNoPathBehind) {
    BuildLevel();
    NavMeshAgent* off = MakeAgent({0, 0, 60});
    EXPECT_FALSE(off->IsOnNavMesh());
    // The target is good ground; the call fails because the agent has no place on the mesh to
    // start from.
    EXPECT_FALSE(off->SetDestination({0, 0, 0}));
    EXPECT_FALSE(off->HasPath());
    EXPECT_EQ(off->PathStatus(), NavMeshPathStatus::PathInvalid);
    // Zero is also what an agent that has arrived reports, so a caller has to look at HasPath or
    // PathStatus before taking it for arrival.
    EXPECT_EQ(off->RemainingDistance(), 0.0f);

    // On the mesh and walking: a destination with no mesh near it fails, and the old path is gone.
    NavMeshAgent* agent = MakeAgent({0, 0, 0});
    ASSERT_TRUE(agent->SetDestination({40, 0, 0}));
    Step(20);
    // Makes sure there is speed to lose; the braking checks below would pass trivially for an
    // agent at rest.
    ASSERT_GT(glm::length(agent->Velocity()), 1.0f);
    EXPECT_FALSE(agent->SetDestination({0, 0, 60}));
    EXPECT_FALSE(agent->HasPath());
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathInvalid);
    // The reference point is taken after the failed call. In the 50 steps that follow, one second,
    // an agent still walking at 3.5 m/s would get well beyond the 1 m allowed.
    const glm::vec3 at = agent->NextPosition();
    Step(50);
    EXPECT_LT(glm::length(agent->Velocity()), 1e-4f);
    EXPECT_LT(Flat(agent->NextPosition(), at), 1.0f);  // braked, did not walk on
}

TEST_F(NavMeshAgentTest, StopsAtTheStoppingDistance) {
    const auto floor = navtest::Floor({0, 0, 0}, 30, 30);
    World().AddData(floor, settings);
    // The way is straight along x, so the agent should come to rest at x = 10, 8.5 and 6.
    for (float stop : {0.0f, 1.5f, 4.0f}) {
        SCOPED_TRACE(stop);
        NavMeshAgent* agent = MakeAgent({-10, 0, 0});
        agent->SetStoppingDistance(stop);
        ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
        EXPECT_LT(WalkToEnd(agent), 2000);
        // The remaining distance is measured to the destination, not to the stopping point, so it
        // ends at the stopping distance and not at zero.
        EXPECT_NEAR(agent->RemainingDistance(), stop, 0.02f);
        EXPECT_NEAR(agent->NextPosition().x, 10.0f - stop, 0.02f);
    }
}

TEST_F(NavMeshAgentTest, TraversesAnOffMeshLink) {
    const auto left = navtest::Floor({0, 0, 0}, 10, 10);
    const auto right = navtest::Floor({13, 0, 0}, 10, 10);
    World().AddData(left, settings);
    World().AddData(right, settings);
    engine::NavMeshLinkData link;
    // The floors span x -5..5 and 8..18. The agent radius of 0.5 m takes a strip off each edge, so
    // both link ends lie at the rim of walkable ground, 4 m apart.
    link.start = {4.5f, 0, 0};
    link.end = {8.5f, 0, 0};
    const auto id = World().AddLink(link);

    for (bool automatic : {true, false}) {
        SCOPED_TRACE(automatic);
        NavMeshAgent* agent = MakeAgent({0, 0, 0});
        agent->SetAutoTraverseOffMeshLink(automatic);
        ASSERT_TRUE(agent->SetDestination({13, 0, 0}));
        EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathComplete);
        int stepsOnLink = 0;
        // Declared outside the loop so that the last link data read is still there for the checks
        // after the agent has left the link.
        engine::OffMeshLinkData data;
        for (int i = 0; i < 1000 && agent->RemainingDistance() > 1e-3f; ++i) {
            Step();
            if (agent->IsOnOffMeshLink()) {
                ++stepsOnLink;
                data = agent->CurrentOffMeshLinkData();
                // In manual mode the agent stands still for one second. Unless CompleteOffMeshLink
                // is called it stays on the link and the loop runs out.
                if (!automatic && stepsOnLink == 50) {
                    // Waiting at the start of the link until told.
                    EXPECT_NEAR(agent->NextPosition().x, 4.5f, 0.6f);
                    agent->CompleteOffMeshLink();
                    EXPECT_FALSE(agent->IsOnOffMeshLink());
                    // Completing the link moves the agent to the far end at once, before another
                    // step.
                    EXPECT_NEAR(agent->NextPosition().x, data.endPos.x, 1e-4f);
                }
            }
        }
        EXPECT_TRUE(data.valid);
        EXPECT_EQ(data.linkId, id);
        EXPECT_NEAR(data.endPos.x, 8.5f, 0.6f);
        // The link is crossed at walking speed: 4 m at 3.5 m/s take about 57 steps. One step
        // covers 0.07 m, so the tolerance of 0.1 m allows for a step more or less.
        if (automatic) {
            EXPECT_NEAR(stepsOnLink * 0.02f * agent->Speed(), data.endPos.x - data.startPos.x, 0.1f);
        }
        EXPECT_LT(Flat(agent->NextPosition(), {13, 0, 0}), 0.02f);
    }
}

TEST_F(NavMeshAgentTest, WithoutUpdatePositionTheAgentOnlyPlans) {
    BuildLevel();
    NavMeshAgent* agent = MakeAgent({0, 0, 0});
    agent->SetUpdatePosition(false);
    agent->SetUpdateRotation(false);
    ASSERT_TRUE(agent->SetDestination({0, 0, 6}));
    Step(30);
    // Compared exactly, because with both updates off the transform must not be written at all,
    // not even with a nearly equal value.
    EXPECT_EQ(agent->transform()->Position(), glm::vec3(0, 0, 0));
    EXPECT_EQ(agent->transform()->Rotation(), glm::quat(1, 0, 0, 0));
    EXPECT_GT(agent->NextPosition().z, 1.0f);
    EXPECT_GT(agent->DesiredVelocity().z, 1.0f);
    // The way runs straight along z, so what remains is 6 minus the simulated z. It is measured
    // from NextPosition, not from the transform, which still stands at 0.
    EXPECT_NEAR(agent->RemainingDistance(), 6.0f - agent->NextPosition().z, 0.02f);
}

TEST_F(NavMeshAgentTest, TurnsTowardItsVelocityAtTheAngularSpeed) {
    const auto floor = navtest::Floor({0, 0, 0}, 30, 30);
    World().AddData(floor, settings);
    NavMeshAgent* agent = MakeAgent({0, 0, 0});
    // The goal direction is +x, so the agent has to turn a full 180 degrees.
    agent->transform()->SetRotation(engine::math::Yaw(-90.0f));  // facing -x
    agent->SetAngularSpeed(90.0f);
    // Brings the velocity to its full size and direction almost at once, so the turn rate is
    // limited by the angular speed alone.
    agent->SetAcceleration(1000.0f);
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    const glm::quat goal = engine::math::Yaw(90.0f);
    float before = engine::math::Angle(agent->transform()->Rotation(), goal);
    for (int i = 0; i < 20; ++i) {
        Step();
        const float now = engine::math::Angle(agent->transform()->Rotation(), goal);
        // 90 degrees per second over 0.02 s give 1.8 degrees a step. Twenty steps use up 36 of the
        // 180 degrees, far from the end where the last turn would be shorter.
        EXPECT_NEAR(before - now, 90.0f * 0.02f, 0.01f);
        before = now;
    }
    // The 144 degrees left need 80 steps. After 120 steps in all the agent has walked at most 8.4
    // of the 10 m, so it still has a velocity to face.
    Step(100);
    EXPECT_LT(engine::math::Angle(agent->transform()->Rotation(), goal), 0.1f);
}

TEST_F(NavMeshAgentTest, IsStoppedBrakesAndKeepsThePath) {
    const auto floor = navtest::Floor({0, 0, 0}, 30, 30);
    World().AddData(floor, settings);
    NavMeshAgent* agent = MakeAgent({-10, 0, 0});
    ASSERT_TRUE(agent->SetDestination({10, 0, 0}));
    Step(60);
    agent->SetIsStopped(true);
    Step(60);
    EXPECT_LT(glm::length(agent->Velocity()), 1e-4f);
    EXPECT_TRUE(agent->HasPath());
    const float x = agent->NextPosition().x;
    Step(20);
    // Exact equality: a stopped agent stands still and does not creep along its path.
    EXPECT_EQ(agent->NextPosition().x, x);
    // Walking resumes on the kept path, without a new SetDestination.
    agent->SetIsStopped(false);
    EXPECT_LT(WalkToEnd(agent), 2000);
    EXPECT_NEAR(agent->NextPosition().x, 10.0f, 0.02f);
}

TEST_F(NavMeshAgentTest, KeepsWalkingWhileARoomBehindItIsRebuilt) {
    BuildLevel();
    NavMeshAgent* agent = MakeAgent({0, 0, 0});
    // The walk goes on to x = 20, halfway between the rooms, so that room A lies wholly behind the
    // agent when it is rebuilt.
    ASSERT_TRUE(agent->SetDestination({40, 0, 0}));
    while (agent->NextPosition().x < 20.0f) Step();
    const auto a = navtest::RoomA();
    World().UpdateData(roomA, a, settings);
    // Lets the agent meet the changed tiles before its path is checked.
    Step();
    EXPECT_TRUE(agent->HasPath());
    EXPECT_EQ(agent->PathStatus(), NavMeshPathStatus::PathComplete);
    EXPECT_LT(WalkToEnd(agent), 2000);
    EXPECT_LT(Flat(agent->NextPosition(), {40, 0, 0}), 0.02f);
}

TEST_F(NavMeshAgentTest, AttachesWhenEnabledAndLetsGoWhenDisabled) {
    BuildLevel();
    NavMeshAgent* agent = MakeAgent({0, 0, 0});
    ASSERT_TRUE(agent->SetDestination({5, 0, 5}));
    // Disabling drops the place on the mesh and the path with it, and a new destination is refused
    // until the agent is enabled again.
    agent->SetEnabled(false);
    EXPECT_FALSE(agent->IsOnNavMesh());
    EXPECT_FALSE(agent->HasPath());
    EXPECT_FALSE(agent->SetDestination({5, 0, 5}));
    // Warped while disabled: the transform keeps the place, and the agent attaches there.
    EXPECT_TRUE(agent->Warp({40, 0, 2}));
    EXPECT_NEAR(agent->transform()->Position().x, 40.0f, 1e-4f);
    // The agent attaches where the transform is now, in room B, not where it was when it was
    // disabled.
    agent->SetEnabled(true);
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_NEAR(agent->NextPosition().x, 40.0f, 1e-4f);
    EXPECT_TRUE(agent->SetDestination({44, 0, 2}));
}

TEST_F(NavMeshAgentTest, AnAgentPlacedBeforeTheMeshExistsAttachesWhenItIsBuilt) {
    NavMeshAgent* agent = MakeAgent({2, 0, 2});
    EXPECT_FALSE(agent->IsOnNavMesh());
    // No step runs between the build and the check, so attaching must not depend on the agent's
    // own update.
    BuildLevel();
    EXPECT_TRUE(agent->IsOnNavMesh());
    EXPECT_TRUE(agent->SetDestination({4, 0, 4}));
}

}  // namespace

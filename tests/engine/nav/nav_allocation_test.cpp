// No heap allocation in navigation queries or agent steps once warm. Counts every operator new of
// the process and every allocation Detour makes through its own allocator.
#include <vector>

#include <DetourAlloc.h>
#include <gtest/gtest.h>

#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_agent.h"
#include "engine/nav/nav_mesh_world.h"
#include "tests/engine/nav/nav_test_level.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/scene_fixture.h"

namespace {

// Has the signature Detour expects. The hint is ignored, since temporary and permanent blocks
// count alike.
void* CountedDetourAlloc(size_t size, dtAllocHint) {
    return AllocationCounter::Malloc(size);
}

class NavAllocationTest : public SceneFixture {
protected:
    NavAllocationTest() {
        // Mesh data is removed before the allocator is swapped, here and in the destructor,
        // because a block must be freed by the same allocator that made it.
        engine::NavMesh::RemoveAllNavMeshData();
        dtAllocSetCustom(&CountedDetourAlloc, &AllocationCounter::Free);
    }
    ~NavAllocationTest() override {
        engine::NavMesh::RemoveAllNavMeshData();
        // Null pointers put Detour's default allocator back for the tests that follow.
        dtAllocSetCustom(nullptr, nullptr);
    }
};

TEST_F(NavAllocationTest, QueriesAndAgentStepsAllocateNothingOnceWarm) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    auto& world = engine::NavMesh::World();
    engine::NavMeshBuildSettings settings;
    const auto a = navtest::RoomA(), b = navtest::RoomB(), c = navtest::CorridorAB();
    world.AddData(a, settings);
    world.AddData(b, settings);
    world.AddData(c, settings);
    // Two floors joined only by a link, for agents that traverse it.
    const auto left = navtest::Floor({100, 0, 0}, 10, 10), right = navtest::Floor({113, 0, 0}, 10, 10);
    world.AddData(left, settings);
    world.AddData(right, settings);
    engine::NavMeshLinkData link;
    link.start = {104.5f, 0, 0};
    link.end = {108.5f, 0, 0};
    world.AddLink(link);

    std::vector<engine::NavMeshAgent*> agents;
    for (int i = 0; i < 60; ++i) {
        const float f = static_cast<float>(i);
        // Every third agent starts at x = 102 and has to cross the link; the others walk through
        // the rooms, some to a far goal and some to a near one.
        const bool jumper = i % 3 == 2;
        auto* o = Create("Agent");
        o->transform()->SetPosition(jumper ? glm::vec3(102, 0, -3 + 0.1f * f)
                                           : glm::vec3(-6 + 0.2f * f, 0, -6));
        auto* agent = o->AddComponent<engine::NavMeshAgent>();
        // The agents advance only through the Step() calls in `work`, which keeps the counted
        // region free of whole engine frames.
        agent->SetAutoStep(false);
        const glm::vec3 goal =
            jumper ? glm::vec3(113, 0, 0) : (i % 3 ? glm::vec3(44, 0, 4) : glm::vec3(0, 0, 6));
        ASSERT_TRUE(agent->SetDestination(goal));
        agents.push_back(agent);
    }
    // Declared outside `work` so that the path's storage is reused from round to round.
    engine::NavMeshPath path;
    engine::NavMeshHit hit;
    auto work = [&](int round) {
        for (int s = 0; s < 25; ++s)
            for (auto* agent : agents) agent->Step(0.02f);
        // Shifts the queries a little each round, so the later rounds do not just repeat the
        // warm-up.
        const float r = static_cast<float>(round);
        world.SamplePosition({r, 1, 2}, 3.0f, &hit);
        world.CalculatePath({-4, 0, -4}, {40 + r, 0, 3}, path);
        world.Raycast({0, 0, 0}, {r, 0, 20}, &hit);
        world.FindClosestEdge({1, 0, r}, &hit);
        agents[0]->SetDestination({20, 0, r * 0.1f});
        agents[1]->Warp({-2, 0, r});
        agents[2]->CalculatePath({40, 0, 0}, path);
        agents[3]->IsOnNavMesh();
    };
    work(0);  // warm up
    // Opened only after the warm-up round, in which buffers may still grow.
    AllocationScope scope;
    for (int round = 1; round < 5; ++round) work(round);
    EXPECT_EQ(scope.Count(), 0);
    // The agents made real progress meanwhile, over the link too.
    EXPECT_GT(agents[4]->NextPosition().x, 0.0f);
    // The link starts at x = 104.5, so getting beyond 107 means the agent has left the first floor
    // over it.
    for (int i = 2; i < 60; i += 3) EXPECT_GT(agents[i]->NextPosition().x, 107.0f) << i;
}

}  // namespace

// Warm queries and steps allocate nothing (counted through operator new and Bullet's allocator),
// and the counter sees the allocations it is meant to.
#include <array>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>
#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/physics/joint.h"
#include "tests/engine/physics/physics_fixture.h"
#include "tests/support/allocation_counter.h"

namespace {

// The bool exists only to run the lambda during static initialisation, before any test builds a
// world. Bullet must not get a block from one allocator and return it to another, so the swap has
// to come before its first allocation.
const bool kCountBullet = [] {
    btAlignedAllocSetCustom(AllocationCounter::Malloc, AllocationCounter::Free);
    return true;
}();

class Allocations : public PhysicsFixture {
protected:
    void SetUp() override {
        BuildFixedWorld();
        // Fills an 8 by 5 grid with crates 2 apart: i = 0 lands at x = -8, z = 8 and i = 39 at x =
        // 6, z = 16.
        for (int i = 0; i < 40; ++i)
            AddBox("Crate", {float(i % 8) * 2.0f - 8.0f, 0.5f, float(i / 8) * 2.0f + 8.0f}, {1, 1, 1});
    }

    void RunEveryQuery() {
        const glm::quat turn = engine::math::Yaw(30.0f);
        // Fixed arrays on the stack hold the results, so an allocation counted here comes from the
        // queries and not from their caller.
        std::array<engine::RaycastHit, 4> hits;
        std::array<engine::Collider*, 4> found;
        engine::RaycastHit hit;
        World().Raycast({0, 1, 0}, {1, 0, 0}, 20, hit);
        World().RaycastAll({-10, 1, 0}, {1, 0, 0}, 30, hits);
        World().RaycastAll({0, 1, 0}, {0, 0, -1}, 30, hits);  // the mesh
        World().SphereCastAll({-10, 1, 0}, 0.3f, {1, 0, 0}, 30, hits);
        World().SphereCastAll({0, 1, 0}, 0.3f, {0, 0, -1}, 30, hits);
        World().CapsuleCastAll({-10, 0.8f, 0}, {-10, 1.2f, 0}, 0.3f, {1, 0, 0}, 30, hits);
        World().BoxCastAll({-10, 1, 0}, glm::vec3(0.3f), turn, {1, 0, 0}, 30, hits);
        World().BoxCastAll({0, 1, 0}, glm::vec3(0.3f), turn, {0, 0, -1}, 30, hits);
        World().OverlapSphere({1, 0.3f, 0}, 6, found);
        World().OverlapBox({0, 0.5f, 10}, {4, 1, 4}, turn, found);
        World().OverlapCapsule({0, 0.2f, -6}, {0, 2, -4}, 0.3f, found);
    }
};

TEST(AllocationCounter, SeesOperatorNewAndBulletsAllocator) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    AllocationScope scope;
    std::vector<int> grown(100, 1);  // (a lone new/delete pair may be optimised away)
    EXPECT_EQ(scope.Count(), 1);
    // The count rises by one for this pair, from 1 to 2: the allocation is counted and the free is
    // not.
    btAlignedFree(btAlignedAlloc(64, 16));
    EXPECT_EQ(scope.Count(), 2);
}

// Stores a new pointer where the compiler must assume it is read, so it keeps the new/delete pair.
void* volatile g_kept = nullptr;
template <class T>
T* Keep(T* p) {
    g_kept = p;
    return p;
}

TEST(AllocationCounter, CountsArrayAndAlignedNewWhileAnyScopeLives) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    struct alignas(64) Block {
        float values[16];
    };
    const long long idle = AllocationCounter::Count();
    delete[] Keep(new int[8]);
    EXPECT_EQ(AllocationCounter::Count(), idle) << "nothing is counted outside a scope";

    AllocationScope outer;
    {
        AllocationScope inner;
        delete[] Keep(new int[8]);
        // Block's 64-byte alignment is above what plain new usually guarantees, so this goes
        // through the aligned form of operator new.
        delete Keep(new Block);
        EXPECT_EQ(inner.Count(), 2);
    }
    // An array is one allocation whatever its length, so this adds 1 to the 2 made inside the
    // inner scope.
    delete[] Keep(new Block[2]);
    EXPECT_EQ(outer.Count(), 3) << "an outer scope sees what its inner scope saw";
}

TEST_F(Allocations, WarmQueriesAllocateNothing) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    // The uncounted first run lets reused buffers grow to the size these queries need; the scope
    // must open after it.
    RunEveryQuery();
    AllocationScope scope;
    for (int i = 0; i < 50; ++i) RunEveryQuery();
    EXPECT_EQ(scope.Count(), 0);
}

TEST_F(Allocations, WarmStepsAllocateNothing) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    // Moving kinematic bodies, a trigger with a body inside, falling and resting dynamic bodies
    // and a joint.
    auto* mover = AddSphere("Mover", {0, 1, 5}, 0.3f)->gameObject()->AddComponent<engine::Rigidbody>();
    mover->SetIsKinematic(true);
    for (int i = 0; i < 4; ++i)
        AddSphere("Ball", {float(i), 3.0f + float(i), 12}, 0.4f)
            ->gameObject()
            ->AddComponent<engine::Rigidbody>();
    auto* hanging =
        AddBox("Hanging", {-6, 4, 12}, glm::vec3(0.5f))->gameObject()->AddComponent<engine::Rigidbody>();
    // The anchor is relative to the box, so it hangs from a point 1 above its centre, at (-6, 5,
    // 12).
    hanging->gameObject()->AddComponent<engine::Joint>()->SetAnchor({0, 1, 0});
    auto step = [&](int i) {
        mover->MovePosition({std::sin(i * 0.1f), 1, 5});
        World().Step(0.02f);
    };
    // 200 steps of 0.02 s give 4 s of warm-up for the balls to drop and for storage to reach its
    // working size.
    for (int i = 0; i < 200; ++i) step(i);
    AllocationScope scope;
    // Counting on from 200 keeps the mover on its sine path; restarting at 0 would make it jump.
    for (int i = 200; i < 300; ++i) step(i);
    EXPECT_EQ(scope.Count(), 0);
}

// A character's death: its object, with a kinematic body, a capsule on it and a box on a child,
// goes inactive (here inside a trigger, so it leaves a pair too). Once one has gone, the next goes
// without an allocation.
TEST_F(Allocations, AnObjectWithABodyGoesInactiveWithoutAllocating) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    std::vector<engine::GameObject*> units;
    for (int i = 0; i < 3; ++i) {
        engine::CapsuleCollider* capsule = AddCapsule("Unit", {0.3f * float(i), 1, 5}, 0.3f, 1.8f);
        capsule->gameObject()->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        Place("Shield", {0.3f * float(i), 1, 5.4f}, 0, capsule->gameObject())
            ->AddComponent<engine::BoxCollider>()
            ->SetSize({0.5f, 1, 0.1f});
        units.push_back(capsule->gameObject());
    }
    for (int i = 0; i < 3; ++i) World().Step(0.02f);  // in the trigger
    RunEveryQuery();
    units[0]->SetActive(false);
    RunEveryQuery();
    World().Step(0.02f);
    AllocationScope scope;
    units[1]->SetActive(false);
    RunEveryQuery();
    World().Step(0.02f);
    EXPECT_EQ(scope.Count(), 0);
}

}  // namespace

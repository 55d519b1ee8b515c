#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/joint.h"
#include "tests/engine/physics/physics_fixture.h"

namespace {

using glm::vec3;

class Bodies : public PhysicsFixture {
protected:
    void SetUp() override { floor = AddBox("Floor", {0, -0.5f, 0}, {20, 1, 20}); }

    // A dynamic body with a sphere of `radius` at `position`.
    engine::Rigidbody* Ball(const vec3& position, float radius = 0.5f, int layer = 0) {
        engine::SphereCollider* s = AddSphere("Ball", position, radius, layer);
        return s->gameObject()->AddComponent<engine::Rigidbody>();
    }

    engine::BoxCollider* floor = nullptr;
};

TEST_F(Bodies, ADynamicSphereFallsAndComesToRestOnTheFloor) {
    engine::Rigidbody* ball = Ball({0, 5, 0});
    // Semi-implicit steps: after n steps of dt the drop is g dt^2 n (n + 1) / 2.
    Step(25);
    EXPECT_NEAR(ball->Position().y, 5.0f - 9.81f * 0.0004f * 25 * 26 / 2, 1e-3f);
    Step(125);
    EXPECT_NEAR(ball->Position().y, 0.5f, 0.02f);
    EXPECT_LT(glm::length(ball->Velocity()), 0.05f);
    EXPECT_NEAR(ball->Position().x, 0.0f, 1e-3f);
    Step(150);  // still for long enough: it falls asleep, and stays put
    EXPECT_TRUE(ball->IsSleeping());
    EXPECT_NEAR(ball->Position().y, 0.5f, 0.02f);
    // A query sees it where it rests.
    engine::RaycastHit hit;
    ASSERT_TRUE(World().Raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(NameOf(hit.collider), "Ball");
    EXPECT_NEAR(hit.point.y, 1.0f, 0.02f);
}

TEST_F(Bodies, GravityOffAndLayersKeptApart) {
    engine::Rigidbody* floating = Ball({-3, 2, 0});
    floating->SetUseGravity(false);
    engine::Rigidbody* ghost = Ball({3, 2, 0}, 0.5f, 6);
    World().Layers().SetCollides(6, 0, false);
    Step(100);
    EXPECT_NEAR(floating->Position().y, 2.0f, 1e-4f);
    EXPECT_LT(ghost->Position().y, -3.0f);  // fell through the floor
}

TEST_F(Bodies, KinematicBodiesMoveByPositionAtTheNextStep) {
    engine::Rigidbody* mover = Ball({0, 1, 0});
    mover->SetIsKinematic(true);
    mover->MovePosition({4, 1, 0});
    engine::RaycastHit hit;
    ASSERT_TRUE(World().Raycast({-5, 1, 0}, {1, 0, 0}, 20, hit));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);  // not yet
    Step(1);
    EXPECT_NEAR(mover->Position().x, 4.0f, 1e-5f);
    ASSERT_TRUE(World().Raycast({-5, 1, 0}, {1, 0, 0}, 20, hit));
    EXPECT_NEAR(hit.distance, 8.5f, 1e-4f);
    // Nothing pushes a kinematic body, gravity included.
    Step(50);
    EXPECT_NEAR(mover->Position().y, 1.0f, 1e-5f);
}

TEST_F(Bodies, AKinematicBodyPushesADynamicOne) {
    engine::Rigidbody* crate = Ball({0, 0.5f, 0});
    engine::Rigidbody* pusher = Ball({-2, 0.5f, 0});
    pusher->SetIsKinematic(true);
    Step(10);
    for (int i = 1; i <= 50; ++i) {
        pusher->MovePosition({-2 + 0.04f * i, 0.5f, 0});
        Step(1);
    }
    EXPECT_GT(crate->Position().x, 0.5f);
    EXPECT_NEAR(pusher->Position().x, 0.0f, 1e-4f);
}

TEST_F(Bodies, SwitchingToDynamicKeepsThePoseAndLetsItFall) {
    engine::Rigidbody* part = Ball({0, 3, 0});
    part->SetIsKinematic(true);
    Step(20);
    EXPECT_NEAR(part->Position().y, 3.0f, 1e-5f);
    part->SetIsKinematic(false);
    Step(1);
    EXPECT_LT(part->Position().y, 3.0f);
    EXPECT_GT(part->Position().y, 2.9f);
}

TEST_F(Bodies, CollidersOnChildrenMoveWithTheBody) {
    engine::GameObject* root = Place("Root", {0, 5, 0});
    engine::Rigidbody* rb = root->AddComponent<engine::Rigidbody>();
    engine::GameObject* foot = Place("Foot", {0, 4, 0}, 0, root);
    foot->AddComponent<engine::SphereCollider>()->SetRadius(0.5f);
    rb->SetConstraints(engine::RigidbodyConstraints::FreezeRotation);
    Step(150);
    EXPECT_NEAR(root->transform()->Position().y, 1.5f, 0.02f);
    EXPECT_NEAR(foot->transform()->Position().y, 0.5f, 0.02f);
    EXPECT_EQ(foot->GetComponent<engine::SphereCollider>()->AttachedRigidbody(), rb);
    // Removing the body leaves the collider static where it is.
    rb->SetEnabled(false);
    EXPECT_EQ(foot->GetComponent<engine::SphereCollider>()->AttachedRigidbody(), nullptr);
    engine::RaycastHit hit;
    ASSERT_TRUE(World().Raycast({0, 5, 0}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(NameOf(hit.collider), "Foot");
}

TEST_F(Bodies, AMeshOnADynamicBodyIsLeftOutOfItsSimulationButStillFound) {
    engine::Rigidbody* body = Ball({0, 3, 0});
    body->SetIsKinematic(true);
    engine::GameObject* plate = Place("Plate", {0, 3, 0}, 0, body->gameObject());
    plate->AddComponent<engine::MeshCollider>()->SetMesh(
        engine::TriangleMesh::Make({{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}}, {0, 1, 2, 0, 2, 3}));
    engine::LogCapture log;
    body->SetIsKinematic(false);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    Step(150);  // falls on its sphere; the mesh does not hold it up
    EXPECT_NEAR(body->Position().y, 0.5f, 0.02f);
    engine::RaycastHit hit;
    ASSERT_TRUE(World().Raycast({0.8f, 5, 0.8f}, {0, -1, 0}, 10, hit));
    EXPECT_EQ(NameOf(hit.collider), "Plate");
    EXPECT_NEAR(hit.point.y, 0.5f, 0.02f);
    body->SetIsKinematic(true);  // back into the body's shape
    body->SetIsKinematic(false);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);  // said once
}

TEST_F(Bodies, ForcesAndExplosions) {
    floor->SetEnabled(false);
    engine::Rigidbody* a = Ball({2, 0, 0});
    engine::Rigidbody* far = Ball({20, 0, 0});
    for (engine::Rigidbody* b : {a, far}) b->SetUseGravity(false);
    a->AddExplosionForce(100.0f, {0, 0, 0}, 4.0f, 0.0f, engine::ForceMode::Impulse);
    far->AddExplosionForce(100.0f, {0, 0, 0}, 4.0f, 0.0f, engine::ForceMode::Impulse);
    // Half-way to the radius: half the impulse, away from the centre; beyond the radius: nothing.
    EXPECT_NEAR(a->Velocity().x, 50.0f, 1e-3f);
    EXPECT_NEAR(a->Velocity().y, 0.0f, 1e-4f);
    EXPECT_EQ(far->Velocity(), vec3(0.0f));
    a->SetVelocity(vec3(0.0f));
    a->SetMass(2.0f);
    a->AddForce({10, 0, 0}, engine::ForceMode::Force);  // one step: impulse = 10 x 0.02
    Step(1);
    EXPECT_NEAR(a->Velocity().x, 0.1f, 1e-4f);
    a->AddForce({1, 0, 0}, engine::ForceMode::VelocityChange);
    EXPECT_NEAR(a->Velocity().x, 1.1f, 1e-4f);
}

TEST_F(Bodies, JointsHoldBodies) {
    floor->SetEnabled(false);
    // Fixed to the world: does not fall.
    engine::Rigidbody* pinned = Ball({-5, 5, 0});
    auto* fixed = pinned->gameObject()->AddComponent<engine::Joint>();
    fixed->SetType(engine::JointType::Fixed);
    // A pendulum on a hinge about z through (0, 5, 0), the bob 2 units out along x.
    engine::Rigidbody* bob = Ball({2, 5, 0}, 0.25f);
    auto* hinge = bob->gameObject()->AddComponent<engine::Joint>();
    hinge->SetType(engine::JointType::Hinge);
    hinge->SetAxis({0, 0, 1});
    hinge->SetAnchor({-2, 0, 0});
    Step(30);
    EXPECT_TRUE(fixed->IsBuilt());
    EXPECT_TRUE(hinge->IsBuilt());
    EXPECT_EQ(World().JointCount(), 2u);
    EXPECT_NEAR(pinned->Position().y, 5.0f, 0.01f);
    const vec3 arm = bob->Position() - vec3(0, 5, 0);
    EXPECT_LT(bob->Position().y, 4.0f);           // it swung down
    EXPECT_NEAR(glm::length(arm), 2.0f, 0.02f);   // on its circle
    EXPECT_NEAR(bob->Position().z, 0.0f, 1e-3f);  // in its plane
    // A joint between two bodies goes when one of them does.
    auto* link = pinned->gameObject()->AddComponent<engine::Joint>();
    link->SetConnectedBody(bob);
    EXPECT_TRUE(link->IsBuilt());
    bob->SetEnabled(false);
    EXPECT_FALSE(link->IsBuilt());
    EXPECT_FALSE(hinge->IsBuilt());
}

}  // namespace

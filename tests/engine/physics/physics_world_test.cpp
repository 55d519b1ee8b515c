/*
 * Checks how long a scene's physics world lives and who steps it. An engine's own scene is stepped
 * from its frame loop and loses its world with the engine, while a scene made on its own is
 * stepped and released by hand. Both cases drop the same ball from y = 5, so a lower y is the sign
 * that a step has run.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace {

using engine::PhysicsWorld;

engine::Rigidbody* DropBall(engine::Scene& scene) {
    engine::GameObject* o = scene.CreateObject("Ball");
    o->transform()->SetPosition({0, 5, 0});
    o->AddComponent<engine::SphereCollider>();
    return o->AddComponent<engine::Rigidbody>();
}

TEST(PhysicsWorldLifetime, AnEnginesSceneStepsInItsLoopAndItsWorldGoesWithIt) {
    // Time is static state shared between tests, so it is reset before and after.
    engine::Time::Reset();
    // Counts are compared with this start value, as the total is not tied to one scene.
    const std::size_t before = PhysicsWorld::WorldCount();
    {
        engine::Engine engine;
        engine::Rigidbody* ball = DropBall(engine.ActiveScene());
        EXPECT_EQ(PhysicsWorld::WorldCount(), before + 1);
        engine.Frame(0.01f);  // half a step: nothing yet
        EXPECT_EQ(ball->Position().y, 5.0f);
        // 0.01 + 0.01 fills one 0.02 step, so gravity now moves the ball.
        engine.Frame(0.01f);
        EXPECT_LT(ball->Position().y, 5.0f);
        // A scene load keeps the scene, and so its world.
        engine.Scenes().RegisterScene("Next", [](engine::Scene&) {});
        engine.Scenes().LoadSceneImmediate("Next");
        // "Next" adds no objects, so zero colliders shows the ball went with the load; `ball` must
        // not be used from here.
        EXPECT_EQ(PhysicsWorld::Of(engine.ActiveScene()).ColliderCount(), 0u);
        EXPECT_EQ(PhysicsWorld::WorldCount(), before + 1);
    }
    EXPECT_EQ(PhysicsWorld::WorldCount(), before);
    engine::Time::Reset();
}

TEST(PhysicsWorldLifetime, AFreeStandingSceneIsSteppedByHandAndReleased) {
    auto scene = std::make_unique<engine::Scene>("Loose");
    engine::GameObject* floor = scene->CreateObject("Floor");
    floor->AddComponent<engine::BoxCollider>()->SetSize({10, 1, 10});
    engine::Rigidbody* ball = DropBall(*scene);
    PhysicsWorld& world = PhysicsWorld::Of(*scene);
    EXPECT_EQ(world.ColliderCount(), 2u);
    // The floor has a collider but no Rigidbody, hence two colliders and one body.
    EXPECT_EQ(world.BodyCount(), 1u);
    for (int i = 0; i < 10; ++i) world.Step(0.02f);
    EXPECT_LT(ball->Position().y, 5.0f);
    // Released before its scene: the colliders and bodies are let go, silently.
    PhysicsWorld::Release(*scene);
    EXPECT_EQ(PhysicsWorld::Find(*scene), nullptr);
    EXPECT_FALSE(floor->GetComponent<engine::BoxCollider>()->IsRegistered());
    // The scene's components are destroyed here with their world already gone.
    scene.reset();
}

}  // namespace

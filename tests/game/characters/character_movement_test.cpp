// The movement step against one small fixed world, without a Character: the step is a function of
// the movement state and the world's queries.
//
// World (ground on layer 3, walls on layer 4; the floor's top is y = 0, x and z in [-20, 20]). Both
// layers block horizontal movement: the lifted lower sphere passes over floors and low steps, so
// only steps higher than the step height and walls stop it.
//   Wall      box, x in [-20, 0], z in [4.5, 5.5], y in [0, 2]        (wall lane, z < 4.5)
//   LowStep   box, x in [4, 6], z in [-6.5, -3.5], top y = 0.25     (below the step height 0.3)
//   HighStep  box, x in [4, 6], z in [-11.5, -8.5], top y = 0.4     (above it)
//   Block     box, x in [-11, -9], z in [-11, -9], y in [0, 2]      (push-out lane)
//   the floor ends at x = 20 (ledge lane at z = 15)
#include "game/characters/character_movement.h"

#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "tests/support/scene_fixture.h"

namespace {

using glm::vec2;
using glm::vec3;

constexpr int kGround = 3;
constexpr int kWalls = 4;
constexpr int kSelf = 6;
constexpr float kSpeed = 5.0f;
constexpr float kRest = -0.001f;  // where a body standing on y = 0 rests

class MovementStep : public SceneFixture {
protected:
    void SetUp() override {
        AddBox("Floor", {0, -0.5f, 0}, {40, 1, 40}, kGround);
        AddBox("Wall", {-10, 1, 5}, {20, 2, 1}, kWalls);
        AddBox("LowStep", {5, 0.125f, -5}, {2, 0.25f, 3}, kGround);
        AddBox("HighStep", {5, 0.2f, -10}, {2, 0.4f, 3}, kGround);
        AddBox("Block", {-10, 1, -10}, {2, 2, 2}, kWalls);
        // A door sill of the wall layer, standing a little out of the floor: not ground, and too
        // low to block.
        AddBox("Sill", {12, 0.04f, 10}, {1, 0.08f, 3}, kWalls);

        // The character: its own capsule (which every query skips) and the larger push-out capsule a
        // Character makes for itself, both moving with the body.
        body = Create("Body");
        body->SetLayer(kSelf);
        own = body->AddComponent<engine::CapsuleCollider>();
        own->SetRadius(0.5f);
        own->SetHeight(2.0f);
        own->SetCenter({0, 1, 0});
        engine::GameObject* push = Create("PhysicsCollider", body);
        push->transform()->SetLocalPosition({0, 1.0f - 0.3f * 0.25f, 0});
        physics = push->AddComponent<engine::CapsuleCollider>();
        physics->SetRadius(0.55f);
        physics->SetHeight(2.0f);
        physics->SetCenter({0, 0.1f, 0});
        physics->SetEnabled(false);  // a measuring shape only

        tuning.gravity = -9.81f;
        tuning.gravityMultiplier = 2.0f;
        tuning.maximumGravity = -30.0f;
        tuning.forwardSpeed = kSpeed;

        world.world = &engine::PhysicsWorld::Of(Scene());
        world.groundLayer = 1u << kGround;
        world.collisionLayer = (1u << kWalls) | (1u << kGround);
        world.ownCollider = own;
        world.physicsCollider = physics;
        world.hits = hits;
        world.overlaps = overlaps;
    }

    engine::BoxCollider* AddBox(const std::string& name, const vec3& centre, const vec3& size, int layer) {
        engine::GameObject* o = Create(name);
        o->SetLayer(layer);
        o->transform()->SetPosition(centre);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        return box;
    }

    void Place(const vec3& position) {
        body->transform()->SetPosition(position);
        motion = CharacterMotion{};
        motion.previousPlaformedPoint = position;
    }

    // `n` physics steps the way a character runs them: drag, then the movement step, then the body
    // goes where the step says.
    void Run(int n, float drag = 0.0f) {
        for (int i = 0; i < n; ++i) {
            CharacterMovement::Drag(motion, drag, tuning.stepTime);
            vec3 final(0.0f);
            if (CharacterMovement::Step(motion, settings, Position(), tuning, world, final))
                body->transform()->SetPosition(final);
        }
    }

    vec3 Position() const { return body->transform()->Position(); }

    engine::GameObject* body = nullptr;
    engine::CapsuleCollider* own = nullptr;
    engine::CapsuleCollider* physics = nullptr;
    CharacterCollisionSettings settings{1.5f, 0.5f, 0.5f, 0.3f, 0.1f};
    CharacterMovementTuning tuning;
    CharacterMovementWorld world;
    CharacterMotion motion;
    std::array<engine::RaycastHit, 4> hits{};
    std::array<engine::Collider*, 3> overlaps{};
};

TEST_F(MovementStep, WalkingAgainstTheFixedWorld) {
    struct Row {
        const char* what;
        vec3 start;
        vec2 input;
        int steps;
        vec2 x, z;  // expected ranges [min, max]
        float y;
        bool grounded;
    };
    const float d = kSpeed * 0.02f;  // one step of walking
    const Row rows[] = {
        {"open floor: walks at its speed", {0, 0, 0}, {0, 1}, 10, {0, 0}, {1, 1}, kRest, true},
        {"input longer than 1 is cut to the speed", {0, 0, 0}, {0, 3}, 10, {0, 0}, {1, 1}, kRest, true},
        {"straight into the wall: stops in front of it", {-10, 0, 2}, {0, 1}, 60, {-10, -10}, {4 - d, 4}, kRest,
         true},
        {"at an angle: slides along the wall with the tangential part", {-15, 0, 2}, {0.6f, 0.8f}, 60,
         {-15 + 0.6f * 6, -15 + 0.6f * 6}, {4 - d, 4}, kRest, true},
        {"step below the step height: climbs onto it", {2, 0, -5}, {1, 0}, 24, {4.3f, 4.4f}, {-5, -5}, 0.249f,
         true},
        {"a low sill of the wall layer: walked over, the feet never lifted", {10, 0, 10}, {1, 0}, 30, {12.9f, 13},
         {10, 10}, kRest, true},
        {"step above the step height: blocked", {2, 0, -10}, {1, 0}, 40, {3.5f, 3.7f}, {-10, -10}, kRest, true},
        {"floor edge with nothing below: stops at the ledge", {18, 0, 15}, {1, 0}, 60, {19.9f, 20}, {15, 15},
         kRest, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Place(row.start);
        motion.moveInput = row.input;
        Run(row.steps);
        const vec3 p = Position();
        EXPECT_GE(p.x, row.x[0] - 1e-3f);
        EXPECT_LE(p.x, row.x[1] + 1e-3f);
        EXPECT_GE(p.z, row.z[0] - 1e-3f);
        EXPECT_LE(p.z, row.z[1] + 1e-3f);
        EXPECT_NEAR(p.y, row.y, 1e-3f);
        EXPECT_EQ(motion.grounded, row.grounded);
    }
}

TEST_F(MovementStep, FallsAtTerminalSpeedAndLandsWithoutLosingIt) {
    Place({10, 40, 10});
    Run(50);
    // 50 steps of 2 x 9.81: still accelerating.
    EXPECT_NEAR(motion.velocity.y, -9.81f * 2.0f * 1.0f, 1e-3f);
    EXPECT_FALSE(motion.grounded);
    Run(40);
    EXPECT_FLOAT_EQ(motion.velocity.y, -30.0f);  // clamped at the terminal value
    EXPECT_FALSE(motion.grounded);
    const float before = Position().y;
    Run(1);
    EXPECT_NEAR(before - Position().y, 30.0f * 0.02f, 1e-4f);
    Run(60);
    EXPECT_NEAR(Position().y, kRest, 1e-4f);
    EXPECT_TRUE(motion.grounded);
    // Landing does not reset the vertical velocity: standing keeps it at the terminal value.
    EXPECT_FLOAT_EQ(motion.velocity.y, -30.0f);
    EXPECT_NEAR(motion.bodyVelocity.y, 0.0f, 1e-3f);
}

TEST_F(MovementStep, PushedOutOfAnOverlapHorizontally) {
    // The push-out capsule (radius 0.55) reaches 0.15 into the block's face at x = -9.
    Place({-8.6f, kRest, -10});
    Run(1);
    EXPECT_NEAR(Position().x, -8.45f, 2e-3f);
    EXPECT_NEAR(Position().z, -10.0f, 1e-4f);
    EXPECT_NEAR(Position().y, kRest, 1e-4f);
    Run(1);
    EXPECT_NEAR(Position().x, -8.45f, 2e-3f);  // out: nothing more happens
}

TEST_F(MovementStep, DragDecaysForcesWithoutEverReversingThem) {
    struct Row {
        const char* what;
        float force;
        float drag;
        bool grounded;
        bool dragEnabled;
        float after;
    };
    const Row rows[] = {
        {"grounded: 1 - drag x step", 0.5f, 5.0f, true, true, 0.5f * 0.9f},
        {"airborne: a quarter of the drag", 0.5f, 5.0f, false, true, 0.5f * (1.0f - 1.25f * 0.02f)},
        {"drag x step above 1 stops the force", 0.5f, 100.0f, true, true, 0.0f},
        {"a force of squared length <= 0.001 vanishes", 0.03f, 1.0f, true, true, 0.0f},
        {"drag disabled", 0.5f, 5.0f, true, false, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        CharacterMotion m;
        m.extraForce = {row.force, 0, 0};
        m.grounded = row.grounded;
        m.dragEnabled = row.dragEnabled;
        CharacterMovement::Drag(m, row.drag, 0.02f);
        EXPECT_NEAR(m.extraForce.x, row.after, 1e-6f);
        EXPECT_GE(m.extraForce.x, 0.0f);
    }
}

TEST_F(MovementStep, KnockbackTravelsAndDecays) {
    Place({0, kRest, -15});
    motion.grounded = true;
    motion.extraForce = {0.3f, 0, 0};
    Run(1, 5.0f);
    // Drag runs first: the first step moves by 0.3 x 0.9.
    EXPECT_NEAR(Position().x, 0.27f, 1e-4f);
    Run(200, 5.0f);
    EXPECT_EQ(motion.extraForce, vec3(0.0f));
    // 0.3 x 0.9^k for k = 1..21: the 22nd is below the cut-off and vanishes before it moves.
    EXPECT_NEAR(Position().x, 2.7f * (1.0f - std::pow(0.9f, 21.0f)), 1e-3f);
}

TEST_F(MovementStep, RootMotionMovesTheBodyOnce) {
    Place({0, kRest, 12});
    motion.extraBodyMovement = {0, 0, 0.2f};
    Run(1);
    EXPECT_NEAR(Position().z, 12.2f, 1e-4f);
    EXPECT_EQ(motion.extraBodyMovement, vec3(0.0f));
    EXPECT_NEAR(motion.bodyVelocity.z, 0.2f / 0.02f, 1e-2f);
    Run(1);
    EXPECT_NEAR(Position().z, 12.2f, 1e-4f);
}

TEST_F(MovementStep, TeleportSkipsExactlyOneStep) {
    Place({0, 5, 0});
    motion.teleported = true;
    motion.moveInput = {1, 0};
    Run(1);
    EXPECT_EQ(Position(), vec3(0, 5, 0));
    EXPECT_EQ(motion.velocity.y, 0.0f);  // no gravity either
    EXPECT_FALSE(motion.teleported);
    Run(1);
    EXPECT_LT(Position().y, 5.0f);
    EXPECT_GT(Position().x, 0.0f);
}

TEST_F(MovementStep, NoMoveAtAllGivesNoNaN) {
    // Gravity off and no input: every direction is zero; nothing is cast, nothing moves.
    Place({0, 2, 0});
    motion.gravityEnabled = false;
    Run(3);
    EXPECT_EQ(Position(), vec3(0, 2, 0));
    EXPECT_FALSE(motion.grounded);
    EXPECT_EQ(motion.bodyVelocity, vec3(0.0f));
}

TEST_F(MovementStep, RisingStopsShortOfACeiling) {
    AddBox("Ceiling", {0, 3.5f, 18}, {4, 1, 4}, kGround);  // underside at y = 3
    Place({0, 0.5f, 18});
    motion.gravityEnabled = false;
    motion.extraForce = {0, 0.6f, 0};
    Run(1);
    // The upper sphere (centre 1.5 above the origin, radius 0.5) touches at origin y = 1; it stops
    // 0.011 short of that, and touching a ceiling counts as grounded.
    EXPECT_NEAR(Position().y, 1.0f - 0.011f, 1e-4f);
    EXPECT_TRUE(motion.grounded);
}

}  // namespace

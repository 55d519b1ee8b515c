// The movement step where one floor meets another: a body walking at full fall speed (gravity's
// velocity is never reset by landing) from a floor onto a ramp whose low edge lies flush with it,
// or a hair above it, keeps standing on the surface all the way up.
//
// World (ground on layer 3), once per lip, side by side along x: a floor, top y = 0, z in [-5, 5];
// a ramp, a tilted slab whose top runs from (z = 5, y = lip) to (z = 15, y = 2), 10 wide.
#include "game/characters/character_movement.h"

#include <array>
#include <cmath>

#include <gtest/gtest.h>
#include <glm/trigonometric.hpp>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "tests/support/scene_fixture.h"

namespace {

using glm::vec3;

constexpr int kGround = 3;

class GroundSeam : public SceneFixture {
protected:
    void AddBox(const vec3& centre, const vec3& size, float pitchDegrees = 0.0f) {
        engine::GameObject* o = Create("Box");
        o->SetLayer(kGround);
        o->transform()->SetPosition(centre);
        o->transform()->SetRotation(glm::quat(glm::radians(vec3(pitchDegrees, 0.0f, 0.0f))));
        o->AddComponent<engine::BoxCollider>()->SetSize(size);
    }

    // A slab 0.5 thick whose top runs from (z0, y0) to (z1, y1).
    void AddRamp(float x, float z0, float y0, float z1, float y1) {
        const float dz = z1 - z0, dy = y1 - y0;
        const float phi = -std::atan(dy / dz);
        const vec3 up(0.0f, std::cos(phi), std::sin(phi));
        const vec3 top(x, (y0 + y1) / 2, (z0 + z1) / 2);
        AddBox(top - up * 0.25f, {10, 0.5f, std::sqrt(dz * dz + dy * dy)}, glm::degrees(phi));
    }

};

TEST_F(GroundSeam, WalkingAtFullFallSpeedOntoAFlushRampStaysOnTheSurface) {
    const float lips[] = {0.0f, 0.005f};
    for (int i = 0; i < 2; ++i) {
        const float lip = lips[i];
        const float x = 20.0f * static_cast<float>(i);
        SCOPED_TRACE(lip);
        AddBox({x, -0.5f, 0}, {10, 1, 10});
        AddRamp(x, 5.0f, lip, 15.0f, 2.0f);
        const auto rampHeight = [lip](float z) { return (z - 5.0f) * (2.0f - lip) / 10.0f + lip; };

        const CharacterCollisionSettings settings{1.5f, 0.4f, 0.4f, 0.3f, 0.1f};
        CharacterMovementTuning tuning;
        tuning.forwardSpeed = 5.0f;
        std::array<engine::RaycastHit, 4> hits{};
        std::array<engine::Collider*, 3> overlaps{};
        CharacterMovementWorld world;
        world.world = &engine::PhysicsWorld::Of(Scene());
        world.groundLayer = 1u << kGround;
        world.hits = hits;
        world.overlaps = overlaps;

        CharacterMotion motion;
        motion.velocity.y = tuning.maximumGravity;
        motion.moveInput = {0.0f, 1.0f};
        vec3 position(x, -0.001f, 2.0f);
        motion.previousPlaformedPoint = position;
        for (int step = 0; step < 80; ++step) {
            vec3 final(0.0f);
            ASSERT_TRUE(CharacterMovement::Step(motion, settings, position, tuning, world, final));
            position = final;
            const float surface = position.z <= 5.0f ? 0.0f : rampHeight(position.z);
            ASSERT_TRUE(motion.grounded) << "step " << step << " at z " << position.z;
            // The sphere rests on the ramp a little above the line under its centre.
            ASSERT_GT(position.y, surface - 0.01f) << "sunk at step " << step << ", z " << position.z;
            ASSERT_LT(position.y, surface + 0.05f) << "step " << step << ", z " << position.z;
        }
        EXPECT_GT(position.z, 9.0f) << "walked up the ramp";
    }
}

}  // namespace

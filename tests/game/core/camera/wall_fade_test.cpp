// WallFade: a wall between the camera and the hero fades to its share of its own opacity and comes
// back exactly as it was once it no longer hides the hero; props that move are left alone.
#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/camera/wall_fade.h"
#include "tests/game/core/camera_fixture.h"

namespace {

// Serves both as the layer of the test walls and as the bit in the mask given to Step, so the two
// must stay in agreement.
constexpr int kObstacle = 4;

class WallFadeTest : public CameraFixture {
protected:
    // The box is 3.5 units high around its centre, so a centre at y = 1.75 stands on y = 0. With
    // `moves` set, a kinematic rigidbody is added, which is what makes it a prop instead of a
    // wall.
    engine::MeshRenderer* Wall(const glm::vec3& at, float opacity, bool moves) {
        engine::GameObject* wall = Create("Wall");
        wall->SetLayer(kObstacle);
        wall->transform()->SetPosition(at);
        wall->AddComponent<engine::BoxCollider>()->SetSize({4.0f, 3.5f, 0.5f});
        if (moves) wall->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
        auto* renderer = wall->AddComponent<engine::MeshRenderer>();
        renderer->EditMaterial().color.a = opacity;
        return renderer;
    }
};

TEST_F(WallFadeTest, AWallHidingTheHeroFadesAndComesBackAsItWas) {
    // The line from eye to hero falls 9 units over 8 in z, so at z = -2 it passes at y = 1 + 9 × 2
    // / 8 = 3.25, just under the wall's top at 3.5.
    engine::MeshRenderer* wall = Wall({0.0f, 1.75f, -2.0f}, 0.9f, false);
    engine::MeshRenderer* prop = Wall({0.0f, 1.75f, -3.0f}, 1.0f, true);
    // No frame runs in this test, so the new colliders are brought to their places by hand before
    // Step looks for them.
    engine::PhysicsWorld::Of(Scene()).SyncTransforms();
    WallFade fade;
    fade.alpha = 0.25f;
    fade.seconds = 0.1f;
    const glm::vec3 eye(0.0f, 10.0f, -8.0f), hero(0.0f, 1.0f, 0.0f), away(10.0f, 1.0f, 10.0f);
    const unsigned layers = 1u << kObstacle;

    // Half of the 0.1 s fade, so the opacity must lie strictly between 0.9 and its target of
    // 0.225.
    fade.Step(Scene(), eye, hero, layers, 0.05f);
    EXPECT_LT(wall->GetMaterial().color.a, 0.9f) << "fading has begun";
    EXPECT_GT(wall->GetMaterial().color.a, 0.9f * 0.25f) << "over time, not at once";
    for (int i = 0; i < 5; ++i) fade.Step(Scene(), eye, hero, layers, 0.05f);
    EXPECT_FLOAT_EQ(wall->GetMaterial().color.a, 0.9f * 0.25f);
    EXPECT_FLOAT_EQ(prop->GetMaterial().color.a, 1.0f) << "a prop that moves is not a wall";

    // Seen towards `away`, the line crosses z = -2 at x = 3.3, past the wall's half width of 2.
    for (int i = 0; i < 5; ++i) fade.Step(Scene(), eye, away, layers, 0.05f);
    EXPECT_EQ(wall->GetMaterial().color.a, 0.9f) << "back to exactly its own opacity";
    EXPECT_EQ(fade.Count(), 0u);

    // A single step leaves the wall partly faded, so Restore has to undo a fade still in progress.
    fade.Step(Scene(), eye, hero, layers, 0.05f);
    fade.Restore();
    EXPECT_EQ(wall->GetMaterial().color.a, 0.9f);
}

}  // namespace

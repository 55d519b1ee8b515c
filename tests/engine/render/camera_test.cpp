/*
 * Checks the camera's conversions between world, viewport and screen space, the order of its clip
 * distances and the choice of the main camera. Viewport coordinates are fractions of the picture
 * and screen coordinates are pixels from the bottom left; both carry the depth as third component.
 * The round-trip test starts from a random viewport point, goes to the world, to the screen and
 * back, and then checks the picking ray through the same pixel.
 */
#include "engine/render/camera.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/transform.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::Camera;

class CameraTest : public SceneFixture {
protected:
    Camera* Make(const char* name, const glm::vec3& position, const glm::vec3& euler) {
        engine::GameObject* o = Create(name);
        o->transform()->SetPosition(position);
        o->transform()->SetEulerAngles(euler);
        return o->AddComponent<Camera>();
    }
};

float DistanceToRay(const engine::Ray& ray, const glm::vec3& p) {
    // The direction must have length 1. Taking away the part of v along the ray leaves the
    // perpendicular part: from the origin along +z, the point (3, 4, 10) leaves (3, 4, 0), a
    // distance of 5. The ray counts as an endless line, so points behind its origin match too.
    const glm::vec3 v = p - ray.origin;
    return glm::length(v - ray.direction * glm::dot(v, ray.direction));
}

TEST_F(CameraTest, WorldToScreenAndBackRoundTripsAndRaysPassThroughThePoint) {
    struct Case {
        const char* name;
        bool orthographic;
        glm::vec3 position, euler;
        int width, height;
    } cases[] = {
        {"perspective, level", false, {0, 0, 0}, {0, 0, 0}, 1280, 720},
        {"perspective, top-down rig", false, {3, 9, -7}, {42, 30, 0}, 800, 600},
        {"perspective, rolled, portrait", false, {-2, 1, 5}, {-10, 200, 15}, 720, 1280},
        {"orthographic", true, {1, 20, 1}, {90, 0, 0}, 1024, 512},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = Make(c.name, c.position, c.euler);
        cam->SetPixelSize(c.width, c.height);
        cam->SetOrthographic(c.orthographic);
        cam->SetOrthographicSize(6.0f);
        const engine::Transform* t = cam->transform();
        for (int i = 0; i < 50; ++i) {
            // A point inside the view: a random viewport spot at a random depth.
            const float u = engine::Random::Range(0.05f, 0.95f);
            const float v = engine::Random::Range(0.05f, 0.95f);
            const float depth = engine::Random::Range(1.0f, 60.0f);
            const glm::vec3 world = cam->ViewportToWorldPoint({u, v, depth});

            const glm::vec3 screen = cam->WorldToScreenPoint(world);
            EXPECT_NEAR(screen.x, u * static_cast<float>(c.width), 0.05f);
            EXPECT_NEAR(screen.y, v * static_cast<float>(c.height), 0.05f);
            // Float error grows with distance, so the tolerance does as well: 0.001 at depth 1 and
            // 0.06 at depth 60.
            EXPECT_NEAR(screen.z, depth, 1e-3f * depth);
            const glm::vec3 back = cam->ScreenToWorldPoint(screen);
            EXPECT_LT(glm::length(back - world), 1e-3f * depth);

            const engine::Ray ray = cam->ScreenPointToRay({screen.x, screen.y});
            EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
            EXPECT_LT(DistanceToRay(ray, world), 1e-3f * depth);
            // DistanceToRay gives the same answer for a reversed direction, so the heading needs
            // its own check.
            EXPECT_GT(glm::dot(ray.direction, t->Forward()), 0.0f) << "rays go into the view";
            // Measured along Forward because the near clip is a plane: an off-centre perspective
            // ray starts farther than NearClip from the eye, yet still on that plane.
            EXPECT_NEAR(glm::dot(ray.origin - t->Position(), t->Forward()), cam->NearClip(), 1e-4f)
                << "rays start on the near plane";
        }
    }
}

TEST_F(CameraTest, ScreenSpaceHasItsOriginAtTheBottomLeftAndFollowsTheAxes) {
    Camera* cam = Make("Eye", {0, 0, 0}, {0, 0, 0});
    cam->SetPixelSize(200, 100);
    // A point straight ahead lands in the middle of the 200 by 100 picture, at (100, 50).
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 10}).x, 100.0f, 1e-3f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 10}).y, 50.0f, 1e-3f);
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 100.0f) << "+x is to the right";
    EXPECT_GT(cam->WorldToScreenPoint({0, 1, 10}).y, 50.0f) << "+y is up";
    EXPECT_LT(cam->WorldToScreenPoint({0, 0, -10}).z, 0.0f) << "behind the camera: negative depth";
    const engine::Ray centre = cam->ScreenPointToRay({100.0f, 50.0f});
    EXPECT_NEAR(centre.direction.z, 1.0f, 1e-6f);
}

TEST_F(CameraTest, ClipDistancesStayOrderedWhenChangedAtRunTime) {
    Camera* cam = Make("Eye", {0, 0, 0}, {0, 0, 0});
    cam->SetFarClip(cam->NearClip() + 0.01f);  // "draw nothing of the world"
    EXPECT_NEAR(cam->FarClip(), cam->NearClip() + 0.01f, 1e-6f);
    cam->SetFarClip(cam->NearClip() - 5.0f);
    EXPECT_GT(cam->FarClip(), cam->NearClip()) << "a far clip in front of the near one is pushed out";
    cam->SetNearClip(50.0f);
    EXPECT_GT(cam->FarClip(), 50.0f) << "a near clip beyond the far one pushes it out";
    // A perspective projection breaks down at a near distance of zero or less, so a negative
    // request must still end up positive.
    cam->SetNearClip(-1.0f);
    EXPECT_GT(cam->NearClip(), 0.0f);
}

TEST_F(CameraTest, MainIsTheActiveCameraOfGreatestDepthFirstEnabledOnTies) {
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* a = Make("A", {}, {});
    Camera* b = Make("B", {}, {});
    EXPECT_EQ(Camera::Main(), a) << "first enabled wins a tie";
    b->SetDepth(1);
    EXPECT_EQ(Camera::Main(), b);
    // Disabling the component and deactivating its object, as done next to A, both take a camera
    // out of the choice.
    b->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), a);
    a->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

}  // namespace

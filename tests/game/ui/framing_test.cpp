// The game camera's framing on windows of any shape: landscape keeps the authored vertical angle,
// narrow windows widen until the view is at least the minimum angle across.
#include <cmath>

#include <gtest/gtest.h>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "game/core/camera/top_down_camera.h"
#include "tests/support/scene_fixture.h"

namespace {

float HorizontalDegrees(float verticalDegrees, float aspect) {
    return 2.0f * std::atan(std::tan(0.5f * verticalDegrees * engine::math::kDeg2Rad) * aspect) *
           engine::math::kRad2Deg;
}

using FramingTest = SceneFixture;

TEST_F(FramingTest, PortraitWindowsWidenTheViewToTheMinimumAcross) {
    engine::GameObject* eye = Create("Camera");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetFieldOfView(42.0f);
    auto* rig = eye->AddComponent<TopDownCamera>();
    rig->minHorizontalFieldOfView = 60.0f;
    rig->minViewWidth = 0.0f;
    RunFrames(1);
    ASSERT_FLOAT_EQ(camera->MinHorizontalFieldOfView(), 60.0f);

    const struct {
        int width, height;
        float vertical;  // expected vertical angle in use [degrees]
    } cases[] = {
        {1280, 720, 42.0f},   // 16:9: 68.6 degrees across already
        {2560, 1080, 42.0f},  // ultra-wide
        {1024, 768, 46.83f},  // 4:3 shows only 54 across at 42: widened a little
        {1000, 1000, 60.0f},  // square: as tall as wide
        {720, 1280, 91.49f},  // portrait phone
        {1, 1000, 179.0f},    // a sliver: capped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        camera->SetPixelSize(c.width, c.height);
        EXPECT_NEAR(camera->EffectiveFieldOfView(), c.vertical, 0.01f);
        EXPECT_FLOAT_EQ(camera->FieldOfView(), 42.0f);  // the authored angle is kept
        if (c.vertical < 179.0f) {
            EXPECT_GE(HorizontalDegrees(camera->EffectiveFieldOfView(), camera->Aspect()), 59.99f);
        }
    }
}

TEST_F(FramingTest, DrawingAndScreenConversionsUseTheWidenedAngle) {
    engine::GameObject* eye = Create("Camera");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetFieldOfView(42.0f);
    camera->SetMinHorizontalFieldOfView(60.0f);
    camera->SetPixelSize(720, 1280);
    // A point 30 degrees right of the view's axis lies on the right edge of the picture.
    const glm::vec3 edge(10.0f * std::tan(30.0f * engine::math::kDeg2Rad), 0.0f, 10.0f);
    EXPECT_NEAR(camera->WorldToViewportPoint(edge).x, 1.0f, 1e-4f);
    const glm::vec4 clip = camera->ViewProjectionMatrix() * glm::vec4(edge, 1.0f);
    EXPECT_NEAR(clip.x / clip.w, 1.0f, 1e-4f);
    const engine::Ray ray = camera->ViewportPointToRay({1.0f, 0.5f});
    EXPECT_NEAR(ray.direction.x / ray.direction.z, std::tan(30.0f * engine::math::kDeg2Rad), 1e-4f);

    // Off: the authored vertical angle, however narrow the window.
    camera->SetMinHorizontalFieldOfView(0.0f);
    EXPECT_FLOAT_EQ(camera->EffectiveFieldOfView(), 42.0f);
    EXPECT_GT(camera->WorldToViewportPoint(edge).x, 1.5f);
}

}  // namespace

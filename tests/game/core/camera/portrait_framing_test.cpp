// Where the top-down camera sits for screens of each shape: landscape keeps the authored height
// and depth; narrow screens show the minimum width across at the target and, moved back along the
// same line of sight, meet the floor with the top edge of the view no farther ahead than allowed.
#include <cmath>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "game/core/camera/top_down_camera.h"

namespace {

constexpr float kRad = engine::math::kDeg2Rad;

TEST(PortraitFramingTest, NarrowScreensKeepTheWidthAndPullBackToMeetTheFloorAhead) {
    TopDownCamera rig;
    rig.height = 14.5f;
    rig.depth = 8.5f;
    rig.yTargetOffset = 0.8f;
    rig.minViewWidth = 11.0f;
    rig.maxViewAhead = 15.0f;
    const float fov = 42.0f;
    const float distance = std::hypot(rig.height, rig.depth);
    const float pitch = std::atan2(rig.height, rig.depth);

    enum Kind { Authored, Reaches, Farthest };
    const struct {
        float aspect;
        Kind kind;
    } cases[] = {{16.0f / 9.0f, Authored}, {21.0f / 9.0f, Authored}, {1.0f, Authored},
                 {9.0f / 16.0f, Reaches},  {0.4f, Farthest}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aspect);
        const TopDownCamera::Framing f = rig.FramingFor(c.aspect, fov);
        const float d = glm::length(f.offset);
        const float vertical = engine::Camera::VerticalFieldOfViewFor(f.fieldOfView, f.minHorizontalFieldOfView, c.aspect);
        // Across the screen at the target: never narrower than the minimum width.
        const float across = 2.0f * d * std::tan(0.5f * vertical * kRad) * c.aspect;
        EXPECT_GE(across, rig.minViewWidth - 1e-3f);
        // The camera looks onto the floor at the authored angle.
        EXPECT_NEAR(std::atan2(f.offset.y, -f.offset.z), pitch, 1e-5f);
        if (c.kind == Authored) {
            EXPECT_NEAR(glm::distance(f.offset, glm::vec3(0.0f, rig.height, -rig.depth)), 0.0f, 1e-5f);
            EXPECT_EQ(f.fieldOfView, fov);
            continue;
        }
        EXPECT_NEAR(across, rig.minViewWidth, 1e-2f);
        const float edge = pitch - 0.5f * vertical * kRad;
        ASSERT_GT(edge, 0.0f);
        const float ahead = (rig.yTargetOffset + f.offset.y) / std::tan(edge) + f.offset.z;
        if (c.kind == Reaches) {
            EXPECT_GT(d, distance);
            EXPECT_NEAR(ahead, rig.maxViewAhead, 0.05f);
        } else {
            EXPECT_NEAR(d, TopDownCamera::kMaxPullBack * distance, 1e-3f);
            EXPECT_GT(ahead, rig.maxViewAhead);
        }
    }

    // Both limits off: the authored place and angle on every screen, and no minimum angle.
    rig.minViewWidth = 0.0f;
    rig.maxViewAhead = 0.0f;
    const TopDownCamera::Framing off = rig.FramingFor(9.0f / 16.0f, fov);
    EXPECT_EQ(off.minHorizontalFieldOfView, 0.0f);
    EXPECT_EQ(off.fieldOfView, fov);
    EXPECT_NEAR(glm::distance(off.offset, glm::vec3(0.0f, rig.height, -rig.depth)), 0.0f, 1e-5f);
}

}  // namespace

// TouchRig layout: corner-anchored spots keep their place and size in landscape and in portrait.
#include "engine/input/touch_rig.h"

#include <gtest/gtest.h>

namespace {

TEST(TouchRigLayoutTest, OffsetsAndRadiiFollowTheShorterSide) {
    engine::TouchRigLayout layout;
    layout.buttons = {{"Fire1", {1.0f, 0.0f}, {-0.2f, 0.2f}, 0.1f, "A"}, {"Fire2", {0.5f, 1.0f}, {0.0f, 0.0f}, 0.05f, ""}};
    layout.joystickRest = {0.0f, 0.0f};
    layout.joystickRestOffset = {0.2f, 0.2f};
    engine::TouchRig rig;
    rig.SetLayout(&layout);

    const struct {
        glm::vec2 screen, fire1, fire2, rest;
        float fire1Radius, travel;
    } cases[] = {
        {{1280, 720}, {1136, 144}, {640, 720}, {144, 144}, 72, 79.2f},
        {{720, 1280}, {576, 144}, {360, 1280}, {144, 144}, 72, 79.2f},
        {{1000, 1000}, {800, 200}, {500, 1000}, {200, 200}, 100, 110},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y);
        rig.SetScreenSize(c.screen);
        EXPECT_EQ(rig.ButtonCenterPixels(0), c.fire1);
        EXPECT_EQ(rig.ButtonCenterPixels(1), c.fire2);
        EXPECT_EQ(rig.JoystickRestPixels(), c.rest);
        EXPECT_FLOAT_EQ(rig.ButtonRadiusPixels(0), c.fire1Radius);
        EXPECT_FLOAT_EQ(rig.JoystickRadiusPixels(), c.travel);

        // A press at the drawn place takes the button; one just outside its circle does not.
        EXPECT_FALSE(rig.PointerDown(1, c.fire1 + glm::vec2(c.fire1Radius + 1.0f, 0.0f)));
        EXPECT_TRUE(rig.PointerDown(2, c.fire1 + glm::vec2(0.0f, c.fire1Radius - 1.0f)));
        EXPECT_TRUE(rig.ButtonHeld(0));
        rig.ReleaseAll();
    }
}

}  // namespace

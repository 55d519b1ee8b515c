// Pointer positions on high-density screens: the mouse reports window points, the interface
// works in the drawable's pixels.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/input.h"

namespace {

// SDL keeps motion and button coordinates in separate union members, so the event type decides
// which pair is written. A type other than motion is filled in as a left button event.
SDL_Event MouseAt(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

// Finger coordinates are fractions of the window from 0 to 1 with y running down, as SDL reports
// them, so (0.5, 0.5) is the middle at any size. The ids are fixed, which makes repeated calls
// describe the same finger.
SDL_Event FingerAt(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event WindowResized(int w, int h) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = w;
    e.window.data2 = h;
    return e;
}

TEST(PixelDensityTest, MouseAndTouchPositionsLandOnTheDrawablesPixels) {
    struct Case {
        const char* name;
        glm::vec2 window;  // points
        glm::vec2 screen;  // pixels
        glm::ivec2 mouse;  // window points, from the top-left
        glm::vec2 pixel;   // expected, from the bottom-left
    };
    const Case cases[] = {
        {"1280 x 720 at density 1, middle", {1280, 720}, {1280, 720}, {640, 360}, {640, 360}},
        {"1280 x 720 at density 2, middle", {1280, 720}, {2560, 1440}, {640, 360}, {1280, 720}},
        {"1280 x 720 at density 2, top-left", {1280, 720}, {2560, 1440}, {0, 0}, {0, 1440}},
        {"1280 x 720 at density 2, bottom-right", {1280, 720}, {2560, 1440}, {1280, 720}, {2560, 0}},
        {"1280 x 720 at density 2, near the top-left", {1280, 720}, {2560, 1440}, {100, 50}, {200, 1340}},
        {"portrait 360 x 640 at density 3", {360, 640}, {1080, 1920}, {350, 10}, {1050, 1890}},
        {"portrait 360 x 640 at density 2", {360, 640}, {720, 1280}, {90, 480}, {180, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Input for each case keeps the button and finger left down here from carrying
        // over into the next one.
        engine::Input input;
        input.SetScreenSize(c.screen);
        input.SetWindowSize(c.window);
        // Density is taken per axis: 2560 x 1440 pixels over 1280 x 720 points gives (2, 2).
        EXPECT_EQ(input.PixelDensity(), c.screen / c.window);
        input.HandleEvent(MouseAt(SDL_MOUSEMOTION, c.mouse.x, c.mouse.y));
        input.BeginFrame(1.0f / 60.0f);
        // Scaling comes with a flip of y: at density 2, (100, 50) gives x = 100 * 2 = 200 and y =
        // 1440 - 50 * 2 = 1340.
        EXPECT_EQ(input.Mouse().position, c.pixel) << "moved";
        input.HandleEvent(MouseAt(SDL_MOUSEBUTTONDOWN, c.mouse.x, c.mouse.y));
        input.BeginFrame(1.0f / 60.0f);
        EXPECT_TRUE(input.Mouse().pressed);
        EXPECT_EQ(input.Mouse().position, c.pixel) << "pressed";

        // Touches report fractions of the window: the same place.
        const glm::vec2 fraction = glm::vec2(c.mouse) / c.window;
        input.HandleEvent(FingerAt(SDL_FINGERDOWN, fraction.x, fraction.y));
        input.BeginFrame(1.0f / 60.0f);
        const engine::PointerState& touch = input.Pointers()[1];
        ASSERT_TRUE(touch.present);
        // The division can round, as in 350 / 360, so touches get a tolerance where the mouse
        // positions are compared exactly.
        EXPECT_NEAR(touch.position.x, c.pixel.x, 1e-3f);
        EXPECT_NEAR(touch.position.y, c.pixel.y, 1e-3f);
    }
}

TEST(PixelDensityTest, WindowResizesSetTheWindowsPointsAndLeaveTheDrawablesPixelsAlone) {
    engine::Input input;
    // Nobody said what the drawable is: window events size the screen as well (density 1).
    input.HandleEvent(WindowResized(1000, 500));
    EXPECT_EQ(input.ScreenSize(), glm::vec2(1000, 500));
    EXPECT_EQ(input.PixelDensity(), glm::vec2(1.0f));

    // The renderer's drawable is 2000 x 1000: the window's events now only change its points.
    input.SetScreenSize({2000, 1000});
    // The same event that set the screen to 1000 x 500 above must now leave it at 2000 x 1000,
    // which makes the density 2.
    input.HandleEvent(WindowResized(1000, 500));
    EXPECT_EQ(input.ScreenSize(), glm::vec2(2000, 1000));
    EXPECT_EQ(input.PixelDensity(), glm::vec2(2.0f));
    input.HandleEvent(MouseAt(SDL_MOUSEMOTION, 250, 125));
    input.BeginFrame(1.0f / 60.0f);
    // x = 250 * 2 = 500, and y = 1000 - 125 * 2 = 750 from the bottom.
    EXPECT_EQ(input.Mouse().position, glm::vec2(500, 750));
}

}  // namespace

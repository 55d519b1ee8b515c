#include "engine/render/windowed_driver.h"

#include <SDL.h>

#include <chrono>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/render/window.h"
#include "tests/engine/render/gl_test_context.h"

namespace {

class WindowedDriverTest : public GlSceneTest {
protected:
    void PushWindowEvent(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        e.window.windowID = SDL_GetWindowID(TestGlWindow()->Handle());
        SDL_PushEvent(&e);
    }
};

TEST_F(WindowedDriverTest, RunsTheEngineLoopAndQuitsCleanlyWhenTheWindowCloses) {
    engine::Window& window = *TestGlWindow();
    engine::Time::SetTargetFrameRate(0);
    {
        engine::WindowedDriver driver(Engine(), window, *renderer);
        EXPECT_EQ(driver.Run(3), 3);
        EXPECT_EQ(engine::Time::FrameCount(), 3);
        EXPECT_EQ(renderer->FramesRendered(), 3) << "the renderer draws in every frame";

        // Focus changes are reported, and nothing stops.
        std::vector<bool> focus;
        driver.OnFocusChanged().Subscribe([&](bool f) { focus.push_back(f); });
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        EXPECT_TRUE(driver.RunFrame());
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        EXPECT_TRUE(driver.RunFrame());
        EXPECT_EQ(focus, (std::vector<bool>{false, true}));
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

        PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
        EXPECT_EQ(driver.Run(100), 1) << "the frame that saw the close request is the last";
        EXPECT_TRUE(Engine().QuitRequested());
    }
    window.ClearCloseRequest();
    EXPECT_EQ(renderer->FramesRendered(), 6);
}

TEST_F(WindowedDriverTest, CapsTheFrameRateAndPassesRealFrameTimes) {
    engine::Window& window = *TestGlWindow();
    engine::Time::SetTargetFrameRate(50);
    engine::WindowedDriver driver(Engine(), window, *renderer);
    // Deadlines advance by whole periods, so one frame that oversleeps makes the next one shorter:
    // the cap shows in the cadence over several frames, not in every single frame. Only the lower
    // bound is checked (a busy machine may run slower).
    const auto start = std::chrono::steady_clock::now();
    driver.Run(6);
    const float seconds = std::chrono::duration<float>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(seconds, 5 * 0.02f - 0.002f);
    EXPECT_GT(driver.LastFrameSeconds(), 0.0f);
    // The engine ran on the real frame time (which the clock may cap, never lengthen).
    EXPECT_GT(engine::Time::UnscaledDelta(), 0.0f);
    EXPECT_LE(engine::Time::UnscaledDelta(), driver.LastFrameSeconds() + 1e-6f);
}

}  // namespace

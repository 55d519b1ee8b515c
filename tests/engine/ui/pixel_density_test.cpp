// A pointer reaches the widget under it on a portrait high-density screen with a scaled canvas.
#include <gtest/gtest.h>

#include <SDL.h>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/scene_fixture.h"

namespace {

class PixelDensityUiTest : public SceneFixture {};

TEST_F(PixelDensityUiTest, APointerHitsTheCornerWidgetOfAPortraitHighDensityScreen) {
    struct Case {
        const char* name;
        glm::vec2 window;  // points
        float density;
    };
    const Case cases[] = {{"portrait phone, density 3", {360, 640}, 3.0f},
                          {"portrait window, density 2", {720, 1280}, 2.0f},
                          {"landscape window, density 2", {1280, 720}, 2.0f},
                          {"landscape window, density 1", {1280, 720}, 1.0f}};
    engine::Input input;
    input.AttachTo(Engine());
    Create("EventSystem")->AddComponent<engine::EventSystem>();
    engine::GameObject* root = Create("Canvas");
    root->AddComponent<engine::RectTransform>();
    auto* canvas = root->AddComponent<engine::Canvas>();  // scaled with the screen, 1920 x 1080, match 0.5
    root->AddComponent<engine::CanvasRaycaster>();
    // A 120-unit square in the top-right corner, 20 units in from both edges.
    engine::GameObject* corner = Create("Pause Button", root);
    auto* rect = corner->AddComponent<engine::RectTransform>();
    rect->Set({1, 1}, {1, 1}, {-20, -20}, {120, 120});
    rect->SetPivot({1, 1});
    corner->AddComponent<engine::Image>();

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec2 pixels = c.window * c.density;
        engine::Canvas::SetScreenSize(pixels);  // the renderer's drawable
        input.SetScreenSize(pixels);
        input.SetWindowSize(c.window);
        // The middle of the square, in window points from the top-left, as the platform reports it.
        const float scale = canvas->ScaleFactorFor(pixels) / c.density;  // points per canvas unit
        const glm::vec2 point(c.window.x - 80.0f * scale, 80.0f * scale);
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Sint32>(point.x);
        e.motion.y = static_cast<Sint32>(point.y);
        input.HandleEvent(e);
        RunFrames(1);
        const glm::vec2 at = input.Mouse().position;
        EXPECT_EQ(engine::EventSystem::Current()->Raycast(at), corner) << at.x << ", " << at.y;
        const glm::vec2 units = canvas->ScreenToCanvas(at);
        const glm::vec2 size = pixels / canvas->ScaleFactorFor(pixels);
        const float onePoint = c.density / canvas->ScaleFactorFor(pixels);  // the platform's whole points
        EXPECT_NEAR(units.x, size.x - 80.0f, onePoint) << "in canvas units";
        EXPECT_NEAR(units.y, size.y - 80.0f, onePoint);
    }
    engine::Canvas::SetScreenSize({0.0f, 0.0f});
}

}  // namespace

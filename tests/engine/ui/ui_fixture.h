#pragma once
// UiFixture: a scene with an Input (800 × 600 screen), an EventSystem and helpers to build
// widgets at exact screen rectangles and to drive the mouse through SDL events.
//
// Widget(parent, x, y, w, h) anchors at the parent's bottom-left with a bottom-left pivot, so
// under the fixture's canvas (constant scale 1) the widget covers exactly (x, y, w, h) pixels.
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/scene_fixture.h"

class UiFixture : public SceneFixture {
protected:
    static constexpr float kWidth = 800.0f, kHeight = 600.0f;

    UiFixture() {
        engine::Canvas::SetScreenSize({kWidth, kHeight});
        _input.SetScreenSize({kWidth, kHeight});
        _input.AttachTo(Engine());
        Create("EventSystem")->AddComponent<engine::EventSystem>();
        _canvas = MakeCanvas("Canvas");
    }
    ~UiFixture() override { engine::Canvas::SetScreenSize({0.0f, 0.0f}); }

    // A root canvas at constant scale 1 with its input receiver.
    engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        engine::GameObject* go = Create(name);
        go->AddComponent<engine::RectTransform>();
        auto* canvas = go->AddComponent<engine::Canvas>();
        canvas->SetScaleMode(engine::CanvasScaleMode::ConstantPixelSize);
        canvas->SetSortingOrder(sortingOrder);
        go->AddComponent<engine::CanvasRaycaster>();
        return go;
    }

    engine::GameObject* Widget(engine::GameObject* parent, float x, float y, float w, float h,
                               const std::string& name = "Widget") {
        engine::GameObject* go = Create(name, parent);
        auto* rect = go->AddComponent<engine::RectTransform>();
        rect->Set({0.0f, 0.0f}, {0.0f, 0.0f}, {x, y}, {w, h});
        rect->SetPivot({0.0f, 0.0f});
        return go;
    }
    // A widget with an Image (a raycast target).
    engine::GameObject* Panel(engine::GameObject* parent, float x, float y, float w, float h,
                              const std::string& name = "Panel") {
        engine::GameObject* go = Widget(parent, x, y, w, h, name);
        go->AddComponent<engine::Image>();
        return go;
    }

    // ---- the mouse, through the Input's SDL path (y up, as the canvas) ----
    void MouseEvent(Uint32 type, float x, float y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<Sint32>(x);
            e.motion.y = static_cast<Sint32>(kHeight - y);
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = static_cast<Sint32>(x);
            e.button.y = static_cast<Sint32>(kHeight - y);
        }
        _input.HandleEvent(e);
    }
    void MoveTo(float x, float y) {
        MouseEvent(SDL_MOUSEMOTION, x, y);
        RunFrames(1);
    }
    void Down(float x, float y) {
        MouseEvent(SDL_MOUSEMOTION, x, y);
        MouseEvent(SDL_MOUSEBUTTONDOWN, x, y);
        RunFrames(1);
    }
    void Up(float x, float y) {
        MouseEvent(SDL_MOUSEMOTION, x, y);
        MouseEvent(SDL_MOUSEBUTTONUP, x, y);
        RunFrames(1);
    }
    void Click(float x, float y) {
        Down(x, y);
        Up(x, y);
    }

    engine::Input _input;
    engine::GameObject* _canvas = nullptr;
};

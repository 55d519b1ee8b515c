#pragma once
// Canvas: the root of an interface drawn over the screen (a screen-space overlay).
//
//  - Scale (times the player's InterfaceScale): ConstantPixelSize multiplies every unit by scaleFactor; ScaleWithScreenSize scales the
//    canvas so that `referenceResolution` fits the screen, blending between matching the width
//    (matchWidthOrHeight 0) and the height (1) in log space. The canvas's rectangle always covers
//    the screen, so anchors at (1, 1) are the top-right corner on every screen.
//  - Order: canvases draw by sortingOrder (higher on top; ties in the order they were enabled);
//    inside a canvas, in hierarchy order (children over their parent, later siblings over
//    earlier ones). Pointer raycasts go the other way: the top-most target wins.
//  - A canvas inside another is laid out and drawn as part of it; disabling it hides its subtree,
//    and a CanvasRaycaster of its own switches its input on or off (canvas_raycaster.h).
//  - A WorldFollower that is hidden (its world point is behind the camera) hides its subtree.
//  - A root canvas should be a root object (its Transform is set to cover the screen). The canvas
//    and every object below it need a RectTransform; an object without one is a zero-size point.
//
// Every frame Canvas::UpdateAll() lays out each enabled root canvas from the top (layout groups
// and fitters first, then each RectTransform inside its parent's rectangle) and collects what it
// draws and which widgets take input. The event system calls it before handling input, the
// overlay drawer before drawing; calling it again is cheap and sees changes made in between.
// World positions of the objects below are screen pixels (origin bottom-left, y up).
//
//     {"type": "Canvas", "scaleMode": "ScaleWithScreenSize", "referenceResolution": [1920, 1080],
//      "matchWidthOrHeight": 0.5, "sortingOrder": 10}
#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Graphic;
class Selectable;
class Transform;

enum class CanvasScaleMode { ConstantPixelSize, ScaleWithScreenSize };

inline std::span<const char* const> EnumNames(CanvasScaleMode*) {
    static constexpr const char* names[] = {"ConstantPixelSize", "ScaleWithScreenSize"};
    return names;
}

// One graphic to draw, as collected by the last layout.
struct CanvasItem {
    Graphic* graphic = nullptr;
    float alpha = 1.0f;      // product of the CanvasGroup alphas above
    bool raycast = false;    // pointer raycasts can hit it
    bool clipped = false;    // inside a RectMask
    UiRect clip;             // the mask's screen rectangle [Units: px]
};

class Canvas final : public Component {
    QUILLO_COMPONENT(Canvas)
public:
    Canvas() = default;
    void Fields(Binder& b) override;

    int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }
    CanvasScaleMode ScaleMode() const { return _scaleMode; }
    void SetScaleMode(CanvasScaleMode mode) { _scaleMode = mode; }
    // [Limit: > 0]
    float ConstantScaleFactor() const { return _scaleFactor; }
    void SetConstantScaleFactor(float factor);
    // [Units: px] [Limit: > 0]
    glm::vec2 ReferenceResolution() const { return _referenceResolution; }
    void SetReferenceResolution(glm::vec2 resolution);
    // [Limit: 0..1]
    float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match);

    // Pixels per canvas unit for a screen of `screen` pixels.
    float ScaleFactorFor(glm::vec2 screen) const;
    // Pixels per canvas unit at the last layout.
    float ScaleFactor() const { return _currentScale; }
    // A screen point (pixels from the bottom-left: a pointer's position, at any pixel density)
    // in this canvas's units from its bottom-left corner, at the current screen size.
    glm::vec2 ScreenToCanvas(glm::vec2 screen) const { return screen / ScaleFactorFor(ScreenSize()); }
    // True when no Canvas is above this one.
    bool IsRootCanvas() const;

    // What the last layout collected (root canvases only): graphics in drawing order, and the
    // widgets that take focus (active, interactable, navigable, with input on) in hierarchy order.
    const std::vector<CanvasItem>& Items() const { return _items; }
    const std::vector<Selectable*>& Selectables() const { return _selectables; }

    // ---- every canvas ----
    // The screen the canvases cover: the value set here, else the current renderer's size, else
    // the current Input's screen size, else 1280 × 720. [Units: px]
    static glm::vec2 ScreenSize();
    // Fixes the screen size (tests, tools); (0, 0) goes back to the sources above.
    static void SetScreenSize(glm::vec2 size);
    // The player's interface scale, multiplying every canvas's scale factor (1: as laid out;
    // 2: everything twice as large, laid out in half as many units). [Limit: > 0]
    static void SetInterfaceScale(float scale);
    static float InterfaceScale();
    // Lays out and collects every enabled root canvas (see above).
    static void UpdateAll();
    // The enabled root canvases of the last UpdateAll, bottom first. Valid until objects change.
    static const std::vector<Canvas*>& Roots();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    struct VisitState;
    void Rebuild(glm::vec2 screen);
    void Visit(Transform* node, glm::vec2 parentMin, glm::vec2 parentMax, VisitState state, bool root);

    int _sortingOrder = 0;
    CanvasScaleMode _scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    float _scaleFactor = 1.0f;
    glm::vec2 _referenceResolution{1920.0f, 1080.0f};
    float _match = 0.5f;

    float _currentScale = 1.0f;
    glm::vec2 _screen{0.0f};
    std::vector<CanvasItem> _items;
    std::vector<Selectable*> _selectables;
};

}  // namespace engine

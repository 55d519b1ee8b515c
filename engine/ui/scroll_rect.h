#pragma once
// ScrollRect: a scroll view. `content` (a RectTransform, usually a child of `viewport` and often
// sized by a ContentSizeFitter) moves inside `viewport` (which should carry a RectMask) when the
// pointer drags anywhere over the view or the mouse wheel turns over it, on the enabled axes.
// The content is clamped so that it always covers the viewport; content smaller than the
// viewport sticks to its top-left corner. Focus navigation into the content scrolls the selected
// widget into view (ScrollIntoView).
//
//     {"type": "ScrollRect", "content": "#Viewport/Content", "viewport": "#Viewport",
//      "horizontal": false, "vertical": true, "scrollSensitivity": 40}
#include <glm/vec2.hpp>

#include "engine/core/object_ref.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class ScrollRect final : public Component,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler,
                         public IScrollHandler {
    QUILLO_COMPONENT(ScrollRect)
public:
    ScrollRect() = default;
    void Fields(Binder& b) override;

    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* content) { _content.Set(content); }
    // The authored viewport, else this object's own RectTransform.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { _viewport.Set(viewport); }
    bool Horizontal() const { return _horizontal; }
    bool Vertical() const { return _vertical; }
    void SetAxes(bool horizontal, bool vertical) { _horizontal = horizontal, _vertical = vertical; }
    // Content units moved per wheel step. [Units: canvas units]
    float ScrollSensitivity() const { return _scrollSensitivity; }
    void SetScrollSensitivity(float s) { _scrollSensitivity = s; }

    // 0 = scrolled to the bottom, 1 = to the top (1 when the content fits).
    float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float t);
    // 0 = scrolled to the left, 1 = to the right (0 when the content fits).
    float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float t);

    // Scrolls the least distance that brings `target` (inside the content) fully into the viewport.
    void ScrollIntoView(const RectTransform& target);
    // Moves the content back inside its limits (the canvas calls it at each layout).
    void Clamp();

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

private:
    // Content and viewport bounds in the viewport's space.
    bool Bounds(UiRect& content, UiRect& view) const;
    float NormalizedPosition(int axis, float fallback) const;
    void SetNormalizedPosition(int axis, float t);
    // Moves the content by `delta` in the viewport's space (enabled axes only), then clamps.
    void MoveBy(glm::vec2 delta);
    // The shift that keeps `content` covering `view` (the clamp).
    glm::vec2 ClampShift(const UiRect& content, const UiRect& view) const;

    ObjectRef<RectTransform> _content;
    ObjectRef<RectTransform> _viewport;
    bool _horizontal = false;
    bool _vertical = true;
    float _scrollSensitivity = 40.0f;

    bool _dragging = false;
    glm::vec2 _dragStartPointer{0.0f};  // in the viewport's space
    glm::vec2 _dragStartContent{0.0f};  // content's anchoredPosition
};

}  // namespace engine

#include "engine/ui/scroll_rect.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

namespace {

// Bounds of `rect`'s corners in `space`'s local coordinates.
UiRect BoundsIn(const RectTransform& rect, const Transform& space) {
    std::array<glm::vec3, 4> corners;
    rect.GetWorldCorners(corners);
    glm::vec2 lo(INFINITY), hi(-INFINITY);
    for (const auto& c : corners) {
        const glm::vec2 p(space.InverseTransformPoint(c));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return {lo, hi - lo};
}

}  // namespace

void ScrollRect::Fields(Binder& b) {
    b("content", _content);
    b("viewport", _viewport);
    b("horizontal", _horizontal);
    b("vertical", _vertical);
    b("scrollSensitivity", _scrollSensitivity);
}

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = _viewport.Get()) return v;
    return gameObject() ? gameObject()->GetComponent<RectTransform>() : nullptr;
}

bool ScrollRect::Bounds(UiRect& content, UiRect& view) const {
    const RectTransform* c = Content();
    const RectTransform* v = Viewport();
    if (!c || !v) return false;
    view = v->Rect();
    content = BoundsIn(*c, *v->transform());
    return true;
}

glm::vec2 ScrollRect::ClampShift(const UiRect& content, const UiRect& view) const {
    glm::vec2 shift(0.0f);
    // x: content wider than the view covers it; narrower content sticks to the left edge.
    if (content.size.x > view.size.x) {
        if (content.min.x > view.min.x) shift.x = view.min.x - content.min.x;
        else if (content.Max().x < view.Max().x) shift.x = view.Max().x - content.Max().x;
    } else {
        shift.x = view.min.x - content.min.x;
    }
    // y: the same, with the top edge.
    if (content.size.y > view.size.y) {
        if (content.Max().y < view.Max().y) shift.y = view.Max().y - content.Max().y;
        else if (content.min.y > view.min.y) shift.y = view.min.y - content.min.y;
    } else {
        shift.y = view.Max().y - content.Max().y;
    }
    // Axes that do not scroll are left as laid out.
    if (!_horizontal) shift.x = 0.0f;
    if (!_vertical) shift.y = 0.0f;
    return shift;
}

void ScrollRect::MoveBy(glm::vec2 delta) {
    RectTransform* c = Content();
    const RectTransform* v = Viewport();
    if (!c || !v) return;
    if (!_horizontal) delta.x = 0.0f;
    if (!_vertical) delta.y = 0.0f;
    UiRect content, view;
    Bounds(content, view);
    content.min += delta;
    delta += ClampShift(content, view);
    if (delta == glm::vec2(0.0f)) return;
    // The shift is in the viewport's space; the content moves in its parent's.
    const glm::vec3 world = v->transform()->TransformVector({delta.x, delta.y, 0.0f});
    const Transform* parent = c->transform()->Parent();
    const glm::vec3 local = parent ? parent->InverseTransformVector(world) : world;
    c->SetAnchoredPosition(c->AnchoredPosition() + glm::vec2(local));
}

void ScrollRect::Clamp() { MoveBy(glm::vec2(0.0f)); }

// Both axes share one rule: 0 = content's start at the view's start, 1 = its end at the view's end.
// `axis` is 0 (x) or 1 (y); `fallback` is the answer when the content fits in the view.
float ScrollRect::NormalizedPosition(int axis, float fallback) const {
    UiRect content, view;
    if (!Bounds(content, view) || content.size[axis] <= view.size[axis]) return fallback;
    return std::clamp((view.min[axis] - content.min[axis]) / (content.size[axis] - view.size[axis]), 0.0f, 1.0f);
}

void ScrollRect::SetNormalizedPosition(int axis, float t) {
    UiRect content, view;
    if (std::isnan(t) || !Bounds(content, view) || content.size[axis] <= view.size[axis]) return;
    const float wantedMin = view.min[axis] - std::clamp(t, 0.0f, 1.0f) * (content.size[axis] - view.size[axis]);
    // Move along this axis even when the user may not drag along it.
    bool& allowed = axis == 0 ? _horizontal : _vertical;
    const bool was = allowed;
    allowed = true;
    glm::vec2 delta(0.0f);
    delta[axis] = wantedMin - content.min[axis];
    MoveBy(delta);
    allowed = was;
}

float ScrollRect::VerticalNormalizedPosition() const { return NormalizedPosition(1, 1.0f); }
void ScrollRect::SetVerticalNormalizedPosition(float t) { SetNormalizedPosition(1, t); }
float ScrollRect::HorizontalNormalizedPosition() const { return NormalizedPosition(0, 0.0f); }
void ScrollRect::SetHorizontalNormalizedPosition(float t) { SetNormalizedPosition(0, t); }

void ScrollRect::ScrollIntoView(const RectTransform& target) {
    const RectTransform* v = Viewport();
    if (!v || !Content() || !target.transform()->IsChildOf(Content()->transform())) return;
    const UiRect view = v->Rect();
    const UiRect t = BoundsIn(target, *v->transform());
    glm::vec2 delta(0.0f);
    if (t.Max().y > view.Max().y) delta.y = view.Max().y - t.Max().y;
    else if (t.min.y < view.min.y) delta.y = view.min.y - t.min.y;
    if (t.min.x < view.min.x) delta.x = view.min.x - t.min.x;
    else if (t.Max().x > view.Max().x) delta.x = view.Max().x - t.Max().x;
    MoveBy(delta);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    const RectTransform* v = Viewport();
    RectTransform* c = Content();
    if (!v || !c || !IsActiveAndEnabled()) return;
    _dragging = true;
    // From the press, so that the content stays under the finger (the threshold is not lost).
    _dragStartPointer =
        glm::vec2(v->transform()->InverseTransformPoint({data.pressPosition.x, data.pressPosition.y, 0.0f}));
    _dragStartContent = c->AnchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& data) {
    const RectTransform* v = Viewport();
    RectTransform* c = Content();
    if (!_dragging || !v || !c) return;
    const glm::vec2 pointer(v->transform()->InverseTransformPoint({data.position.x, data.position.y, 0.0f}));
    // Back to where the drag started, then by the whole drag (so clamping never accumulates).
    glm::vec2 target = _dragStartContent;
    const glm::vec2 delta = pointer - _dragStartPointer;
    const Transform* parent = c->transform()->Parent();
    const glm::vec3 world = v->transform()->TransformVector({delta.x, delta.y, 0.0f});
    const glm::vec2 local(parent ? parent->InverseTransformVector(world) : world);
    if (_horizontal) target.x += local.x;
    if (_vertical) target.y += local.y;
    c->SetAnchoredPosition(target);
    Clamp();
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!IsActiveAndEnabled()) return;
    glm::vec2 d = data.scrollDelta;
    // Wheel away from the user shows what is above: the content moves down.
    glm::vec2 delta(-d.x, -d.y);
    if (_vertical && !_horizontal && d.y == 0.0f) delta.y = -d.x;  // a sideways wheel on a column
    MoveBy(delta * _scrollSensitivity);
}

}  // namespace engine

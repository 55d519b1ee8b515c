/*
 * Keeps two descriptions of one placement in step: the anchored values here and the local position
 * in the Transform. The setters first call Adopt, which turns an outside move of the Transform
 * into a new _anchoredPosition, then change their values and call Reposition, which writes the
 * pivot's position back. Without the first step, Reposition would overwrite that move with the old
 * position. Both steps measure against the parent rectangle stored by the last layout, which Apply
 * and ApplyAsCanvasRoot supply.
 */
#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

RectTransform::RectTransform() = default;

void RectTransform::Fields(Binder& b) {
    b("anchorMin", _anchorMin);
    b("anchorMax", _anchorMax);
    b("pivot", _pivot);
    b("anchoredPosition", _anchoredPosition);
    b("sizeDelta", _sizeDelta);
}

// The pivot's point inside the anchor region, in the parent's space. On one axis, a parent from
// -200 to 200 with anchors 0.25 and 0.75 gives a region from -100 to 100; pivot 0 picks -100,
// pivot 0.5 picks 0.
glm::vec2 RectTransform::AnchorReference() const {
    const glm::vec2 span = _parentMax - _parentMin;
    const glm::vec2 aMin = _parentMin + _anchorMin * span;
    const glm::vec2 aMax = _parentMin + _anchorMax * span;
    return aMin + (aMax - aMin) * _pivot;
}

void RectTransform::Adopt() const {
    const Transform* t = transform();
    // Before the first layout there is no parent rectangle to measure against, so the authored
    // _anchoredPosition must stand. An equal version means that nothing moved the Transform since
    // the last sync.
    if (!_placed || !t || t->Version() == _syncedVersion) return;
    Transform* parent = t->Parent();
    if (Handle<Transform>(parent) != _syncedParent) {
        // Re-parented since the last layout: the anchors now refer to the new parent's rectangle.
        const RectTransform* p = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
        // A parent without a RectTransform counts as an empty rectangle at its origin, which puts
        // the anchor reference at zero.
        const UiRect r = p ? p->Rect() : UiRect{};
        _parentMin = r.min;
        _parentMax = r.Max();
        _syncedParent = parent;
    }
    const glm::vec3 local = t->LocalPosition();
    // The inverse of the sum in Reposition.
    _anchoredPosition = glm::vec2(local.x, local.y) - AnchorReference();
    _syncedVersion = t->Version();
}

void RectTransform::Reposition() {
    Transform* t = transform();
    if (!t) return;
    const glm::vec2 p = AnchorReference() + _anchoredPosition;
    const glm::vec3 local = t->LocalPosition();
    // Writes only on a real difference, so a layout that changes nothing leaves the Transform
    // alone; z is kept.
    if (local.x != p.x || local.y != p.y) t->SetLocalPosition(glm::vec3(p, local.z));
    // Read after the write, or the next Adopt would take this object's own move for an outside
    // one.
    _syncedVersion = t->Version();
    _syncedParent = t->Parent();
}

glm::vec2 RectTransform::AnchoredPosition() const {
    Adopt();
    return _anchoredPosition;
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    Adopt();
    _anchorMin = v;
    Reposition();
}

void RectTransform::SetAnchorMax(glm::vec2 v) {
    Adopt();
    _anchorMax = v;
    Reposition();
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    Adopt();
    _anchorMin = min;
    _anchorMax = max;
    Reposition();
}

void RectTransform::SetPivot(glm::vec2 v) {
    Adopt();
    _pivot = v;
    Reposition();
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    Adopt();
    _anchoredPosition = v;
    Reposition();
}

void RectTransform::SetSizeDelta(glm::vec2 v) {
    Adopt();
    _sizeDelta = v;
    Reposition();
}

void RectTransform::Set(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 anchoredPosition, glm::vec2 sizeDelta) {
    Adopt();
    _anchorMin = anchorMin;
    _anchorMax = anchorMax;
    _anchoredPosition = anchoredPosition;
    _sizeDelta = sizeDelta;
    Reposition();
}

glm::vec2 RectTransform::OffsetMin() const { return AnchoredPosition() - _sizeDelta * _pivot; }

glm::vec2 RectTransform::OffsetMax() const { return AnchoredPosition() + _sizeDelta * (glm::vec2(1.0f) - _pivot); }

void RectTransform::SetOffsetMin(glm::vec2 v) {
    Adopt();
    // How far the bottom-left corner has to travel. With size 100, pivot 0.5 and position 0 that
    // corner is at -50; v = -30 gives offset 20, size 80 and position 10, so the opposite corner
    // stays at 10 + 40 = 50.
    const glm::vec2 offset = v - (_anchoredPosition - _sizeDelta * _pivot);
    _sizeDelta -= offset;
    _anchoredPosition += offset * (glm::vec2(1.0f) - _pivot);
    Reposition();
}

void RectTransform::SetOffsetMax(glm::vec2 v) {
    Adopt();
    const glm::vec2 offset = v - (_anchoredPosition + _sizeDelta * (glm::vec2(1.0f) - _pivot));
    _sizeDelta += offset;
    // The mirror case: the bottom-left corner stays, so the pivot point moves by only its own
    // fraction of the offset.
    _anchoredPosition += offset * _pivot;
    Reposition();
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    Adopt();
    const int a = static_cast<int>(axis);
    const float span = (_parentMax[a] - _parentMin[a]) * (_anchorMax[a] - _anchorMin[a]);
    // In a parent 400 wide with anchors 0 and 1, a size of 300 stores -100, and Rect adds the 400
    // back.
    _sizeDelta[a] = size - span;
    Reposition();
}

UiRect RectTransform::Rect() const {
    const glm::vec2 size = (_parentMax - _parentMin) * (_anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot * size, size};
}

void RectTransform::GetWorldCorners(std::array<glm::vec3, 4>& corners) const {
    const UiRect r = Rect();
    const glm::vec2 a = r.min, b = r.Max();
    const Transform* t = transform();
    corners[0] = t->TransformPoint({a.x, a.y, 0.0f});
    corners[1] = t->TransformPoint({a.x, b.y, 0.0f});
    corners[2] = t->TransformPoint({b.x, b.y, 0.0f});
    corners[3] = t->TransformPoint({b.x, a.y, 0.0f});
}

UiRect RectTransform::ScreenRect() const {
    std::array<glm::vec3, 4> c;
    GetWorldCorners(c);
    glm::vec2 lo(c[0]), hi(c[0]);
    for (const auto& p : c) {
        lo = glm::min(lo, glm::vec2(p));
        hi = glm::max(hi, glm::vec2(p));
    }
    return {lo, hi - lo};
}

bool RectTransform::ContainsScreenPoint(glm::vec2 p) const {
    const glm::vec3 local = transform()->InverseTransformPoint({p.x, p.y, 0.0f});
    return Rect().Contains(glm::vec2(local));
}

void RectTransform::Apply(glm::vec2 parentMin, glm::vec2 parentMax) {
    Adopt();  // against the rectangle the current values were placed in
    _parentMin = parentMin;
    _parentMax = parentMax;
    _placed = true;
    Reposition();
}

void RectTransform::ApplyAsCanvasRoot(glm::vec2 screen, float scale) {
    Transform* t = transform();
    const float s = scale > 0.0f ? scale : 1.0f;
    // An empty parent rectangle takes the anchors out of the sums: the size is _sizeDelta alone
    // and the anchor reference is zero. Adopt is not called, as the position is replaced anyway.
    _parentMin = _parentMax = glm::vec2(0.0f);
    // The size is in canvas units but the position in pixels: 1920 pixels at scale 2 give a width
    // of 960 and, with pivot 0.5, x = 960.
    _sizeDelta = screen / s;
    _anchoredPosition = _pivot * screen;  // the root's parent space is the screen itself
    const glm::vec3 scaleNow = t->LocalScale();
    if (scaleNow.x != s || scaleNow.y != s) t->SetLocalScale(glm::vec3(s, s, 1.0f));
    if (t->LocalRotation() != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) t->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    _placed = true;
    Reposition();
}

}  // namespace engine

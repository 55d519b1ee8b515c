/*
 * Turns calls, pointer positions and navigation steps into a bounded value and shows it through
 * the anchors of two rectangles. The setters of the value and its range end in Set, which clamps,
 * stores, redraws and then raises the event, so listeners find value and visuals already up to
 * date. Pointer input first becomes a fraction of the track, then a value. Loading bypasses Set,
 * and Awake does the first redraw.
 */
#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

void Slider::Fields(Binder& b) {
    Selectable::Fields(b);
    b("minValue", _minValue);
    b("maxValue", _maxValue);
    b("wholeNumbers", _wholeNumbers);
    b("value", _value);
    b("direction", _direction);
    b("fillRect", _fillRect);
    b("handleRect", _handleRect);
    // Comes last because the clamp needs the bounds and wholeNumbers read above; no event is
    // raised.
    if (b.Reading()) _value = Clamped(_value);
}

void Slider::Awake() { UpdateVisuals(); }

float Slider::Clamped(float v) const {
    // std::clamp requires lo <= hi, while minValue may be the larger bound.
    const float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
    v = std::clamp(v, lo, hi);
    if (_wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) return;
    v = Clamped(v);
    // An equal value still redraws, since a bound may have moved: value 5 in 0..10 sits at 0.5,
    // but at 0.25 once maxValue is 20.
    if (v == _value) {
        UpdateVisuals();
        return;
    }
    _value = v;
    UpdateVisuals();
    if (notify) _onValueChanged.Raise(_value);
}

void Slider::SetFillRect(RectTransform* fill) {
    _fillRect.Set(fill);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* handle) {
    _handleRect.Set(handle);
    UpdateVisuals();
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::SetMinValue(float v) {
    if (std::isnan(v)) return;
    _minValue = v;
    Set(_value, true);
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v)) return;
    _maxValue = v;
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool on) {
    _wholeNumbers = on;
    Set(_value, true);
}

float Slider::NormalizedValue() const {
    const float range = _maxValue - _minValue;
    if (range == 0.0f) return 0.0f;
    // Also holds for swapped bounds: min 10, max 0, value 8 gives -2 / -10 = 0.2.
    return std::clamp((_value - _minValue) / range, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float t) {
    if (std::isnan(t)) return;
    SetValue(_minValue + (_maxValue - _minValue) * std::clamp(t, 0.0f, 1.0f));
}

int Slider::Axis() const {
    return _direction == SliderDirection::LeftToRight || _direction == SliderDirection::RightToLeft ? 0 : 1;
}

bool Slider::Reversed() const {
    return _direction == SliderDirection::RightToLeft || _direction == SliderDirection::TopToBottom;
}

void Slider::UpdateVisuals() {
    const int a = Axis();
    float t = NormalizedValue();
    if (RectTransform* fill = _fillRect.Get()) {
        glm::vec2 lo(0.0f), hi(1.0f);
        // Reversed sliders grow from the far edge: t = 0.3 spans 0.7..1 instead of 0..0.3.
        if (Reversed()) lo[a] = 1.0f - t;
        else hi[a] = t;
        if (fill->AnchorMin() != lo || fill->AnchorMax() != hi) fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = _handleRect.Get()) {
        const float at = Reversed() ? 1.0f - t : t;
        glm::vec2 lo = handle->AnchorMin(), hi = handle->AnchorMax();
        // Only the slider's axis is pinned to a point; the handle keeps its authored anchors on
        // the other.
        lo[a] = hi[a] = at;
        if (handle->AnchorMin() != lo || handle->AnchorMax() != hi) handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(glm::vec2 screen) {
    // Along the fill's parent (the track) when there is one, else the slider itself.
    const RectTransform* track = nullptr;
    // The fill itself cannot serve as the track, because its own extent changes with the value.
    if (RectTransform* fill = _fillRect.Get(); fill && fill->transform()->Parent())
        track = fill->transform()->Parent()->gameObject()->GetComponent<RectTransform>();
    if (!track) track = gameObject()->GetComponent<RectTransform>();
    if (!track) return;
    const int a = Axis();
    const glm::vec3 local = track->transform()->InverseTransformPoint({screen.x, screen.y, 0.0f});
    const UiRect r = track->Rect();
    if (r.size[a] <= 0.0f) return;
    // With r.min -50 and size 200, local 0 gives 0.25, or 0.75 when reversed.
    float t = (local[a] - r.min[a]) / r.size[a];
    if (Reversed()) t = 1.0f - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsActiveAndEnabled() && IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsActiveAndEnabled() && IsInteractable()) SetFromPointer(data.position);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

void Slider::OnMove(glm::ivec2 direction) {
    const int a = Axis();
    if (!IsActiveAndEnabled() || !IsInteractable() || direction[a] == 0) {
        Selectable::OnMove(direction);
        return;
    }
    const float step = _wholeNumbers ? 1.0f : std::fabs(_maxValue - _minValue) * 0.1f;
    // Reversed direction and swapped bounds each flip the sign, and together cancel. RightToLeft
    // over 0..10 in whole numbers: a step right takes 5 to 4.
    const float sign = (Reversed() ? -1.0f : 1.0f) * (_maxValue >= _minValue ? 1.0f : -1.0f);
    SetValue(_value + step * sign * static_cast<float>(direction[a]));
}

}  // namespace engine

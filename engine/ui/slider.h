#pragma once
// Slider: a value between minValue and maxValue, set by code, by pressing or dragging along the
// slider's rectangle, or by navigation steps along its direction while it is selected (a step is
// 1 for whole numbers, a tenth of the range otherwise; steps across its direction move the
// focus as usual). The value is always clamped to the range (whichever bound is larger is the
// top) and rounded for whole numbers; NaN is ignored. OnValueChanged(value) is raised when the
// value changes, not when setting leaves it as it was.
//
// Visuals: `fillRect` is stretched from the start to the value; `handleRect` is anchored at the
// value. Both are optional RectTransforms inside the slider.
//
//     {"type": "Slider", "minValue": 0, "maxValue": 10, "value": 5, "wholeNumbers": true,
//      "direction": "LeftToRight", "fillRect": "#Fill Area/Fill", "handleRect": "#Handle"}
#include <span>

#include "engine/core/event.h"
#include "engine/core/object_ref.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

namespace engine {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

inline std::span<const char* const> EnumNames(SliderDirection*) {
    static constexpr const char* names[] = {"LeftToRight", "RightToLeft", "BottomToTop", "TopToBottom"};
    return names;
}

class Slider final : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
    QUILLO_COMPONENT(Slider)
public:
    Slider() = default;
    void Fields(Binder& b) override;

    float MinValue() const { return _minValue; }
    float MaxValue() const { return _maxValue; }
    // The value is clamped again into the new range (raising OnValueChanged when it moves).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool on);
    SliderDirection Direction() const { return _direction; }
    void SetDirection(SliderDirection direction) { _direction = direction; }
    RectTransform* FillRect() const { return _fillRect.Get(); }
    RectTransform* HandleRect() const { return _handleRect.Get(); }
    void SetFillRect(RectTransform* fill);
    void SetHandleRect(RectTransform* handle);

    float Value() const { return _value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    // The value as a fraction of the range, 0..1 (0 for an empty range).
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    Event<float>& OnValueChanged() { return _onValueChanged; }

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnMove(glm::ivec2 direction) override;

    // Places the fill and handle for the current value (done whenever the value changes).
    void UpdateVisuals();

protected:
    void Awake() override;

private:
    float Clamped(float v) const;
    void Set(float v, bool notify);
    void SetFromPointer(glm::vec2 screen);
    int Axis() const;
    bool Reversed() const;

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    bool _wholeNumbers = false;
    float _value = 0.0f;
    SliderDirection _direction = SliderDirection::LeftToRight;
    ObjectRef<RectTransform> _fillRect;
    ObjectRef<RectTransform> _handleRect;
    Event<float> _onValueChanged;
};

}  // namespace engine

#pragma once
// Dynamic bars: a value between a minimum and a maximum whose displayed part follows the value
// smoothly, rising at `_fillSpeed` and falling at `_emptySpeed` units per second.
//
//  - DynamicFillBar: an image whose fill amount is the displayed value over the maximum, with an
//    optional trace image that lingers at the previous value for `_emptyTraceDelay` (counted at
//    `_emptyTraceSpeed`) after a loss and then shrinks to the value.
//  - DynamicUnitsBar: a row of unit icons copied from a hidden template, floor(maximum x
//    `_unitsPerValue`) of them; unit i shows its full look while i < floor(displayed x
//    `_unitsPerValue`), its empty look otherwise. Units made for a larger maximum are kept hidden
//    for later use.
// Setting a value clamps it to the range, fires `_onFill` (rising) or `_onEmpty` (falling), then
// `_onValueChange`; the display follows on later frames. Percent figures are relative to the
// maximum, not to the range. With `_unescaledDeltaTime` the bar moves with real time (so it keeps
// moving while the game is paused or frozen).
//
//     {"type": "DynamicFillBar", "_maxValue": 100, "_value": 100, "_fillSpeed": 60, "_emptySpeed": 40,
//      "_fillBar": "#Fill", "_emptyTrace": "#Trace", "_emptyTraceDelay": 0.4, "_emptyTraceSpeed": 1}
// A steady bar allocates nothing.
#include <vector>

#include "engine/core/authored_event.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/ui/image.h"

namespace Tolvern::UI {

class DynamicBarBase : public engine::Component {
public:
    using floatEvent = engine::AuthoredEvent<float>;

    void Fields(engine::Binder& b) override;

    float MinValue() const { return _minValue; }
    void SetMinValue(float v);
    float MaxValue() const { return _maxValue; }
    void SetMaxValue(float v);
    float Value() { return InternalGetValue(); }
    void SetValue(float v);
    float FillSpeed() const { return _fillSpeed; }
    void SetFillSpeed(float s) { _fillSpeed = s; }
    float EmptySpeed() const { return _emptySpeed; }
    void SetEmptySpeed(float s) { _emptySpeed = s; }
    float PreviousValue() const { return _previousValue; }
    float VisualValue() const { return _visualValue; }
    float VisualValuePercent() const { return Percent(_visualValue); }
    float ValuePercent() const { return Percent(_value); }
    float PreviousValuePercent() const { return Percent(_previousValue); }

    void Init();
    void Empty() { SetValue(_minValue); }
    void Fill() { SetValue(_maxValue); }
    // The displayed value jumps to the value (a bar set up for a new owner starts settled).
    void Settle();
    // One frame of the display by `dt` seconds (Update calls it with the bar's own clock).
    void Step(float dt);

    floatEvent& OnValueChange() { return _onValueChange; }

protected:
    DynamicBarBase();
    void Start() override { Init(); }
    void Update() override;

    virtual void InternalInit() {}
    virtual void InternalSetValue(float v);
    virtual float InternalGetValue() const { return _value; }
    virtual void InternalSetMinValue(float v);
    virtual void InternalSetMaxValue(float v);
    virtual void OnVisualChange() {}
    virtual void VisualRoutine(float dt) { (void)dt; }
    virtual void UpdateRoutine(float dt);

    float Percent(float v) const { return _maxValue != 0.0f ? v / _maxValue : 0.0f; }

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    float _value = 1.0f;
    float _fillSpeed = 1.0f;   // [Units: value per s] [Limit: >= 0]
    float _emptySpeed = 1.0f;  // [Units: value per s] [Limit: >= 0]
    bool _unescaledDeltaTime = false;
    floatEvent _onValueChange, _onEmpty, _onFill;
    float _previousValue = 0.0f;
    float _visualValue = 1.0f;
    bool _init = false;
};

class DynamicFillBar final : public DynamicBarBase {
    QUILLO_COMPONENT(DynamicFillBar)
public:
    void Fields(engine::Binder& b) override;
    engine::Image* FillImage() const { return _fillBar.Get(); }
    engine::Image* TraceImage() const { return _emptyTrace.Get(); }

protected:
    void InternalInit() override;
    void InternalSetValue(float v) override;
    void OnVisualChange() override;
    void VisualRoutine(float dt) override;

private:
    engine::ObjectRef<engine::Image> _fillBar;
    engine::ObjectRef<engine::Image> _emptyTrace;
    float _emptyTraceDelay = 0.0f;  // [Units: s] [Limit: >= 0]
    float _emptyTraceSpeed = 1.0f;  // [Units: fill amount per s, and the delay's clock rate]
    engine::ObjectRef<engine::Image> _fillTrace;  // authored for art; the display does not use it
    float _traceTimer = 0.0f;
};

class DynamicUnitsBar final : public DynamicBarBase {
    QUILLO_COMPONENT(DynamicUnitsBar)
public:
    struct Unit {
        engine::ObjectRef<engine::GameObject> _fill;
        engine::ObjectRef<engine::GameObject> _empty;
        void Fields(engine::Binder& b) {
            b("_fill", _fill);
            b("_empty", _empty);
        }
    };

    void Fields(engine::Binder& b) override;
    int ValueToUnits(float value) const;
    // Units made so far (shown and kept hidden).
    int MadeUnits() const { return static_cast<int>(_units.size()); }
    // Units the maximum allows.
    int UnitCount() const { return ValueToUnits(_maxValue); }
    // Unit i is shown, and shows its full look.
    bool UnitShown(int i) const;
    bool UnitFull(int i) const;

protected:
    void OnEnable() override;
    void InternalInit() override;
    void InternalSetMinValue(float v) override;
    void InternalSetMaxValue(float v) override;
    void OnVisualChange() override;

private:
    void RefreshUnits();

    float _unitsPerValue = 1.0f;  // [Limit: >= 0]
    Unit _unitTemplate;
    std::vector<Unit> _units;
};

}  // namespace Tolvern::UI

#include "game/ui/dynamic_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/instantiate.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace Tolvern::UI {

namespace {

void SetActive(engine::GameObject* object, bool active) {
    if (object && object->ActiveSelf() != active) object->SetActive(active);
}

}  // namespace

DynamicBarBase::DynamicBarBase() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

void DynamicBarBase::Fields(engine::Binder& b) {
    b("_minValue", _minValue);
    b("_maxValue", _maxValue);
    b("_value", _value);
    b("_fillSpeed", _fillSpeed);
    b("_emptySpeed", _emptySpeed);
    b("_unescaledDeltaTime", _unescaledDeltaTime);
    b("_onValueChange", _onValueChange);
    b("_onEmpty", _onEmpty);
    b("_onFill", _onFill);
    if (b.Reading()) {
        b.RequireRange("_fillSpeed", _fillSpeed, 0.0f, 1e9f);
        b.RequireRange("_emptySpeed", _emptySpeed, 0.0f, 1e9f);
        if (_maxValue < _minValue) b.Problem("_maxValue", "must not be below _minValue");
        // An authored bar starts showing its authored value.
        _value = std::clamp(_value, _minValue, std::max(_minValue, _maxValue));
        _visualValue = _value;
        _previousValue = _value;
    }
}

void DynamicBarBase::Init() {
    if (_init) return;
    _init = true;
    InternalInit();
    OnVisualChange();
}

void DynamicBarBase::SetValue(float v) {
    Init();
    InternalSetValue(v);
}

void DynamicBarBase::SetMinValue(float v) {
    Init();
    InternalSetMinValue(v);
}

void DynamicBarBase::SetMaxValue(float v) {
    Init();
    InternalSetMaxValue(v);
}

void DynamicBarBase::Settle() {
    Init();
    _visualValue = _value;
    _previousValue = _value;
    OnVisualChange();
}

void DynamicBarBase::InternalSetValue(float v) {
    if (v == _value) return;
    v = std::clamp(v, _minValue, std::max(_minValue, _maxValue));
    if (v > _value) _onFill.Raise(v);
    if (v < _value) _onEmpty.Raise(v);
    _previousValue = _value;
    _value = v;
    _onValueChange.Raise(v);
}

void DynamicBarBase::InternalSetMinValue(float v) {
    if (v == _minValue) return;
    _minValue = v;
    OnVisualChange();
}

void DynamicBarBase::InternalSetMaxValue(float v) {
    if (v == _maxValue) return;
    _maxValue = v;
    OnVisualChange();
}

void DynamicBarBase::Update() {
    Step(_unescaledDeltaTime ? engine::Time::UnscaledDelta() : engine::Time::FrameDelta());
}

void DynamicBarBase::Step(float dt) {
    Init();
    UpdateRoutine(std::max(dt, 0.0f));
}

void DynamicBarBase::UpdateRoutine(float dt) {
    if (_visualValue != _value) {
        if (_visualValue > _value)
            _visualValue = std::max(_value, _visualValue - dt * _emptySpeed);
        else
            _visualValue = std::min(_value, _visualValue + dt * _fillSpeed);
        OnVisualChange();
    }
    VisualRoutine(dt);
}

// ---- fill bar ----

void DynamicFillBar::Fields(engine::Binder& b) {
    DynamicBarBase::Fields(b);
    b("_fillBar", _fillBar);
    b("_emptyTrace", _emptyTrace);
    b("_emptyTraceDelay", _emptyTraceDelay);
    b("_emptyTraceSpeed", _emptyTraceSpeed);
    b("_fillTrace", _fillTrace);
    if (b.Reading()) {
        b.RequireRange("_emptyTraceDelay", _emptyTraceDelay, 0.0f, 60.0f);
        b.RequireRange("_emptyTraceSpeed", _emptyTraceSpeed, 0.0f, 1e9f);
    }
}

void DynamicFillBar::InternalInit() {
    if (engine::Image* trace = _emptyTrace.Get()) trace->SetFillAmount(ValuePercent());
}

void DynamicFillBar::InternalSetValue(float v) {
    const float before = _value;
    DynamicBarBase::InternalSetValue(v);
    if (_value == before) return;
    if (engine::Image* trace = _emptyTrace.Get()) trace->SetFillAmount(PreviousValuePercent());
    _traceTimer = _value < before ? _emptyTraceDelay : 0.0f;
}

void DynamicFillBar::OnVisualChange() {
    if (engine::Image* fill = _fillBar.Get()) fill->SetFillAmount(VisualValuePercent());
}

void DynamicFillBar::VisualRoutine(float dt) {
    engine::Image* trace = _emptyTrace.Get();
    if (!trace) return;
    if (_traceTimer > 0.0f) {
        _traceTimer -= dt * _emptyTraceSpeed;
        return;
    }
    const float target = ValuePercent();
    const float shown = trace->FillAmount();
    if (shown > target) {
        const float next = shown - dt * _emptyTraceSpeed;
        trace->SetFillAmount(next < target ? target : next);
    } else if (shown != std::min(VisualValuePercent(), target)) {
        trace->SetFillAmount(std::min(VisualValuePercent(), target));
    }
}

// ---- units bar ----

void DynamicUnitsBar::Fields(engine::Binder& b) {
    DynamicBarBase::Fields(b);
    b("_unitsPerValue", _unitsPerValue);
    b("_unitTemplate", _unitTemplate);
    b("_units", _units);
    if (b.Reading()) b.RequireRange("_unitsPerValue", _unitsPerValue, 0.0f, 1000.0f);
}

int DynamicUnitsBar::ValueToUnits(float value) const {
    const float units = _unitsPerValue * value;
    return units > 0.0f ? static_cast<int>(units) : 0;
}

bool DynamicUnitsBar::UnitShown(int i) const {
    if (i < 0 || i >= MadeUnits()) return false;
    const engine::GameObject* fill = _units[i]._fill.Get();
    const engine::GameObject* empty = _units[i]._empty.Get();
    return (fill && fill->ActiveSelf()) || (empty && empty->ActiveSelf());
}

bool DynamicUnitsBar::UnitFull(int i) const {
    if (i < 0 || i >= MadeUnits()) return false;
    const engine::GameObject* fill = _units[i]._fill.Get();
    return fill && fill->ActiveSelf();
}

void DynamicUnitsBar::OnEnable() {
    if (_init) RefreshUnits();
}

void DynamicUnitsBar::InternalInit() {
    RefreshUnits();
}

void DynamicUnitsBar::InternalSetMinValue(float v) {
    _minValue = v;
    RefreshUnits();
    OnVisualChange();
}

void DynamicUnitsBar::InternalSetMaxValue(float v) {
    _maxValue = v;
    RefreshUnits();
    OnVisualChange();
}

void DynamicUnitsBar::RefreshUnits() {
    engine::GameObject* fillTemplate = _unitTemplate._fill.Get();
    engine::GameObject* emptyTemplate = _unitTemplate._empty.Get();
    const int count = UnitCount();
    const int made = std::max(count, MadeUnits());
    for (int i = 0; i < made; ++i) {
        if (i >= MadeUnits()) {
            Unit unit;
            engine::Scene* scene = gameObject()->Scene();
            auto copy = [&](engine::GameObject* original) -> engine::GameObject* {
                if (!original || !scene) return nullptr;
                engine::Transform* parent = original->transform()->Parent();
                return engine::Instantiate(*scene, *original, parent);
            };
            unit._fill.Set(copy(fillTemplate));
            unit._empty.Set(copy(emptyTemplate));
            _units.push_back(unit);
        }
        const bool shown = i < count;
        SetActive(_units[i]._fill.Get(), shown);
        SetActive(_units[i]._empty.Get(), shown);
    }
    SetActive(fillTemplate, false);
    SetActive(emptyTemplate, false);
}

void DynamicUnitsBar::OnVisualChange() {
    const int full = ValueToUnits(_visualValue);
    const int count = std::min(UnitCount(), MadeUnits());
    for (int i = 0; i < count; ++i) {
        SetActive(_units[i]._fill.Get(), i < full);
        SetActive(_units[i]._empty.Get(), i >= full);
    }
}

}  // namespace Tolvern::UI

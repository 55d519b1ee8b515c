#include "game/ui/progressive_number_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

ProgressiveNumberText::ProgressiveNumberText() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

void ProgressiveNumberText::Fields(engine::Binder& b) {
    b("_text", _text);
    b("_speed", _speed);
    b("_extraSpeedByTime", _extraSpeedByTime);
    b("_changeAudio", _changeAudio);
    b("_floatValues", _floatValues);
    b("_firstValueInstant", _firstValueInstant);
}

void ProgressiveNumberText::Awake() {
    if (!_text.Get()) _text.Set(gameObject()->GetComponent<engine::Text>());
}

void ProgressiveNumberText::SetText(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (!text.empty() && ec == std::errc() && ptr == end) {
        SetValue(value);
        return;
    }
    _updating = false;
    ShowText(std::string(text));
}

void ProgressiveNumberText::SetValue(int value) {
    if (!_firstValue && value == _targetValue) return;
    if (_firstValue && _firstValueInstant) {
        _firstValue = false;
        _targetValue = value;
        _currentValue = value;
        _realCurrentValue = _realPreviousValue = value;
        _updating = false;
        Show(value);
        return;
    }
    _firstValue = false;
    _targetValue = value;
    _increasing = _currentValue < value;
    if (!_updating) _currentExtraSpeed = 0.0;
    _updating = true;
}

void ProgressiveNumberText::Update() {
    if (_updating) Advance(engine::Time::Delta());
}

void ProgressiveNumberText::Advance(float dt) {
    if (!_updating) return;
    const double d = _increasing ? 1.0 : -1.0;
    _currentExtraSpeed += static_cast<double>(dt) * _extraSpeedByTime * d;
    _currentValue += (_currentExtraSpeed + static_cast<double>(_speed) * d) * dt;
    const bool reached = _increasing ? _currentValue >= _targetValue : _currentValue <= _targetValue;
    if (reached) {
        _currentValue = _targetValue;
        _updating = false;
    }
    Show(_currentValue);
}

void ProgressiveNumberText::Show(double value) {
    _realPreviousValue = _realCurrentValue;
    _realCurrentValue = _floatValues ? value : std::trunc(value);
    char buffer[48];
    if (_floatValues) std::snprintf(buffer, sizeof buffer, "%g", _realCurrentValue);
    else std::snprintf(buffer, sizeof buffer, "%.0f", _realCurrentValue);
    if (_hasShown && _realCurrentValue != _realPreviousValue) {
        ++_changes;
        _changeAudio.Play();
    }
    ShowText(buffer);
}

void ProgressiveNumberText::ShowText(std::string text) {
    _hasShown = true;
    _shown = std::move(text);
    if (engine::Text* label = _text.Get()) label->SetText(_shown);
}

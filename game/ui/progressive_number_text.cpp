/*
 * Moves a displayed number toward a target a little each frame. SetValue only sets the target and
 * the counting flag; Update advances the fractional _current, and Show writes its whole part to
 * the label. SetText feeds SetValue when the text parses as a number and otherwise stops the
 * count.
 */
#include "game/ui/progressive_number_text.h"

#include <charconv>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"

ProgressiveNumberText::ProgressiveNumberText() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

void ProgressiveNumberText::Fields(engine::Binder& b) {
    b("_speed", _speed);
    b("_extraSpeedByTime", _extraSpeedByTime);
    b("_firstValueInstant", _firstValueInstant);
}

void ProgressiveNumberText::SetValue(int value) {
    const bool first = _first;
    _first = false;
    if (!first && value == _target) return;
    _target = value;
    if (first && _firstValueInstant) {
        _current = value;
        _counting = false;
        Show(value);
        return;
    }
    // The whole part already matches, so only the fraction is dropped: from 7.4, a new target of 7
    // snaps to 7.0 without counting.
    if (static_cast<int>(_current) == value) {
        _current = value;
        _counting = false;
        Show(value);
        return;
    }
    // A new target in mid-count keeps the speed gained so far.
    if (!_counting) _extraSpeed = 0.0;
    _counting = true;
    if (first) Show(static_cast<int>(_current));
}

void ProgressiveNumberText::SetText(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    // The parse must use up the whole string, so "12a" is shown as text.
    if (!text.empty() && std::from_chars(text.data(), end, value).ptr == end) {
        SetValue(value);
        return;
    }
    // Otherwise the next Update would overwrite the text.
    _counting = false;
    if (engine::Text* label = gameObject()->GetComponent<engine::Text>()) label->SetText(text);
}

void ProgressiveNumberText::Update() {
    if (!_counting) return;
    const double dt = engine::Time::UnscaledDelta();
    const double direction = _current < _target ? 1.0 : -1.0;
    _extraSpeed += dt * _extraSpeedByTime;
    const double speed = (_speed > 0.0f ? _speed : 1.0f) + _extraSpeed;
    _current += direction * speed * dt;
    // Clamps an overshoot: 9.5 moving by 0.96 toward 10 ends at 10, not 10.46.
    if ((direction > 0.0 && _current >= _target) || (direction < 0.0 && _current <= _target)) {
        _current = _target;
        _counting = false;
    }
    Show(static_cast<int>(_current));
}

void ProgressiveNumberText::Show(int value) {
    engine::Text* label = gameObject()->GetComponent<engine::Text>();
    // _shown starts at 0, so the empty-label test lets a first 0 be written.
    if (value == _shown && label && !label->String().empty()) return;
    _shown = value;
    if (label) label->SetText(std::to_string(value));
}

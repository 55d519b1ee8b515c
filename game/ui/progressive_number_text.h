#pragma once
// ProgressiveNumberText: a text field that counts toward the numbers it is given (gold counters).
//
//  - SetText(text): a text that parses as a whole number goes to SetValue; any other text is shown
//    as it is.
//  - SetValue(v): nothing when v is the value already aimed at. The first value with
//    "_firstValueInstant" is shown at once. Otherwise it becomes the target and counting starts
//    (up when the current value is below it); the acceleration restarts at 0 unless it was counting
//    already.
//  - Each frame while counting (d = +1 up, -1 down, dt the scaled frame time):
//        extra speed += dt x "_extraSpeedByTime" x d;   current += (extra speed + "_speed" x d) x dt
//    so the count takes the same time at any frame rate. Reaching or passing the target stops the
//    count on the target. The shown number is truncated to a whole number unless "_floatValues";
//    each time the shown number changes "_changeAudio" plays.
//
//     {"type": "ProgressiveNumberText", "_text": "#Label", "_speed": 40, "_extraSpeedByTime": 400,
//      "_firstValueInstant": true, "_changeAudio": {"_clip": "sounds/coin.json", "_volume": 0.3}}
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/ui/text.h"
#include "game/core/audio_data.h"

class ProgressiveNumberText : public engine::Component {
    QUILLO_COMPONENT(ProgressiveNumberText)

public:
    ProgressiveNumberText();
    void Fields(engine::Binder& b) override;

    // The text shown now.
    const std::string& text() const { return _shown; }
    void SetText(std::string_view text);
    void SetValue(int value);
    // One frame of counting with `dt` seconds (Update calls it with the scaled frame time).
    void Advance(float dt);

    bool Counting() const { return _updating; }
    double CurrentValue() const { return _currentValue; }
    int TargetValue() const { return _targetValue; }
    // How many times the shown number changed (each change plays the change sound).
    int Changes() const { return _changes; }

protected:
    void Awake() override;
    void Update() override;

private:
    void Show(double value);
    void ShowText(std::string text);

    engine::ObjectRef<engine::Text> _text;  // the label; the one on this object when unset
    float _speed = 1.0f;                    // [Units: 1/s]
    float _extraSpeedByTime = 0.0f;         // [Units: 1/s^2]
    AudioData _changeAudio;
    bool _floatValues = false;
    bool _firstValueInstant = false;

    // Counting state.
    double _currentExtraSpeed = 0.0;
    bool _increasing = false;
    double _currentValue = 0.0;
    int _targetValue = 0;
    bool _updating = false;
    double _realCurrentValue = 0.0;
    double _realPreviousValue = 0.0;
    bool _firstValue = true;
    bool _hasShown = false;
    int _changes = 0;
    std::string _shown;
};

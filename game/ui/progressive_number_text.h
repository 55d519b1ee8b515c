#pragma once
// ProgressiveNumberText: a number on a Text of the same object that counts toward each new value
// instead of jumping to it.
//
//  - SetValue(v): nothing when v is already the target. The first value with `_firstValueInstant`
//    is shown at once; otherwise counting starts (or goes on) toward v, up or down.
//  - While counting, each frame (real time, so it counts behind a paused game): the speed grows by
//    `_extraSpeedByTime` per second, and the value moves by speed x frame time (at least `_speed`
//    per second); reaching or passing the target stops it there. The text shows the whole number
//    (truncated) and changes only when that number does.
//  - SetText(s): a whole number is counted toward; any other text is shown as it is.
//
// Authored fields: "_speed" [1/s], "_extraSpeedByTime" [1/s^2], "_firstValueInstant".
#include <string>

#include "engine/core/component.h"

class ProgressiveNumberText : public engine::Component {
    QUILLO_COMPONENT(ProgressiveNumberText)

public:
    ProgressiveNumberText();
    void Fields(engine::Binder& b) override;

    void SetValue(int value);
    void SetText(const std::string& text);
    int Target() const { return _target; }
    // The number shown now.
    int Shown() const { return _shown; }
    bool Counting() const { return _counting; }

protected:
    void Update() override;

private:
    void Show(int value);

    float _speed = 1.0f;
    float _extraSpeedByTime = 0.0f;
    bool _firstValueInstant = false;

    // Run state.
    double _current = 0.0;
    double _extraSpeed = 0.0;
    int _target = 0;
    int _shown = 0;
    bool _counting = false;
    bool _first = true;
};

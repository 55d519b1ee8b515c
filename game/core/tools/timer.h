#pragma once
// Timer: a countdown. `Time` is its length, `CurrentTime` the time left; it runs while the time
// left is above 0. Ticking goes on below 0 when nothing resets it.
//
// A new timer is not running: Timer(2) counts only after Reset() or SetTime(2, true).
#include <concepts>

namespace engine {
class Binder;
}

class Timer {
public:
    // [Units: s]
    explicit Timer(float time = 0.0f) : _time(time) {}

    float Time() const { return _time; }
    float CurrentTime() const { return _currentTime; }
    bool Running() const { return _currentTime > 0.0f; }

    // Sets the length; with `reset` the countdown restarts at it as well. [Units: s]
    void SetTime(float time, bool reset) {
        _time = time;
        if (reset) _currentTime = time;
    }
    // Restarts the countdown at the length.
    void Reset() { _currentTime = _time; }
    // Stops the countdown (time left 0).
    void Clear() { _currentTime = 0.0f; }

    // Counts down by `dt` [Units: s]; true when the time left is 0 or below.
    bool Tick(float dt) {
        _currentTime -= dt;
        return _currentTime <= 0.0f;
    }
    // The same, and when it reaches 0 or below with `autoReset`, restarts at the length.
    bool Tick(float dt, bool autoReset) {
        _currentTime -= dt;
        if (_currentTime > 0.0f) return false;
        if (autoReset) _currentTime = _time;
        return true;
    }
    // The same with the current step time (inside a physics step) or frame time (elsewhere).
    bool Tick();
    // Only a real bool selects this form: Tick(0.5) and Tick(1) count down by a time.
    template <std::same_as<bool> B>
    bool Tick(B autoReset) {
        return Tick(CurrentDelta(), autoReset);
    }

    void Fields(engine::Binder& b);

private:
    static float CurrentDelta();

    float _time = 0.0f;
    float _currentTime = 0.0f;
};

#pragma once
// Lerper: smooths a float toward a target over successive calls, one transition per target.
//
// Each call advances the transition's time by (time step x speed x multiplier); the transition
// runs from 0 to 1, so it takes 1 / speed seconds at multiplier 1. A new target starts a new
// transition from the current value. Without a curve the value moves linearly (time clamped to
// [0, 1]); with a curve the curve's value at the time is the fraction of the way, unclamped (a
// curve above 1 overshoots). Angle lerpers (degrees) take the shorter way round.
#include <utility>

#include "game/core/tools/advance_animation_curve.h"

namespace engine {
class Binder;
}

namespace Tolvern::Tools {

class Lerper {
public:
    // [Units: speed 1/s, transitions per second]
    Lerper() : Lerper(1.0f) {}
    explicit Lerper(float speed) : _speed(speed) {}
    Lerper(float speed, bool angles) : _speed(speed), _angles(angles) {}

    // Moves toward `target` by the current frame time (the step time inside a physics step) and
    // returns the new value. The same target once finished returns the value unchanged.
    float SetValue(float target, float speedMultiplier = 1.0f);
    // The same with an explicit time step. [Units: deltaTime s]
    float SetValueBy(float target, float deltaTime, float speedMultiplier = 1.0f);

    float CurrentValue() const { return _currentValue; }
    float TargetValue() const { return _targetValue; }
    float Speed() const { return _speed; }
    bool Angles() const { return _angles; }
    bool UseCurve() const { return _useCurve; }
    // True once the current transition has reached its end (time >= 1).
    bool Finished() const { return _time >= 1.0f; }

    void SetSpeed(float speed) { _speed = speed; }
    // Uses `curve` for the shape of every transition from now on.
    void SetCurve(AdvanceAnimationCurve curve) {
        _curve = std::move(curve);
        _useCurve = true;
    }

    void Fields(engine::Binder& b);

private:
    float _speed = 1.0f;
    AdvanceAnimationCurve _curve;
    bool _useCurve = false;
    bool _angles = false;
    float _currentValue = 0.0f;
    float _startValue = 0.0f;
    float _targetValue = 0.0f;
    float _time = 0.0f;  // 0..1 within the current transition
};

}  // namespace Tolvern::Tools

/*
 * Advances a stored transition by one step per call and returns the blended value. Start, target
 * and time persist between calls, so a new target continues from wherever the value stands,
 * without a jump.
 */
#include "game/core/tools/lerper.h"

#include "engine/core/binder.h"
#include "engine/core/math.h"
#include "engine/core/time.h"

namespace Tolvern::Tools {

float Lerper::SetValue(float target, float speedMultiplier) {
    return SetValueBy(target, engine::Time::Delta(), speedMultiplier);
}

float Lerper::SetValueBy(float target, float deltaTime, float speedMultiplier) {
    if (target != _targetValue) {
        _startValue = _currentValue;
        _targetValue = target;
        _time = 0.0f;
    } else if (_time >= 1.0f) {
        return _currentValue;
    }

    // At speed 2 and multiplier 1, a 0.1 s step adds 0.2; going from 0 to 10 without a curve, the
    // first call gives 2.
    _time += deltaTime * _speed * speedMultiplier;

    float value;
    if (!_useCurve) {
        value = _angles ? engine::math::LerpAngle(_startValue, _targetValue, _time)
                        : engine::math::Lerp(_startValue, _targetValue, _time);
    } else {
        const float k = _curve.Evaluate(_time);
        float difference = _targetValue - _startValue;
        if (_angles) {
            // Picks the shorter way round: from 350 to 10, -340 becomes 20; from 10 to 350, 340
            // becomes -20.
            difference = engine::math::Repeat(difference, 360.0f);
            if (difference > 180.0f) difference -= 360.0f;
        }
        value = _startValue + difference * k;
    }
    _currentValue = value;
    return value;
}

void Lerper::Fields(engine::Binder& b) {
    b("_speed", _speed);
    b("_curve", _curve);
    b("_useCurve", _useCurve);
    b("_angles", _angles);
}

}  // namespace Tolvern::Tools

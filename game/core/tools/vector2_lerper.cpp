/*
 * Eases a 2D value toward a target over repeated calls. A new target makes the value reached so
 * far the start of a fresh transition; further calls with that target advance the progress and
 * rebuild the value from start and target.
 */
#include "game/core/tools/vector2_lerper.h"

#include "engine/core/binder.h"
#include "engine/core/math.h"
#include "engine/core/time.h"

namespace Tolvern::Tools {

Vector2Lerper::Vector2Lerper(float speed)
    : _speed(speed),
      _curve(engine::AnimationCurve({{0.0f, 1.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.0f}}), 1.0f) {}

glm::vec2 Vector2Lerper::SetValue(glm::vec2 target, float speedMultiplier) {
    return SetValueBy(target, engine::Time::Delta(), speedMultiplier);
}

glm::vec2 Vector2Lerper::SetValueBy(glm::vec2 target, float deltaTime, float speedMultiplier) {
    // Restarting from the current value keeps the motion continuous when the target changes
    // midway.
    if (target != _targetValue) {
        _startValue = _currentValue;
        _targetValue = target;
        _time = 0.0f;
    } else if (_time >= 1.0f) {
        return _currentValue;
    }

    // Speed 2 with a 0.25 s step adds 0.5, so two calls finish a transition.
    _time += deltaTime * _speed * speedMultiplier;

    glm::vec2 value;
    if (!_useCurve) {
        value.x = engine::math::Lerp(_startValue.x, _targetValue.x, _time);
        value.y = engine::math::Lerp(_startValue.y, _targetValue.y, _time);
    } else {
        const float k = _curve.Evaluate(_time);
        value = _startValue + (_targetValue - _startValue) * k;
    }
    _currentValue = value;
    return value;
}

// Binds the settings only; the running transition is not part of the content.
void Vector2Lerper::Fields(engine::Binder& b) {
    b("_speed", _speed);
    b("_curve", _curve);
    b("_useCurve", _useCurve);
}

}  // namespace Tolvern::Tools

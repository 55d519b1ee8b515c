#pragma once
// Vector2Lerper: a Lerper for 2D vectors, component by component (no angle mode).
//
// A new lerper carries a flat curve at 1 (used only once the curve is switched on in content).
#include <utility>

#include <glm/vec2.hpp>

#include "game/core/tools/advance_animation_curve.h"

namespace engine {
class Binder;
}

namespace Tolvern::Tools {

class Vector2Lerper {
public:
    // [Units: speed 1/s, transitions per second]
    Vector2Lerper() : Vector2Lerper(1.0f) {}
    explicit Vector2Lerper(float speed);

    // Moves toward `target` by the current frame time (the step time inside a physics step) and
    // returns the new value. The same target once finished returns the value unchanged.
    glm::vec2 SetValue(glm::vec2 target, float speedMultiplier = 1.0f);
    // The same with an explicit time step. [Units: deltaTime s]
    glm::vec2 SetValueBy(glm::vec2 target, float deltaTime, float speedMultiplier = 1.0f);

    glm::vec2 CurrentValue() const { return _currentValue; }
    glm::vec2 TargetValue() const { return _targetValue; }
    float Speed() const { return _speed; }
    bool UseCurve() const { return _useCurve; }
    bool Finished() const { return _time >= 1.0f; }

    void SetSpeed(float speed) { _speed = speed; }
    void SetCurve(AdvanceAnimationCurve curve) {
        _curve = std::move(curve);
        _useCurve = true;
    }

    void Fields(engine::Binder& b);

private:
    float _speed = 1.0f;
    AdvanceAnimationCurve _curve;
    bool _useCurve = false;
    glm::vec2 _currentValue{0.0f};
    glm::vec2 _startValue{0.0f};
    glm::vec2 _targetValue{0.0f};
    float _time = 0.0f;  // 0..1 within the current transition
};

}  // namespace Tolvern::Tools

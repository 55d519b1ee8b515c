/*
 * Shuttles a part between two points by measuring distance from the start of the current leg.
 * Switching on fills the current and target handles and resets the leg; the fixed step then spends
 * the wait, advances the part and swaps the handles on arrival. Before the first switch on those
 * handles are empty, so the step returns early.
 */
#include "game/world/rail_trap.h"

#include <glm/geometric.hpp>

#include "engine/core/binder.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

void RailTrap::Fields(engine::Binder& b) {
    Trap::Fields(b);
    b("_movingPart", _movingPart);
    b("_startingPoint", _startingPoint);
    b("_endPoint", _endPoint);
    b("_movingSpeed", _movingSpeed);
    b("_moveDelay", _moveDelay);
    b("_moveAudio", _moveAudio);
    if (!b.Reading()) return;
    if (_movingPart.Path().empty()) b.Problem("_movingPart", "needs the part that runs along the rail");
    if (_startingPoint.Path().empty()) b.Problem("_startingPoint", "needs the rail's start");
    if (_endPoint.Path().empty()) b.Problem("_endPoint", "needs the rail's end");
    b.RequireRange("_movingSpeed", _movingSpeed, 0.0f, 1000.0f);
    b.RequireRange("_moveDelay", _moveDelay, 0.0f, 600.0f);
}

void RailTrap::OnSwitch(bool on) {
    if (!on) return;
    _currentPoint = _startingPoint.Get();
    _targetPoint = _endPoint.Get();
    _currentDelay = _moveDelay;
    _movingTime = 0.0f;
    _playedAudio = false;
    engine::Transform* part = _movingPart.Get();
    if (part && _currentPoint) part->SetPosition(_currentPoint->Position());
}

void RailTrap::FixedRoutine() {
    engine::Transform* part = _movingPart.Get();
    engine::Transform* from = _currentPoint.Get();
    engine::Transform* to = _targetPoint.Get();
    if (!IsOn() || !part || !from || !to) return;
    const float step = engine::Time::Delta();
    // The step that uses up the wait also moves the part, so a delay of 0 loses no step.
    _currentDelay -= step;
    if (_currentDelay > 0.0f) return;
    if (!_playedAudio) {
        _playedAudio = true;
        if (_moveAudio.Clip().Get()) _moveAudio.Play(transform()->Position());
    }
    _movingTime += step * _movingSpeed;
    const glm::vec3 end = to->Position();
    // Measured from the leg's start, not the last position. On a rail 4 long at speed 2 with 0.02
    // s steps, step 92 reaches 3.68 (0.32 left, squared 0.1024) and goes on; step 93 reaches 3.72
    // (0.0784) and ends the leg.
    part->SetPosition(engine::math::MoveTowards(from->Position(), end, _movingTime));
    const glm::vec3 left = end - part->Position();
    if (glm::dot(left, left) >= 0.1f) return;
    part->SetPosition(end);
    _currentPoint = to;
    _targetPoint = from;
    _currentDelay = _moveDelay;
    _movingTime = 0.0f;
    _playedAudio = false;
}

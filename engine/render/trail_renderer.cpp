/*
 * Records an object's path in a fixed ring of timed points. LateUpdate calls Advance, which moves
 * the trail's own clock, drops expired points and then may add one at the current position. _head
 * and _count alone define which slots are live, so clearing or expiring points touches no stored
 * data.
 */
#include "engine/render/trail_renderer.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/core/binder.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

TrailRenderer::TrailRenderer() { SetUpdatePhases(UpdatePhase::LateUpdate); }

void TrailRenderer::Fields(Binder& b) {
    b("time", _time);
    b("startWidth", _startWidth);
    b("endWidth", _endWidth);
    b("startColor", _startColor);
    b("endColor", _endColor);
    b("minVertexDistance", _minVertexDistance);
    b("maxPoints", _maxPoints);
    b("emitting", _emitting);
    b("additive", _additive);
    if (b.Reading()) {
        // Written as a negated comparison so that NaN is reported as well.
        if (!(_time > 0.0f)) b.Problem("time", "must be greater than 0");
        if (!(_startWidth >= 0.0f) || !(_endWidth >= 0.0f)) b.Problem("startWidth", "widths must not be negative");
        if (!(_minVertexDistance >= 0.0f)) b.Problem("minVertexDistance", "must not be negative");
        b.RequireRange("maxPoints", _maxPoints, 2, 1024);
        _maxPoints = std::clamp(_maxPoints, 2, 1024);
    }
}

void TrailRenderer::SetTime(float seconds) {
    if (seconds > 0.0f) _time = seconds;
}

void TrailRenderer::Awake() {
    // The ring takes its size here and keeps it; until then it is empty and Advance does nothing.
    _points.assign(static_cast<std::size_t>(_maxPoints), Point{});
    Clear();
}

void TrailRenderer::Clear() {
    _count = 0;
    _head = 0;
}

const TrailRenderer::Point& TrailRenderer::PointAt(std::size_t i) const {
    const std::size_t cap = _points.size();
    // Adding cap keeps the unsigned subtraction from wrapping below zero. With cap 4, _head 1 and
    // _count 3, indices 0, 1, 2 map to slots 2, 3, 0.
    return _points[(_head + cap - _count + i) % cap];
}

float TrailRenderer::NormalizedAge(std::size_t i) const {
    return std::clamp((_clock - PointAt(i).birth) / _time, 0.0f, 1.0f);
}

void TrailRenderer::Advance(float dt) {
    if (_points.empty()) return;
    // The clock moves before the expiry test. Lowering _count is enough to drop the oldest point,
    // since PointAt counts back from _head.
    if (dt > 0.0f) _clock += dt;
    // Drop the points that have lived out their time (the oldest are first).
    while (_count > 0 && _clock - PointAt(0).birth >= _time) --_count;
    if (!_emitting) return;
    const glm::vec3 p = transform()->Position();
    if (_count > 0) {
        const glm::vec3 d = p - PointAt(_count - 1).position;
        // Compares squared lengths to avoid a square root: a distance of 0.1 is tested as 0.01.
        if (glm::dot(d, d) < _minVertexDistance * _minVertexDistance) return;
    }
    _points[_head] = Point{p, _clock};
    _head = (_head + 1) % _points.size();
    // Once the ring is full the count stays put, and each new point overwrites the oldest.
    _count = std::min(_count + 1, _points.size());
}

void TrailRenderer::LateUpdate() { Advance(engine::Time::Delta()); }

void TrailRenderer::OnEnable() {
    // Without this, a re-enabled trail could join its old place to the new one.
    Clear();
    ActiveSet<TrailRenderer>::Instance().Add(this);
}
void TrailRenderer::OnDisable() { ActiveSet<TrailRenderer>::Instance().Remove(this); }

}  // namespace engine

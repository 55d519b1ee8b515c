/*
 * Moves an object round a horizontal circle by advancing an angle and a hop clock with frame time
 * and rebuilding the pose from them. Start takes the angle from the placed position and lays the
 * first splats; Update does the rest. Without an effects service the walker still moves but leaves
 * no shadow or splats.
 */
#include "game/core/sandbox/sandbox_walker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/core/effects/effects_service.h"

SandboxWalker::SandboxWalker() { SetUpdatePhases(engine::UpdatePhase::Update); }

void SandboxWalker::Fields(engine::Binder& b) {
    b("_center", _center);
    b("_radius", _radius);
    b("_speed", _speed);
    b("_hopHeight", _hopHeight);
    b("_hopRate", _hopRate);
    b("_shadowSize", _shadowSize);
    b("_bloodSize", _bloodSize);
    b("_bloodColor", _bloodColor);
    b("_startSplats", _startSplats);
    b("_splatInterval", _splatInterval);
}

void SandboxWalker::SetSpeed(float speed) { _speed = std::max(0.0f, speed); }

glm::vec3 SandboxWalker::PathPoint(float angle) const {
    const float r = std::max(_radius, 0.01f);
    return _center + glm::vec3(std::sin(angle) * r, 0.0f, std::cos(angle) * r);
}

void SandboxWalker::Start() {
    // Start where the object was placed on the circle.
    const glm::vec3 offset = transform()->Position() - _center;
    // The argument order matches PathPoint, where x is the sine and z the cosine. At the exact
    // centre there is no direction, so the angle keeps its value.
    if (offset.x != 0.0f || offset.z != 0.0f) _angle = std::atan2(offset.x, offset.z);
    EffectsService* effects = EffectsService::Instance();
    if (!effects) return;
    for (int i = 0; i < _startSplats; ++i) {
        // Spreads the splats over the three quarters of a turn behind the start: 3 of them lie 90,
        // 180 and 270 degrees back.
        const float a = _angle - engine::math::kPi * 1.5f * static_cast<float>(i + 1) / static_cast<float>(_startSplats);
        effects->BloodSplat(PathPoint(a), _bloodSize, _bloodColor);
    }
}

void SandboxWalker::Update() {
    const float dt = engine::Time::Delta();
    // Path speed over radius gives radians per second, 2.5 / 3 being about 0.83; the floor matches
    // PathPoint's and avoids dividing by zero.
    _angle += _speed / std::max(_radius, 0.01f) * dt;
    _hopClock += dt;
    // A hop is the first third of each cycle: up and down along a half sine.
    float hop = 0.0f;
    if (_hopHeight > 0.0f && _hopRate > 0.0f) {
        const float phase = engine::math::Repeat(_hopClock * _hopRate, 1.0f) * 3.0f;
        if (phase < 1.0f) hop = _hopHeight * std::sin(phase * engine::math::kPi);
    }
    const glm::vec3 ground = PathPoint(_angle);
    const glm::vec3 tangent{std::cos(_angle), 0.0f, -std::sin(_angle)};
    transform()->SetPositionAndRotation(ground + glm::vec3(0.0f, hop, 0.0f), engine::math::LookRotation(tangent));

    EffectsService* effects = EffectsService::Instance();
    if (!effects) return;
    effects->BlobShadow(transform()->Position(), _shadowSize);
    if (_splatInterval > 0.0f) {
        _splatClock += dt;
        if (_splatClock >= _splatInterval) {
            // Keeps the remainder, so late frames do not stretch the average interval.
            _splatClock -= _splatInterval;
            effects->BloodSplat(ground, _bloodSize, _bloodColor);
        }
    }
}

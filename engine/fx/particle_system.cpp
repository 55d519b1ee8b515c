/*
 * Runs an effect's emission cycle and the motion of its particles. Each step first ages and moves
 * the live particles, then emits for the stretch of cycle time just crossed, so newborns wait at
 * age 0 until the next step. Live particles fill the first _count slots of a fixed array; birth
 * appends, death moves the last one into the gap, and births that find no slot are dropped.
 * _emitting tells whether the cycle clock runs, _armed that a Play still owes its stop event.
 */
#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <glm/common.hpp>

#include "engine/core/binder.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// The end of a cycle this close counts as reached (fixed steps add up to slightly less than their
// decimal sum in float). [Units: s]
constexpr float kEndTolerance = 1e-4f;
constexpr int kParticleLimit = 10000;

}  // namespace

void ParticleBurst::Fields(Binder& b) {
    // The time is not checked here: its limit depends on the owner's duration and looping, so
    // ParticleSettings::Fields checks it.
    b("time", time);
    b("count", count);
    b.RequireRange("count", count, 0, kParticleLimit);
}

void ParticleSettings::Fields(Binder& b) {
    b("duration", duration);
    b.RequireRange("duration", duration, 0.001f, 3600.0f);
    b("looping", looping);
    b("playOnEnable", playOnEnable);
    b("startLifetime", startLifetime);
    if (b.Reading() && !(std::min(startLifetime.x, startLifetime.y) > 0.0f))
        b.Problem("startLifetime", "lifetimes must be > 0 seconds");
    b("startSpeed", startSpeed);
    b("startSize", startSize);
    if (b.Reading() && !(std::min(startSize.x, startSize.y) >= 0.0f))
        b.Problem("startSize", "sizes must be >= 0");
    b("startColor", startColor);
    b("endColor", endColor);
    b("sizeOverLifetime", sizeOverLifetime);
    b("gravity", gravity);
    b("rateOverTime", rateOverTime);
    b.RequireRange("rateOverTime", rateOverTime, 0.0f, 100000.0f);
    b("bursts", bursts);
    // Must follow the binding of duration and looping. With duration 1, a burst at exactly 1
    // passes only when not looping, because EmitOver closes its interval only at the end of a
    // single cycle.
    if (b.Reading())
        for (std::size_t i = 0; i < bursts.size(); ++i)
            if (!(bursts[i].time >= 0.0f &&
                  (looping ? bursts[i].time < duration : bursts[i].time <= duration))) {
                std::ostringstream s;
                s << "burst " << i << ": time " << bursts[i].time << " is outside the cycle [0, " << duration
                  << (looping ? ")" : "]");
                b.Problem("bursts", s.str());
            }
    b("maxParticles", maxParticles);
    b.RequireRange("maxParticles", maxParticles, 1, kParticleLimit);
    b("shape", shape);
    b("radius", radius);
    b.RequireRange("radius", radius, 0.0f, 1000.0f);
    b("angle", angle);
    b.RequireRange("angle", angle, 0.0f, 90.0f);
    b("simulationSpace", simulationSpace);
}

// The particle array is made when the system awakes (or is first used unattached), so that the
// prototypes of templates, which never awake, hold none.
ParticleSystem::ParticleSystem() {
    SetUpdatePhases(UpdatePhase::Update);
}

void ParticleSystem::Fields(Binder& b) {
    _settings.Fields(b);
}

void ParticleSystem::SetSettings(const ParticleSettings& settings) {
    _settings = settings;
    Allocate();
}

void ParticleSystem::Allocate() {
    // Clamped again because settings given through SetSettings do not pass the range checks in
    // Fields.
    const auto size = static_cast<std::size_t>(std::clamp(_settings.maxParticles, 1, kParticleLimit));
    if (_particles.size() != size) _particles.resize(size);
    _count = std::min(_count, size);
}

void ParticleSystem::Play() {
    if (_emitting) return;
    if (_particles.empty()) Allocate();
    _emitting = true;
    _armed = true;
    _time = 0.0f;
    _emitDebt = 0.0f;
}

void ParticleSystem::Stop() {
    _emitting = false;
}

void ParticleSystem::Clear() {
    _count = 0;
}

// A zero or negative count emits nothing. _armed is untouched, so particles emitted without a Play
// raise no stop event.
void ParticleSystem::Emit(int count) {
    if (_particles.empty()) Allocate();
    for (int i = 0; i < count && _count < _particles.size(); ++i) Spawn();
}

void ParticleSystem::Simulate(float dt) {
    if (!(dt > 0.0f)) return;
    Age(dt);
    if (_emitting) {
        // The floor keeps the looping branch finite: with a duration of 0, `to` would never
        // shrink.
        const float duration = std::max(_settings.duration, 0.001f);
        float from = _time;
        float to = _time + dt;
        if (_settings.looping) {
            // One step may cross several cycle ends. With duration 1, _time 0.9 and dt 1.3, it
            // emits over 0.9 to 1, 0 to 1 and 0 to 0.2, and _time ends at 0.2.
            while (to >= duration - kEndTolerance) {
                EmitOver(from, duration, false);
                from = 0.0f;
                to = std::max(to - duration, 0.0f);
            }
            EmitOver(from, to, false);
            _time = to;
        } else if (to >= duration - kEndTolerance) {
            EmitOver(from, duration, true);
            _time = duration;
            _emitting = false;
        } else {
            EmitOver(from, to, false);
            _time = to;
        }
    }
    // Tested after emission, so that births in this step keep the system alive. _armed is cleared
    // before the event, so a handler that calls Play arms a new notification.
    if (_armed && !IsAlive()) {
        _armed = false;
        _onStopped.Raise(this);  // the handler may deactivate or despawn the effect: touch nothing after
    }
}

void ParticleSystem::Age(float dt) {
    // Gravity is authored in world axes but local particles move in the object's axes, so it is
    // turned by the object's current rotation each step.
    glm::vec3 gravity = _settings.gravity;
    if (_settings.simulationSpace == SimulationSpace::Local && gameObject())
        gravity = transform()->InverseTransformDirection(gravity);
    const bool sizeCurve = !_settings.sizeOverLifetime.Empty();
    std::size_t i = 0;
    while (i < _count) {
        Particle& p = _particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = _particles[_count - 1];  // swap-remove: order does not matter to the renderer
            --_count;
            // The index stays put, because the particle just moved into this slot has not been
            // aged yet.
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        const float t = p.age / p.lifetime;
        p.size = p.startSize * (sizeCurve ? _settings.sizeOverLifetime.Evaluate(t) : 1.0f);
        p.color = glm::mix(_settings.startColor, _settings.endColor, t);
        ++i;
    }
}

void ParticleSystem::EmitOver(float from, float to, bool closed) {
    if (to > from) {
        // The fraction carries over: at 10 per second and steps of 0.06 s, the debt is 0.6 (none
        // born), then 1.2 (one born, 0.2 kept). Births refused by a full array are still paid off,
        // so they do not come later.
        _emitDebt += _settings.rateOverTime * (to - from);
        // A particle owed to within a thousandth is born now: float steps fall short of their sum.
        const int n = static_cast<int>(_emitDebt + 1e-3f);
        _emitDebt -= static_cast<float>(n);
        Emit(n);
    }
    // Half-open stretches fire a burst on a shared border once: after 0 to 0.5 and 0.5 to 1, a
    // burst at 0.5 belongs to the second.
    for (const ParticleBurst& burst : _settings.bursts)
        if (burst.time >= from && (burst.time < to || (closed && burst.time <= to))) Emit(burst.count);
}

void ParticleSystem::Spawn() {
    if (_count >= _particles.size()) return;
    const ParticleSettings& s = _settings;
    glm::vec3 position(0.0f);
    glm::vec3 direction(0.0f, 0.0f, 1.0f);
    switch (s.shape) {
        case ParticleShape::Point:
            direction = Random::OnUnitSphere();
            break;
        case ParticleShape::Sphere: {
            position = Random::InsideUnitSphere() * s.radius;
            direction = math::SafeNormalize(position);
            if (direction == glm::vec3(0.0f)) direction = Random::OnUnitSphere();
            break;
        }
        case ParticleShape::Cone: {
            const glm::vec2 disc = Random::InsideUnitCircle() * s.radius;
            position = glm::vec3(disc.x, disc.y, 0.0f);
            // Drawing the cosine, not the angle, spreads directions evenly over the cap; even
            // angles would crowd around +z. A 60 degree cone draws from 0.5 to 1.
            const float cosTheta = Random::Range(std::cos(s.angle * math::kDeg2Rad), 1.0f);
            const float phi = Random::Range(0.0f, 2.0f * math::kPi);
            const float sinTheta = std::sqrt(std::max(0.0f, 1.0f - cosTheta * cosTheta));
            direction = glm::vec3(sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta);
            break;
        }
    }
    if (s.simulationSpace == SimulationSpace::World && gameObject()) {
        position = transform()->TransformPoint(position);
        // The direction is only rotated, so the object's scale moves the birth place but leaves
        // the speed as authored.
        direction = transform()->TransformDirection(direction);
    }
    const float lifetime = Random::Range(s.startLifetime.x, s.startLifetime.y);
    const float speed = Random::Range(s.startSpeed.x, s.startSpeed.y);
    const float size = Random::Range(s.startSize.x, s.startSize.y);

    Particle& p = _particles[_count++];
    p.position = position;
    p.velocity = direction * speed;
    p.age = 0.0f;
    // Keeps age / lifetime defined when unchecked settings give 0.
    p.lifetime = std::max(lifetime, 1e-4f);
    p.startSize = size;
    p.size = size * (s.sizeOverLifetime.Empty() ? 1.0f : s.sizeOverLifetime.Evaluate(0.0f));
    p.color = s.startColor;
}

void ParticleSystem::Awake() {
    Allocate();
}

void ParticleSystem::OnEnable() {
    ActiveSet<ParticleSystem>::Instance().Add(this);
    if (_settings.playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
    ActiveSet<ParticleSystem>::Instance().Remove(this);
    // Must be cleared here, or Play would return early on the next enable and the effect would not
    // restart.
    _emitting = false;
    _armed = false;
    _count = 0;
}

void ParticleSystem::Update() {
    Simulate(engine::Time::Delta());
}

}  // namespace engine

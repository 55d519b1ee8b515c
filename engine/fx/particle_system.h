#pragma once
// ParticleSystem: the lifetime model of a particle effect — emission, simulation, stop — without
// drawing (the renderer reads Particles()).
//
// Lifecycle:
//  - Play() starts a cycle of emission from time 0 (particles already alive stay); playing a
//    system that is emitting does nothing. With "playOnEnable" a system plays afresh each time it
//    is enabled, so a pooled effect restarts cleanly on every spawn.
//  - A non-looping system emits for `duration` seconds; a looping one cycle after cycle. Stop()
//    ends the emission at once; the particles alive live out their lifetimes. Clear() kills them.
//  - IsAlive(): emitting, or particles still alive.
//  - OnStopped() is raised ONCE per Play, from Simulate, when the system is no longer alive: its
//    emission finished (the end of a non-looping cycle, or Stop()) and its last particle died.
//    A looping system that is never stopped never raises it. Disabling the system (or deactivating
//    its object) stops and clears it silently.
//
// Simulation. Simulate(dt) ages and moves the particles (velocity, gravity, size and colour over
// life), removes the dead ones and emits the new ones (rate over time and bursts, each burst once
// per cycle when the cycle time passes it). New particles are born at the end of the step, at age 0.
// The engine calls it every frame in Update with the scaled frame time (Time::Delta()), so a time
// scale of 0 freezes effects. Particles live in a fixed array of "maxParticles" (allocated when the
// system awakes or its settings change); a step allocates nothing.
//
// Authored fields: those of ParticleSettings (engine/fx/particle_settings.h).
#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/active_set.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/fx/particle.h"
#include "engine/fx/particle_settings.h"

namespace engine {

class ParticleSystem final : public Component {
    QUILLO_COMPONENT(ParticleSystem)

public:
    ParticleSystem();
    void Fields(Binder& b) override;

    const ParticleSettings& Settings() const { return _settings; }
    // Replaces the settings; the particle array is resized to the new maximum (keeping the oldest
    // particles that fit).
    void SetSettings(const ParticleSettings& settings);

    void Play();
    void Stop();
    void Clear();
    // Emits `count` particles now (capped by the room left), whether or not the system is playing.
    void Emit(int count);

    // Advances the system by `dt` seconds. [Units: s] [Limit: >= 0; 0 and NaN do nothing]
    void Simulate(float dt);

    bool IsEmitting() const { return _emitting; }
    bool IsAlive() const { return _emitting || _count > 0; }
    std::size_t ParticleCount() const { return _count; }
    std::span<const Particle> Particles() const { return {_particles.data(), _count}; }
    // Time within the current emission cycle. [Units: s]
    float Time() const { return _time; }

    // Raised once per Play when the system has finished (see above).
    Event<ParticleSystem*>& OnStopped() { return _onStopped; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Allocate();
    void Age(float dt);
    // Emission over the cycle time from `from` to `to` (within one cycle); `closed` includes a
    // burst exactly at `to`.
    void EmitOver(float from, float to, bool closed);
    void Spawn();
    friend class ActiveSet<ParticleSystem>;
    ActiveSlot& RenderSlot() { return _slot; }

    ParticleSettings _settings;
    std::vector<Particle> _particles;  // fixed size: maxParticles
    std::size_t _count = 0;
    bool _emitting = false;
    bool _armed = false;  // a Play is waiting for its stop notification
    float _time = 0.0f;
    float _emitDebt = 0.0f;  // fraction of a particle owed by the rate
    Event<ParticleSystem*> _onStopped;
    ActiveSlot _slot;
};

}  // namespace engine

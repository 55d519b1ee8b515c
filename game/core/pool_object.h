#pragma once
// PoolObject: a pooled object that returns itself to its pool.
//
//  - Delay: each time the object is spawned (becomes active) its countdown restarts at `_delay`
//    seconds; the game manager's managed loop ticks it by the scaled frame time while the object is
//    out of the pool (it leaves the loop while pooled), and at 0 or below it despawns itself.
//  - ParticleLifetime: the first particle system among its children (inactive ones included) tells
//    it when it has stopped, and it despawns itself then.
// Each time it becomes active it raises OnSpawn; Despawn raises OnDespawn after returning it.
// Despawn does nothing for an object that was not spawned through the game manager or is already
// back in its pool, so it may be called repeatedly.
//
// Authored fields: "_despawnMethod" ("Delay", "ParticleLifetime"), "_delay" (s).
#include <span>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "game/core/i_updateable.h"
#include "game/core/tracked_ref.h"

namespace engine {
class ParticleSystem;
}

class PoolObject : public engine::Component, public IUpdateable {
    QUILLO_COMPONENT(PoolObject)

public:
    enum class despawMethod { Delay = 0, ParticleLifetime = 1 };

    PoolObject() = default;
    // Returns the object to its pool (when it is spawned) and raises OnDespawn.
    void Despawn();

    despawMethod DespawnMethod() const { return _despawnMethod; }
    // [Units: s]
    float Delay() const { return _delay; }
    float CurrentDelay() const { return _currentDelay; }

    void AddUpdateable() override;
    void RemoveUpdateable() override;
    void ManagedUpdate() override;

    engine::Event<PoolObject*> OnSpawn;
    engine::Event<PoolObject*> OnDespawn;

    void Fields(engine::Binder& b) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    despawMethod _despawnMethod = despawMethod::Delay;
    float _delay = 1.0f;
    float _currentDelay = 0.0f;
    TrackedRef<engine::ParticleSystem> _particles;
};

inline std::span<const char* const> EnumNames(PoolObject::despawMethod*) {
    static constexpr const char* names[] = {"Delay", "ParticleLifetime"};
    return names;
}

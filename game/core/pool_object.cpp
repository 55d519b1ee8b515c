/*
 * Returns a pooled object to its pool after a delay or when its particle system stops. Enabling it
 * restarts the countdown and raises OnSpawn; the managed update or the particle callback later
 * calls Despawn, which raises OnDespawn. Sending it back directly through the manager skips
 * OnDespawn.
 */
#include "game/core/pool_object.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/fx/particle_system.h"
#include "game/core/game_manager.h"

namespace {
constexpr int kStoppedTag = 0;
}

void PoolObject::Fields(engine::Binder& b) {
    b("_despawnMethod", _despawnMethod);
    b("_delay", _delay);
}

void PoolObject::Awake() {
    if (_despawnMethod != despawMethod::ParticleLifetime) return;
    auto* particles = gameObject()->GetComponentInChildren<engine::ParticleSystem>(true);
    if (!particles) return;
    _particles = TrackedRef<engine::ParticleSystem>(particles);
    particles->OnStopped().SubscribeOwned(this, kStoppedTag, [this](engine::ParticleSystem*) { Despawn(); });
}

void PoolObject::OnDestroy() {
    if (engine::ParticleSystem* particles = _particles.Get()) particles->OnStopped().UnsubscribeAll(this);
    RemoveUpdateable();
}

void PoolObject::OnEnable() {
    if (_despawnMethod == despawMethod::Delay) AddUpdateable();
    // Without this reset a reused instance would keep its spent countdown and despawn on its first
    // update.
    _currentDelay = _delay;
    OnSpawn.Raise(this);
}

void PoolObject::OnDisable() {
    if (_despawnMethod == despawMethod::Delay) RemoveUpdateable();
}

void PoolObject::AddUpdateable() {
    if (GameManager* game = GameManager::Instance()) game->AddUpdateable(this);
}

void PoolObject::RemoveUpdateable() {
    if (GameManager* game = GameManager::Instance()) game->RemoveUpdateable(this);
}

void PoolObject::ManagedUpdate() {
    // With a delay of 1 and frames of 0.4 the counter runs 0.6, 0.2, -0.2, so the third update
    // despawns.
    _currentDelay -= engine::Time::Delta();
    if (_currentDelay <= 0.0f) Despawn();
}

void PoolObject::Despawn() {
    GameManager* game = GameManager::Instance();
    // A repeat call after the return stops here, so OnDespawn is not raised twice.
    if (!game || !game->IsSpawned(transform())) return;
    game->Despaw(gameObject());
    OnDespawn.Raise(this);
}

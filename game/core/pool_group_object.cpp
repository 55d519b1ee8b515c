/*
 * Subscribes once to the neighbouring PoolObject's events, passes them to PoolGroupsManager, and
 * ends both subscription and membership on destruction.
 */
#include "game/core/pool_group_object.h"

#include "engine/core/game_object.h"
#include "game/core/pool_group_data.h"
#include "game/core/pool_groups_manager.h"
#include "game/core/pool_object.h"

namespace {
constexpr int kSpawnTag = 0;
constexpr int kDespawnTag = 1;
}  // namespace

void PoolGroupObject::Fields(engine::Binder& b) { b("_poolGroup", _poolGroup); }

void PoolGroupObject::Init() {
    if (_init) return;
    auto* poolObject = gameObject() ? gameObject()->GetComponent<::PoolObject>() : nullptr;
    // _init is still false here, so a later Init call searches again.
    if (!poolObject) return;
    _init = true;
    _poolObject = TrackedRef<::PoolObject>(poolObject);
    poolObject->OnSpawn.SubscribeOwned(this, kSpawnTag, [this](::PoolObject*) { PoolGroupsManager::Spawn(this); });
    poolObject->OnDespawn.SubscribeOwned(this, kDespawnTag,
                                         [this](::PoolObject*) { PoolGroupsManager::Despawn(this); });
}

void PoolGroupObject::OnDestroy() {
    // The handlers capture this, so they must go before it does. The PoolObject may already be
    // gone.
    if (::PoolObject* poolObject = _poolObject.Get()) {
        poolObject->OnSpawn.UnsubscribeAll(this);
        poolObject->OnDespawn.UnsubscribeAll(this);
    }
    PoolGroupsManager::Despawn(this);
}

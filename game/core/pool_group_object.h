#pragma once
// PoolGroupObject: puts a pooled object under the cap of its pool group. It follows its PoolObject's
// spawn and despawn events and reports them to PoolGroupsManager, which returns the oldest member of
// a full group to its pool when another one is spawned.
//
// Authored fields: "_poolGroup" (a PoolGroupData asset).
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "game/core/tracked_ref.h"

class PoolGroupData;
class PoolObject;

class PoolGroupObject : public engine::Component {
    QUILLO_COMPONENT(PoolGroupObject)

public:
    PoolGroupObject() = default;
    // Finds the PoolObject on the same object and subscribes to its events, once. Called when the
    // component is created and again before each use.
    void Init();

    const PoolGroupData* PoolGroup() const { return _poolGroup.Get(); }
    ::PoolObject* PoolObject() const { return _poolObject.Get(); }

    void Fields(engine::Binder& b) override;

protected:
    void Awake() override { Init(); }
    void OnEnable() override { Init(); }
    void OnDestroy() override;

private:
    engine::AssetRef<PoolGroupData> _poolGroup;
    TrackedRef<::PoolObject> _poolObject;
    bool _init = false;
};

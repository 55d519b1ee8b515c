/*
 * Finds or creates pools by name and ticks them in creation order.
 */
#include "engine/pool/spawn_pools.h"

namespace engine {

SpawnPool* SpawnPools::Find(std::string_view name) const {
    auto it = _byName.find(name);
    return it == _byName.end() ? nullptr : it->second;
}

SpawnPool& SpawnPools::Create(std::string_view name) {
    if (SpawnPool* existing = Find(name)) return *existing;
    // Each pool has its own allocation, so the pointers in _byName and the references handed out
    // survive growth of the list.
    _pools.push_back(std::make_unique<SpawnPool>(_scene, std::string(name)));
    SpawnPool* pool = _pools.back().get();
    _byName.emplace(std::string(name), pool);
    return *pool;
}

void SpawnPools::Tick(float dt) {
    // By index: a despawn's callbacks may create pools.
    for (std::size_t i = 0; i < _pools.size(); ++i) _pools[i]->Tick(dt);
}

}  // namespace engine

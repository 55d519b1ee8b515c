/*
 * Hands out projectile instances and queues them again after their flight. A request takes the
 * longest-waiting instance or makes one, then runs its Setup; when the flight ends, End calls
 * ReturnProjectile. The _waiting and _inFlight flags keep an instance from being queued twice or
 * while it flies.
 */
#include "game/fight/projectile_pool.h"

#include "game/fight/projectile_instance.h"

namespace Tolvern::FightSystem {

ProjectilePool::ProjectilePool() = default;
// Defined here because unique_ptr needs the complete ProjectileInstance type to delete its
// elements.
ProjectilePool::~ProjectilePool() = default;

ProjectilePool& ProjectilePool::ProjectilesPool() {
    static ProjectilePool pool;
    return pool;
}

ProjectilePool::ProjectileInstance* ProjectilePool::GetProjectile(
    const ProjectileFrameData& entry, const glm::vec3& position, const glm::vec3& direction, Character& owner,
    std::span<engine::Collider*> colliderBuffer, const DeathTypeReference& deathType, float sliceChance) {
    ProjectileInstance* instance = _count ? PopOldest() : Make();
    instance->Setup(entry, position, direction, owner, colliderBuffer, deathType, sliceChance);
    return instance;
}

ProjectilePool::ProjectileInstance* ProjectilePool::NewProjectile(
    const ProjectileFrameData& entry, const glm::vec3& position, const glm::vec3& direction, Character& owner,
    std::span<engine::Collider*> colliderBuffer, const DeathTypeReference& deathType, float sliceChance) {
    ProjectileInstance* instance = Make();
    instance->Setup(entry, position, direction, owner, colliderBuffer, deathType, sliceChance);
    return instance;
}

void ProjectilePool::ReturnProjectile(ProjectileInstance* instance) {
    if (!instance || instance->_pool != this || instance->_waiting || instance->_inFlight) return;
    instance->_waiting = true;
    // Wraps past the end: with room for 4, head 3 and 2 waiting, the slot is (3 + 2) % 4 = 1. A
    // free slot exists because each instance waits at most once.
    _available[(_head + _count) % _available.size()] = instance;
    ++_count;
}

ProjectilePool::ProjectileInstance* ProjectilePool::Make() {
    _instances.push_back(std::make_unique<ProjectileInstance>());
    ProjectileInstance* instance = _instances.back().get();
    instance->_pool = this;
    // The ring grows with the instances, its waiting entries unrolled to start at 0.
    std::vector<ProjectileInstance*> ring(_instances.size(), nullptr);
    // On the first call the old ring is empty, but _count is 0 then, so the modulo is not reached.
    for (std::size_t i = 0; i < _count; ++i) ring[i] = _available[(_head + i) % _available.size()];
    _available.swap(ring);
    _head = 0;
    return instance;
}

ProjectilePool::ProjectileInstance* ProjectilePool::PopOldest() {
    // Needs _count above 0, which GetProjectile checks.
    ProjectileInstance* instance = _available[_head];
    _available[_head] = nullptr;
    _head = (_head + 1) % _available.size();
    --_count;
    instance->_waiting = false;
    return instance;
}

}  // namespace Tolvern::FightSystem

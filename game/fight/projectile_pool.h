#pragma once
// ProjectilePool: the one process-wide store of projectile instances, made at first use
// (ProjectilesPool()). Finished projectiles wait in `_available`, first in first out, and keep
// their ray buffer and their record table for the next flight.
//
// The pool owns every instance it ever made, also those made by NewProjectile (fired from a
// point): an instance is never freed while the process runs, so a pointer to one never dangles;
// on Destroy every instance comes back here. A pool may also be made on its own (tests).
//
// Nothing allocates once the pool holds as many instances as fly at the same time.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "game/fight/move_instance.h"

class Character;
namespace engine {
class Collider;
}

namespace Tolvern::FightSystem {

class DeathTypeReference;
class ProjectileFrameData;

class ProjectilePool {
public:
    using ProjectileInstance = Move::MoveInstance::ProjectileInstance;

    ProjectilePool();
    ~ProjectilePool();
    ProjectilePool(const ProjectilePool&) = delete;
    ProjectilePool& operator=(const ProjectilePool&) = delete;

    // The process-wide pool.
    static ProjectilePool& ProjectilesPool();

    // The oldest available instance (a new one when none waits), set up for a flight with these
    // values (see ProjectileInstance::Setup). `colliderBuffer` is the owner's; it must outlive the
    // flight. [Units: position world units; direction need not be unit length]
    ProjectileInstance* GetProjectile(const ProjectileFrameData& entry, const glm::vec3& position,
                                      const glm::vec3& direction, Character& owner,
                                      std::span<engine::Collider*> colliderBuffer, const DeathTypeReference& deathType,
                                      float sliceChance);
    // A newly made instance (the waiting ones are left alone), set up the same way.
    ProjectileInstance* NewProjectile(const ProjectileFrameData& entry, const glm::vec3& position,
                                      const glm::vec3& direction, Character& owner,
                                      std::span<engine::Collider*> colliderBuffer, const DeathTypeReference& deathType,
                                      float sliceChance);
    // Puts a finished instance at the back of the queue. An instance that already waits, or that
    // this pool did not make, is ignored.
    void ReturnProjectile(ProjectileInstance* instance);

    // Instances waiting, and the one that would be handed out next (null when none waits).
    std::size_t AvailableCount() const { return _count; }
    ProjectileInstance* Oldest() const { return _count ? _available[_head] : nullptr; }
    // Every instance made so far.
    std::size_t Size() const { return _instances.size(); }

private:
    ProjectileInstance* Make();
    ProjectileInstance* PopOldest();

    std::vector<std::unique_ptr<ProjectileInstance>> _instances;
    // A ring of waiting instances: `_count` of them from `_head` on. Its room always equals the
    // number of instances, so returning never allocates.
    std::vector<ProjectileInstance*> _available;
    std::size_t _head = 0;
    std::size_t _count = 0;
};

}  // namespace Tolvern::FightSystem

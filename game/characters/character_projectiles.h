#pragma once
// CharacterProjectiles: the projectiles and beams a character has fired and that are still alive,
// and their ticks.
//
// Owned by Character, which forwards its projectile and beam calls here and ticks the lists from
// its managed loop (Tick each physics step, TickUpdate each frame). All of it is run-time state.
//
// Projectiles are pooled instances (the process-wide ProjectilePool keeps them alive); this list
// only points at them. Beams are owned here. Both lists are walked by index and re-read after every
// tick, because a projectile or beam that ends removes itself during its own tick: a projectile
// takes itself off the list (RemoveProjectile); a beam that ends in its Tick is only marked by
// RemoveBeam and destroyed by the walk once every beam has ticked.
//
// Nothing allocates per step once the projectile list has its room (Reserve) and no more beams are
// alive at once than were before.
#include <cstddef>
#include <memory>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit.h"
#include "game/fight/move_instance.h"

class Character;
namespace engine {
class Collider;
}
namespace Tolvern::FightSystem {
class DeathTypeReference;
class ProjectileFrameData;
}  // namespace Tolvern::FightSystem

class CharacterProjectiles {
public:
    using ProjectileInstance = Tolvern::FightSystem::Move::MoveInstance::ProjectileInstance;
    using BeamInstance = Tolvern::FightSystem::Move::MoveInstance::BeamInstance;
    using ProjectileFrameData = Tolvern::FightSystem::ProjectileFrameData;
    using DeathTypeReference = Tolvern::FightSystem::DeathTypeReference;

    CharacterProjectiles();
    ~CharacterProjectiles();

    // Room for `count` projectiles in flight without growing.
    void Reserve(std::size_t count) { _projectiles.reserve(count); }

    // Fires from `shooter` (its local point: the entry's offset), along its forward — or, when the
    // entry asks, from beside and / or aimed at the first registered character in the box swept
    // ahead over the projectile's range (`sweepHits` and `targets` are the shooter's buffers; the
    // projectile keeps `overlaps` for its flight). The instance comes from the shared pool.
    ProjectileInstance* Fire(Character& shooter, const ProjectileFrameData& data,
                             const DeathTypeReference& deathType, float sliceChance,
                             std::span<engine::RaycastHit> sweepHits, std::span<engine::Collider*> overlaps,
                             engine::LayerMask targets);
    // The same from `spawnPoint` + the entry's offset (a world offset).
    ProjectileInstance* Fire(Character& shooter, const ProjectileFrameData& data,
                             const DeathTypeReference& deathType, float sliceChance,
                             std::span<engine::RaycastHit> sweepHits, std::span<engine::Collider*> overlaps,
                             engine::LayerMask targets, const glm::vec3& spawnPoint);

    // A projectile already in the list (or null) is not added again.
    void AddProjectile(ProjectileInstance* projectile);
    void RemoveProjectile(ProjectileInstance* projectile);
    void AddBeam(std::unique_ptr<BeamInstance> beam);
    // Ends the beam; it is destroyed at once, or after the tick that removed it.
    void RemoveBeam(BeamInstance* beam);
    const std::vector<ProjectileInstance*>& Projectiles() const { return _projectiles; }
    // Beams not yet ended.
    std::size_t BeamCount() const;

    // The physics-step tick of every projectile, then of every beam (ended beams are destroyed).
    void Tick();
    // The frame tick of every projectile and beam.
    void TickUpdate();
    // Ends every projectile (without its destroy effect) and beam still alive; their visuals and
    // sounds go with them.
    void EndAll();

private:
    std::vector<ProjectileInstance*> _projectiles;
    std::vector<std::unique_ptr<BeamInstance>> _beams;
};

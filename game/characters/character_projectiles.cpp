// Character: the projectiles and beams it fires, and their lists.
//
// Both lists are walked by index and re-read after every tick, because a projectile or beam that
// ends removes itself during its own tick. Projectiles are pooled instances (the pool keeps them
// alive); beams are owned here, and a beam that ends in its Tick is only marked by RemoveBeam and
// destroyed by the walk once every beam has ticked.
#include <algorithm>
#include <span>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/fight/beam_instance.h"
#include "game/fight/move_frame_data.h"
#include "game/fight/projectile_data.h"
#include "game/fight/projectile_instance.h"
#include "game/fight/projectile_pool.h"

namespace {

// Half extents of the box swept ahead to find a target to aim at or spawn beside.
constexpr glm::vec3 kTargetSweepHalfExtents{3.0f, 5.0f, 3.0f};

// The first registered character (not this one) in the box swept ahead over the projectile's
// range, in the order the sweep reports them; null when there is none.
Character* FindProjectileTarget(Character& self, const Tolvern::FightSystem::ProjectileFrameData& data,
                                std::span<engine::RaycastHit> hits, engine::LayerMask mask) {
    const GameManager* manager = GameManager::Instance();
    engine::GameObject* object = self.gameObject();
    const float range = data.Projectile().Speed() * data.Projectile().LifeTime();
    if (!manager || !object || !object->Scene() || !(range > 0.0f)) return nullptr;
    const engine::Transform* body = self.transform();
    const int count = engine::PhysicsWorld::Of(*object->Scene())
                          .BoxCastAll(body->Position(), kTargetSweepHalfExtents, body->Rotation(), body->Forward(),
                                      range, hits, mask);
    for (int i = 0; i < count && i < static_cast<int>(hits.size()); ++i) {
        const engine::Collider* collider = hits[static_cast<std::size_t>(i)].collider;
        if (!collider || collider->gameObject() == object) continue;
        if (Character* target = manager->GetCharacter(collider)) return target;
    }
    return nullptr;
}

// With a target found ahead: spawn beside it (its local point `Offset`) and / or aim at its body
// centre, as the entry asks. Without one the shot keeps `position` and flies along `direction`.
void AimProjectile(Character& self, const Tolvern::FightSystem::ProjectileFrameData& data,
                 std::span<engine::RaycastHit> hits, engine::LayerMask mask, glm::vec3& position, glm::vec3& direction) {
    if (!data.LookAtTarget() && !data.SpawnAtTarget()) return;
    Character* target = FindProjectileTarget(self, data, hits, mask);
    if (!target) return;
    if (data.SpawnAtTarget()) position = target->transform()->TransformPoint(data.Offset());
    if (data.LookAtTarget()) {
        const glm::vec3 toward = target->BodyCenterPosition() - position;
        const float length = glm::length(toward);
        if (length > 0.0f) direction = toward / length;
    }
}

}  // namespace

Character::ProjectileInstance* Character::FireProjectile(const ProjectileFrameData& data,
                                                         const DeathTypeReference& deathType, float sliceChance) {
    glm::vec3 position = transform()->TransformPoint(data.Offset());
    glm::vec3 direction = Forward();
    AimProjectile(*this, data, _collisionHits, _hitsLayer, position, direction);
    ProjectileInstance* projectile = Tolvern::FightSystem::ProjectilePool::ProjectilesPool().GetProjectile(
        data, position, direction, *this, _overlapHits, deathType, sliceChance);
    AddProjectile(projectile);
    return projectile;
}

Character::ProjectileInstance* Character::FireProjectile(const ProjectileFrameData& data,
                                                         const DeathTypeReference& deathType, float sliceChance,
                                                         const glm::vec3& spawnPoint) {
    glm::vec3 position = spawnPoint + data.Offset();
    glm::vec3 direction = Forward();
    AimProjectile(*this, data, _collisionHits, _hitsLayer, position, direction);
    ProjectileInstance* projectile = Tolvern::FightSystem::ProjectilePool::ProjectilesPool().NewProjectile(
        data, position, direction, *this, _overlapHits, deathType, sliceChance);
    AddProjectile(projectile);
    return projectile;
}

void Character::AddProjectile(ProjectileInstance* projectile) {
    if (!projectile || std::find(_projectileInstances.begin(), _projectileInstances.end(), projectile) !=
                           _projectileInstances.end())
        return;
    _projectileInstances.push_back(projectile);
}

void Character::RemoveProjectile(ProjectileInstance* projectile) {
    auto found = std::find(_projectileInstances.begin(), _projectileInstances.end(), projectile);
    if (found != _projectileInstances.end()) _projectileInstances.erase(found);
}

void Character::AddBeam(std::unique_ptr<BeamInstance> beam) {
    if (beam) _beamInstances.push_back(std::move(beam));
}

void Character::RemoveBeam(BeamInstance* beam) {
    auto found = std::find_if(_beamInstances.begin(), _beamInstances.end(),
                              [beam](const std::unique_ptr<BeamInstance>& held) { return held.get() == beam; });
    if (found == _beamInstances.end()) return;
    (*found)->End();
    // Inside its own Tick the beam must live on until the Tick returns: the walk drops it then.
    if (!(*found)->Ticking()) _beamInstances.erase(found);
}

std::size_t Character::BeamCount() const {
    return static_cast<std::size_t>(std::count_if(_beamInstances.begin(), _beamInstances.end(),
                                                  [](const std::unique_ptr<BeamInstance>& b) { return !b->Ended(); }));
}

void Character::TickProjectiles() {
    for (std::size_t i = 0; i < _projectileInstances.size();) {
        ProjectileInstance* projectile = _projectileInstances[i];
        projectile->Tick();
        // A projectile that ended took itself off the list: the next one is now at i.
        if (i < _projectileInstances.size() && _projectileInstances[i] == projectile) ++i;
    }
    // A beam that ends asks to be removed from inside its Tick; it stays in place (so the indices
    // hold) and is destroyed here, after every beam has ticked.
    for (std::size_t i = 0; i < _beamInstances.size(); ++i) _beamInstances[i]->Tick();
    std::erase_if(_beamInstances, [](const std::unique_ptr<BeamInstance>& beam) { return beam->Ended(); });
}

void Character::TickProjectilesUpdate() {
    for (std::size_t i = 0; i < _projectileInstances.size(); ++i) _projectileInstances[i]->TickUpdate();
    for (std::size_t i = 0; i < _beamInstances.size(); ++i) _beamInstances[i]->TickUpdate();
}

void Character::EndProjectiles() {
    // Each one takes itself off the list; walking from the back keeps the indices valid.
    for (std::size_t i = _projectileInstances.size(); i-- > 0;)
        if (i < _projectileInstances.size()) _projectileInstances[i]->DestroyQuietly();
    _projectileInstances.clear();
    for (auto& beam : _beamInstances) beam->End();
    _beamInstances.clear();
}

void Character::FireMoveProjectile(const ProjectileFrameData& entry, const DeathTypeReference& deathType,
                                   float sliceChance) {
    FireProjectile(entry, deathType, sliceChance);
}

void Character::StartBeam(const BeamFrameData& entry, std::span<engine::RaycastHit> buffer,
                          const DeathTypeReference& deathType, float sliceChance) {
    AddBeam(std::make_unique<BeamInstance>(entry, *this, buffer, deathType, sliceChance));
}

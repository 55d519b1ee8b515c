// CharacterProjectiles: the lists of a character's live projectiles and beams, their firing and
// their ticks.
#include "game/characters/character_projectiles.h"

#include <algorithm>
#include <span>
#include <utility>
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

CharacterProjectiles::CharacterProjectiles() = default;
CharacterProjectiles::~CharacterProjectiles() = default;

CharacterProjectiles::ProjectileInstance* CharacterProjectiles::Fire(
    Character& shooter, const ProjectileFrameData& data, const DeathTypeReference& deathType, float sliceChance,
    std::span<engine::RaycastHit> sweepHits, std::span<engine::Collider*> overlaps, engine::LayerMask targets) {
    glm::vec3 position = shooter.transform()->TransformPoint(data.Offset());
    glm::vec3 direction = shooter.Forward();
    AimProjectile(shooter, data, sweepHits, targets, position, direction);
    ProjectileInstance* projectile = Tolvern::FightSystem::ProjectilePool::ProjectilesPool().GetProjectile(
        data, position, direction, shooter, overlaps, deathType, sliceChance);
    AddProjectile(projectile);
    return projectile;
}

CharacterProjectiles::ProjectileInstance* CharacterProjectiles::Fire(
    Character& shooter, const ProjectileFrameData& data, const DeathTypeReference& deathType, float sliceChance,
    std::span<engine::RaycastHit> sweepHits, std::span<engine::Collider*> overlaps, engine::LayerMask targets,
    const glm::vec3& spawnPoint) {
    glm::vec3 position = spawnPoint + data.Offset();
    glm::vec3 direction = shooter.Forward();
    AimProjectile(shooter, data, sweepHits, targets, position, direction);
    // From the pool as well: the pool keeps every instance it ever made, so an instance made for
    // every shot (an orb fires for the whole run) would only ever pile up.
    ProjectileInstance* projectile = Tolvern::FightSystem::ProjectilePool::ProjectilesPool().GetProjectile(
        data, position, direction, shooter, overlaps, deathType, sliceChance);
    AddProjectile(projectile);
    return projectile;
}

void CharacterProjectiles::AddProjectile(ProjectileInstance* projectile) {
    if (!projectile || std::find(_projectiles.begin(), _projectiles.end(), projectile) != _projectiles.end()) return;
    _projectiles.push_back(projectile);
}

void CharacterProjectiles::RemoveProjectile(ProjectileInstance* projectile) {
    auto found = std::find(_projectiles.begin(), _projectiles.end(), projectile);
    if (found != _projectiles.end()) _projectiles.erase(found);
}

void CharacterProjectiles::AddBeam(std::unique_ptr<BeamInstance> beam) {
    if (beam) _beams.push_back(std::move(beam));
}

void CharacterProjectiles::RemoveBeam(BeamInstance* beam) {
    auto found = std::find_if(_beams.begin(), _beams.end(),
                              [beam](const std::unique_ptr<BeamInstance>& held) { return held.get() == beam; });
    if (found == _beams.end()) return;
    (*found)->End();
    // Inside its own Tick the beam must live on until the Tick returns: the walk drops it then.
    if (!(*found)->Ticking()) _beams.erase(found);
}

std::size_t CharacterProjectiles::BeamCount() const {
    return static_cast<std::size_t>(std::count_if(_beams.begin(), _beams.end(),
                                                  [](const std::unique_ptr<BeamInstance>& b) { return !b->Ended(); }));
}

void CharacterProjectiles::Tick() {
    for (std::size_t i = 0; i < _projectiles.size();) {
        ProjectileInstance* projectile = _projectiles[i];
        projectile->Tick();
        // A projectile that ended took itself off the list: the next one is now at i.
        if (i < _projectiles.size() && _projectiles[i] == projectile) ++i;
    }
    // A beam that ends asks to be removed from inside its Tick; it stays in place (so the indices
    // hold) and is destroyed here, after every beam has ticked.
    for (std::size_t i = 0; i < _beams.size(); ++i) _beams[i]->Tick();
    std::erase_if(_beams, [](const std::unique_ptr<BeamInstance>& beam) { return beam->Ended(); });
}

void CharacterProjectiles::TickUpdate() {
    for (std::size_t i = 0; i < _projectiles.size(); ++i) _projectiles[i]->TickUpdate();
    for (std::size_t i = 0; i < _beams.size(); ++i) _beams[i]->TickUpdate();
}

void CharacterProjectiles::EndAll() {
    // Each one takes itself off the list; walking from the back keeps the indices valid.
    for (std::size_t i = _projectiles.size(); i-- > 0;)
        if (i < _projectiles.size()) _projectiles[i]->DestroyQuietly();
    _projectiles.clear();
    for (auto& beam : _beams) beam->End();
    _beams.clear();
}

// Character: the projectiles and beams it fires. (Placeholder definitions until they are written.)
#include "game/characters/character.h"
#include "game/fight/beam_instance.h"
#include "game/fight/projectile_instance.h"

Character::ProjectileInstance* Character::FireProjectile(const ProjectileFrameData&, const DeathTypeReference&, float) {
    return nullptr;
}
Character::ProjectileInstance* Character::FireProjectile(const ProjectileFrameData&, const DeathTypeReference&, float,
                                                         const glm::vec3&) {
    return nullptr;
}
void Character::AddProjectile(ProjectileInstance*) {}
void Character::RemoveProjectile(ProjectileInstance*) {}
void Character::AddBeam(std::unique_ptr<BeamInstance>) {}
void Character::RemoveBeam(BeamInstance*) {}
std::size_t Character::BeamCount() const { return _beamInstances.size(); }
void Character::TickProjectiles() {}
void Character::TickProjectilesUpdate() {}
void Character::EndProjectiles() {}
void Character::FireMoveProjectile(const ProjectileFrameData&, const DeathTypeReference&, float) {}
void Character::StartBeam(const BeamFrameData&, std::span<engine::RaycastHit>, const DeathTypeReference&, float) {}

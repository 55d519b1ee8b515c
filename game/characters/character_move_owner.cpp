// Character: the hooks of its running move and of hit delivery. (Placeholder definitions until
// they are written.)
#include "game/characters/character.h"

Tolvern::FightSystem::IHitWorld* Character::HitWorld() { return &_hitWorld; }
void Character::CrossFadeMove(const Tolvern::FightSystem::Move& move) { CrossFadeMoveAnimation(&move); }
float Character::AnimationSpeed() const { return 1.0f; }
void Character::SetAnimationSpeed(float) {}
void Character::PauseAnimation() {}
void Character::RestoreAnimationSpeed() {}
glm::vec3 Character::RootMotionDelta() const { return glm::vec3(0.0f); }
glm::vec3 Character::BodyCenterPosition() const { return Position(); }
glm::vec3 Character::BodyPartPosition(int) const { return Position(); }
glm::vec3 Character::Forward() const { return glm::vec3(0.0f, 0.0f, 1.0f); }
glm::vec3 Character::Up() const { return glm::vec3(0.0f, 1.0f, 0.0f); }
float Character::CapsuleRadius() const { return 0.5f; }
void Character::FaceForced(const glm::vec3&) {}
void Character::SpawnParticle(const Tolvern::FightSystem::ParticleFrameData&) {}
void Character::SpawnAttackMarker(const Tolvern::FightSystem::AttackMarkerFrameData&) {}
engine::Transform* Character::SpawnSpellIndicator(const engine::Template&) { return nullptr; }
void Character::UpdateSpellIndicator(engine::Transform&, bool, float) {}
void Character::DespawnSpellIndicator(engine::Transform&) {}
void Character::PlaySound(const AudioData&, const glm::vec3&) {}
bool Character::KnockUpResistant() const { return false; }
bool Character::ShieldBlocks() const { return false; }
glm::vec3 Character::Position() const { return transform()->Position(); }
engine::Collider* Character::HitCollider() const { return _characterCollider.Get(); }
void Character::SetExtraForce(const glm::vec3& force) { _motion.extraForce = force; }
void Character::ReceiveHit(Tolvern::FightSystem::IHitTarget* attacker, const HitData& hit,
                           const DeathTypeReference& deathType, float sliceChance) {
    Damage(dynamic_cast<Character*>(attacker), hit, deathType, sliceChance);
}

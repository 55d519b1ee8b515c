// Character: its IMoveOwner and IHitTarget implementation — the hooks through which its running move
// drives its clips, reads its body, spawns the move's effects, fires its projectiles and beams, and
// delivers hits to it. They are Character's own interface: each reads or forwards to the state and
// collaborators the facade holds.
#include <cmath>
#include <memory>
#include <span>

#include "engine/anim/clip_player.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/capsule_collider.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/characters/health.h"
#include "game/core/audio_data.h"
#include "game/core/game_manager.h"
#include "game/fight/beam_instance.h"
#include "game/fight/move.h"
#include "game/fight/move_frame_data.h"

Tolvern::FightSystem::IHitWorld* Character::HitWorld() { return &_hitWorld; }

// ---- animation player ----

void Character::CrossFadeMove(const Tolvern::FightSystem::Move& move) { CrossFadeMoveAnimation(&move); }

float Character::AnimationSpeed() const {
    const engine::ClipPlayer* player = _appearance.Player();
    return player ? player->Speed() : 1.0f;
}

void Character::SetAnimationSpeed(float speed) {
    if (engine::ClipPlayer* player = _appearance.Player()) player->SetSpeed(speed);
}

void Character::PauseAnimation() {
    if (engine::ClipPlayer* player = _appearance.Player()) player->Pause();
}

void Character::RestoreAnimationSpeed() {
    if (engine::ClipPlayer* player = _appearance.Player()) player->RestoreSpeed();
}

// The travel the clips have made since it was last taken (once per frame, by the running move).
glm::vec3 Character::RootMotionDelta() const {
    engine::ClipPlayer* player = _appearance.Player();
    return player ? player->ConsumeRootMotion() : glm::vec3(0.0f);
}

// ---- body ----

glm::vec3 Character::BodyCenterPosition() const {
    const engine::Transform* centre = _bodyCenter.Get();
    return centre ? centre->Position() : Position();
}

glm::vec3 Character::BodyPartPosition(int part) const {
    const engine::Transform* point = GetBodyPart(part);
    return point ? point->Position() : Position();
}

glm::vec3 Character::Forward() const { return transform()->Forward(); }
glm::vec3 Character::Up() const { return transform()->Up(); }

float Character::CapsuleRadius() const {
    const engine::CapsuleCollider* capsule = _characterCollider.Get();
    return capsule ? capsule->Radius() : _collisionSettings.Radius();
}

void Character::FaceForced(const glm::vec3& point) { LookAt(point, true, 1.0f, true); }

glm::vec3 Character::Position() const { return transform()->Position(); }
engine::Collider* Character::HitCollider() const { return _characterCollider.Get(); }
void Character::SetExtraForce(const glm::vec3& force) { _motion.extraForce = force; }

// ---- timeline actions ----

void Character::SpawnParticle(const Tolvern::FightSystem::ParticleFrameData& entry) {
    GameManager* manager = GameManager::Instance();
    const engine::Template* effect = entry.Particles().Get();
    if (!manager || !effect) return;
    engine::Transform* self = transform();
    engine::Transform* part = entry.AttachBodyPart() ? GetBodyPart(entry.BodyPart()) : nullptr;
    // Attached to the body part, or placed at the character (not parented).
    engine::Transform* spawned = part ? manager->Spawn(effect, part) : manager->Spawn(effect, self->Position());
    if (!spawned) return;
    engine::Transform* anchor = part ? part : self;
    if (entry.MatchCharacterRotation()) spawned->SetRotation(self->Rotation());
    spawned->SetPosition(anchor->TransformPoint(entry.Offset()));
    spawned->Rotate(entry.OffsetRotation(), engine::Space::Self);
}

void Character::SpawnAttackMarker(const Tolvern::FightSystem::AttackMarkerFrameData& entry) {
    GameManager* manager = GameManager::Instance();
    const engine::Template* effect = entry.Particles().Get();
    if (!manager || !effect) return;
    // On the weapon hand; a character without a weapon holder carries it itself.
    engine::Transform* holder = _appearance.WeaponHolder();
    if (!holder) holder = transform();
    engine::Transform* spawned = manager->Spawn(effect, holder);
    if (spawned) spawned->SetPositionAndRotation(holder->Position(), holder->Rotation());
}

glm::quat Character::FacingRotation() const {
    const glm::vec3 f = Forward();
    if (f.x * f.x + f.z * f.z < 1e-8f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return glm::angleAxis(std::atan2(f.x, f.z), glm::vec3(0.0f, 1.0f, 0.0f));
}

engine::Transform* Character::SpawnSpellIndicator(const engine::Template& indicator) {
    return _spellIndicator.Spawn(indicator, Position(), FacingRotation());
}

void Character::UpdateSpellIndicator(engine::Transform& indicator, bool shown, float progress) {
    _spellIndicator.Update(indicator, shown, progress, Position(), FacingRotation());
}

void Character::DespawnSpellIndicator(engine::Transform& indicator) { _spellIndicator.Despawn(indicator); }

void Character::FireMoveProjectile(const ProjectileFrameData& entry, const DeathTypeReference& deathType,
                                   float sliceChance) {
    FireProjectile(entry, deathType, sliceChance);
}

void Character::StartBeam(const BeamFrameData& entry, std::span<engine::RaycastHit> buffer,
                          const DeathTypeReference& deathType, float sliceChance) {
    AddBeam(std::make_unique<BeamInstance>(entry, *this, buffer, deathType, sliceChance));
}

void Character::PlaySound(const AudioData& audio, const glm::vec3& position) { audio.Play(position); }

// ---- the hit target ----

bool Character::KnockUpResistant() const {
    const CharacterData* data = Data();
    return data && data->KnockedupResistant();
}

bool Character::ShieldBlocks() const {
    const CharacterData* data = Data();
    const ::Health* health = _health.Get();
    return data && health && data->ShieldType() == CharacterData::shieldType::Block && health->HaveShield();
}

void Character::ReceiveHit(Tolvern::FightSystem::IHitTarget* attacker, const HitData& hit,
                           const DeathTypeReference& deathType, float sliceChance) {
    Damage(dynamic_cast<Character*>(attacker), hit, deathType, sliceChance);
}

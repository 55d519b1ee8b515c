// Character: the hooks of its running move and of hit delivery.
#include <cmath>

#include "engine/anim/clip_player.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/capsule_collider.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/characters/health.h"
#include "game/core/audio_data.h"
#include "game/core/effects/effects_service.h"
#include "game/core/effects/spell_indicator.h"
#include "game/core/game_manager.h"
#include "game/fight/move.h"
#include "game/fight/move_frame_data.h"

// The object belongs to this character, so callers must neither delete the pointer nor keep it
// longer than the character.
Tolvern::FightSystem::IHitWorld* Character::HitWorld() { return &_hitWorld; }

// ---- animation player ----

void Character::CrossFadeMove(const Tolvern::FightSystem::Move& move) { CrossFadeMoveAnimation(&move); }

// Without a clip player this reports the normal speed of 1, not 0, so a character that has no
// animation does not look paused.
float Character::AnimationSpeed() const {
    const engine::ClipPlayer* player = _clipPlayer.Get();
    return player ? player->Speed() : 1.0f;
}

// Without a player the value is dropped, not stored for later.
void Character::SetAnimationSpeed(float speed) {
    if (engine::ClipPlayer* player = _clipPlayer.Get()) player->SetSpeed(speed);
}

void Character::PauseAnimation() {
    if (engine::ClipPlayer* player = _clipPlayer.Get()) player->Pause();
}

// The speed to return to is kept by the clip player; the character holds no copy of it.
void Character::RestoreAnimationSpeed() {
    if (engine::ClipPlayer* player = _clipPlayer.Get()) player->RestoreSpeed();
}

// The travel the clips have made since it was last taken (once per frame, by the running move).
glm::vec3 Character::RootMotionDelta() const {
    // Although the method is const, reading takes the travel out of the player. A second reader in
    // the same frame would take motion away from the first.
    engine::ClipPlayer* player = _clipPlayer.Get();
    return player ? player->ConsumeRootMotion() : glm::vec3(0.0f);
}

// ---- body ----

glm::vec3 Character::BodyCenterPosition() const {
    const engine::Transform* centre = _bodyCenter.Get();
    return centre ? centre->Position() : Position();
}

glm::vec3 Character::BodyPartPosition(int part) const {
    // A missing body part falls back to the character's own position, not to the world origin.
    const engine::Transform* point = GetBodyPart(part);
    return point ? point->Position() : Position();
}

glm::vec3 Character::Forward() const { return transform()->Forward(); }
glm::vec3 Character::Up() const { return transform()->Up(); }

float Character::CapsuleRadius() const {
    const engine::CapsuleCollider* capsule = _characterCollider.Get();
    // This is the collider's own radius without the transform's scale, unlike WorldRadius in the
    // movement step: 0.5 on an object scaled by 2 is still 0.5.
    return capsule ? capsule->Radius() : _collisionSettings.Radius();
}

void Character::FaceForced(const glm::vec3& point) { LookAt(point, true, 1.0f, true); }

glm::vec3 Character::Position() const { return transform()->Position(); }
engine::Collider* Character::HitCollider() const { return _characterCollider.Get(); }
// Replaces the current force and does not add to it. The movement step adds the force to the move
// without multiplying by the step time, so a length of 0.1 means 0.1 units per step, until Drag
// wears it down.
void Character::SetExtraForce(const glm::vec3& force) { _motion.extraForce = force; }

// ---- timeline actions ----

void Character::SpawnParticle(const Tolvern::FightSystem::ParticleFrameData& entry) {
    GameManager* manager = GameManager::Instance();
    const engine::Template* effect = entry.Particles().Get();
    if (!manager || !effect) return;
    engine::Transform* self = transform();
    // Null when the entry is not attached and also when the part cannot be found; both cases then
    // use the character as the anchor.
    engine::Transform* part = entry.AttachBodyPart() ? GetBodyPart(entry.BodyPart()) : nullptr;
    // Attached to the body part, or placed at the character (not parented).
    engine::Transform* spawned = part ? manager->Spawn(effect, part) : manager->Spawn(effect, self->Position());
    if (!spawned) return;
    engine::Transform* anchor = part ? part : self;
    // The order matters: this sets the whole rotation, so it has to come before the offset
    // rotation is added below, or it would wipe that out.
    if (entry.MatchCharacterRotation()) spawned->SetRotation(self->Rotation());
    // The offset is in the anchor's local space, so it turns and scales with the anchor. On an
    // unscaled anchor, (0, 0, 1) is one unit ahead of it.
    spawned->SetPosition(anchor->TransformPoint(entry.Offset()));
    spawned->Rotate(entry.OffsetRotation(), engine::Space::Self);
}

void Character::SpawnAttackMarker(const Tolvern::FightSystem::AttackMarkerFrameData& entry) {
    GameManager* manager = GameManager::Instance();
    const engine::Template* effect = entry.Particles().Get();
    if (!manager || !effect) return;
    // On the weapon hand; a character without a weapon holder carries it itself.
    engine::Transform* holder = _weaponHolder.Get();
    if (!holder) holder = transform();
    engine::Transform* spawned = manager->Spawn(effect, holder);
    // Parenting alone may leave an offset, so the marker is put exactly on the holder's pose.
    if (spawned) spawned->SetPositionAndRotation(holder->Position(), holder->Rotation());
}

glm::quat Character::FacingRotation() const {
    const glm::vec3 f = Forward();
    // Looking almost straight up or down leaves no usable heading, so the rotation falls back to
    // identity.
    if (f.x * f.x + f.z * f.z < 1e-8f) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // Only the turn about the vertical axis is kept and any tilt is dropped. Forward (1, 0, 0)
    // gives atan2(1, 0), a quarter turn that carries +Z onto +X.
    return glm::angleAxis(std::atan2(f.x, f.z), glm::vec3(0.0f, 1.0f, 0.0f));
}

// Only forgets an indicator held before, without despawning it, so call DespawnSpellIndicator
// first. A failure leaves both handles empty, and later updates then do nothing.
engine::Transform* Character::SpawnSpellIndicator(const engine::Template& indicator) {
    _spellIndicator.Reset();
    _spellIndicatorView.Reset();
    EffectsService* effects = EffectsService::Instance();
    if (!effects) return nullptr;
    // The authored rotation is kept because every update sets the rotation anew. Multiplied on the
    // right, it applies first, so a splat authored lying flat stays flat while the facing turns
    // it.
    _spellIndicatorRotation = engine::Template::PoseSource(indicator.Root()).rotation;
    SpellIndicator* view = effects->SpawnSplat(&indicator, Position(), FacingRotation() * _spellIndicatorRotation);
    if (!view) return nullptr;
    // The pooled instance is the indicator's topmost ancestor that the pools handed out.
    engine::Transform* instance = view->transform();
    // The view may sit on a child of the spawned object. The walk starts at the view itself and
    // stops at the first transform the manager knows as spawned; if there is none, the view's own
    // transform is used.
    if (const GameManager* manager = GameManager::Instance())
        for (engine::Transform* up = instance; up; up = up->Parent())
            if (manager->IsSpawned(up)) {
                instance = up;
                break;
            }
    // Stays hidden until UpdateSpellIndicator is called with `shown` true.
    view->Hide();
    _spellIndicator = instance;
    _spellIndicatorView = view;
    return instance;
}

void Character::UpdateSpellIndicator(engine::Transform& indicator, bool shown, float progress) {
    // Only the instance this character spawned and still holds (never a pooled object reused since).
    if (_spellIndicator.Get() != &indicator) return;
    SpellIndicator* view = _spellIndicatorView.Get();
    if (!view) return;
    if (!shown) {
        view->Hide();
        return;
    }
    // A lane or cone shows where the attack goes: it turns with the caster (a round one looks the same).
    indicator.SetPosition(Position());
    indicator.SetRotation(FacingRotation() * _spellIndicatorRotation);
    // Pose and progress are set before Show, so the indicator does not appear with values from an
    // earlier update.
    view->SetProgress(progress);
    view->Show();
}

void Character::DespawnSpellIndicator(engine::Transform& indicator) {
    if (_spellIndicator.Get() != &indicator) return;
    // The handles are cleared before the instance goes back, so a second call with the same
    // indicator stops at the check above and cannot despawn it twice.
    _spellIndicator.Reset();
    _spellIndicatorView.Reset();
    if (GameManager* manager = GameManager::Instance()) manager->Despaw(&indicator);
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
    // All of these must hold: a shield of another type does not block, even with points left, and
    // neither does a Block shield that is used up.
    return data && health && data->ShieldType() == CharacterData::shieldType::Block && health->HaveShield();
}

void Character::ReceiveHit(Tolvern::FightSystem::IHitTarget* attacker, const HitData& hit,
                           const DeathTypeReference& deathType, float sliceChance) {
    // The cast gives null when there is no attacker or it is not a Character; the hit is still
    // passed on.
    Damage(dynamic_cast<Character*>(attacker), hit, deathType, sliceChance);
}

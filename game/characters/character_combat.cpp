// Character: the attack entry, the damage entry, the stun state machine and the death flow. These
// stay Character's own: each step reads and changes the character's state, health, motion and
// running move together and raises its events, with nothing of its own to hold apart from them.
#include <glm/geometric.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/anim/clip_player.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/characters/health.h"
#include "game/core/effects/effects_service.h"
#include "game/core/game_manager.h"
#include "game/core/game_setup.h"
#include "game/core/i_interactable.h"
#include "game/fight/damage_types.h"
#include "game/fight/death_type_reference.h"
#include "game/fight/hit_data.h"
#include "game/fight/move.h"
#include "game/progression/inventory_item.h"

using MoveAsset = Tolvern::FightSystem::Move;
using Clips = GameSetup::AnimationSettings;

namespace {

constexpr float kRestSpeedSquared = 0.1f;  // [Units: (world units / s)^2]
constexpr float kLootForce = 3.0f;         // [Units: world units / s] loot flies off at up to this
constexpr float kBlockStunShare = 0.9f;    // a blocked hit stuns for this share of the shield clip

// The length of a shield reaction: the shield clip (or, without one, the hurt clip that stands in
// for it) at the shield setting's speed. [Units: s]
float ShieldClipSeconds(const CharacterData& data) {
    // The fallback swaps the whole setting, so the hurt clip is timed at the hurt speed. A 1.2 s
    // clip at speed 2 gives 0.6 s. With no clip the result is 0, and a speed of 0 or less leaves
    // the plain clip length instead of dividing by it.
    const CharacterAnimationSetting& shield =
        data.ShieldAnimation().HasClip() ? data.ShieldAnimation() : data.HurtAnimation();
    const engine::AnimationClip* clip = shield.Animation().Get();
    if (!clip) return 0.0f;
    return shield.Speed() > 0.0f ? clip->Length() / shield.Speed() : clip->Length();
}

}  // namespace

// ---- helpers ----

void Character::PlayClip(const char* clip, float seconds) {
    engine::ClipPlayer* player = _appearance.Player();
    if (!player) return;
    if (seconds > 0.0f)
        player->CrossFade(clip, seconds);
    else
        player->Play(clip);
}

// Null stands for "no usable death type": the callers then play no death clip, never slice and use
// a slice delay of 0. The entry belongs to the setup, so the pointer must not be kept beyond it.
const Tolvern::FightSystem::DeathTypes* Character::FinalDeathTypeEntry() const {
    const GameSetup* setup = Setup();
    if (!setup || _finalDeathType < 0 || static_cast<std::size_t>(_finalDeathType) >= setup->DeathTypes().size())
        return nullptr;
    return &setup->GetDeathType(_finalDeathType);
}

bool Character::HaveArmor() const {
    if (_damageProtection) return true;
    // A move's armor counts only while that move is executing; the current move is not consulted
    // otherwise.
    const MoveAsset* move = MoveExecuting() ? _moveInstance->CurrentMove() : nullptr;
    return move && move->Armor();
}

bool Character::HaveInvulnerability() const {
    if (_damageProtection) return true;
    const MoveAsset* move = MoveExecuting() ? _moveInstance->CurrentMove() : nullptr;
    // Invulnerability needs armor as well, so whatever makes HaveInvulnerability true also makes
    // HaveArmor true. Damage relies on this: a hit that took no health leaves through its armor
    // exit.
    return move && move->Armor() && move->Invulnerable();
}

// ---- attack ----

void Character::Attack(inputType input) {
    if (Stunned() || IsDead()) return;

    const MoveAsset* selected = GetMove(input);
    const MoveAsset* move = nullptr;
    // The selected move is used only when no combo was found and the combo attempt left no move
    // behind.
    bool combo = _moveInstance->TryDoCombo(input, move, selected, _holdAttackInput);
    if (!combo && !move) move = selected;

    const bool executing = MoveExecuting();
    // The running move is never restarted by its own input. Clearing combo too lets such a press
    // fall through to the buffering below.
    if (executing && move == _moveInstance->CurrentMove()) {
        move = nullptr;
        combo = false;
    }

    // A press that chains into nothing while a move runs is kept for the end of the move when it
    // comes late enough; otherwise it is lost.
    if (input != inputType::None && !combo && executing) {
        const GameSetup* setup = Setup();
        const float leniency = setup ? setup->InputLeniency() : 0.0f;
        // Completion runs towards 1, so the right side is the share of the move still to play.
        // With a leniency of 0.2, a press at 0.85 is kept (0.15 left) and one at 0.7 is lost. The
        // first press kept wins; later ones are ignored until it is used or dropped.
        if (!_haveLeniency && leniency >= 1.0f - _moveInstance->Completion()) {
            _leniencyInput = input;
            _haveLeniency = true;
        }
        // Returns whether or not the press was kept, so a press that chains into nothing cannot
        // cut the running move short.
        return;
    }

    if (!move) return;
    if (move->ShieldOnly()) {
        const ::Health* health = _health.Get();
        if (!health || !health->HaveShield()) return;
    }
    // A move without a loaded clip is refused here, before any cooldown is touched.
    if (!move->Animation().Get()) return;

    // Asked after all the other checks, so that a move refused for its shield or its clip never
    // gets this far.
    if (!_moves.TakeReady(move)) return;

    // A new move makes an older buffered press stale; left set, it would fire after this move.
    // Clearing the flag is enough, since the stored input is read only while the flag is set.
    _haveLeniency = false;
    _moveInstance->SetMove(*move);
    if (move->Cooldown() > 0.0f) StartMoveCooldown(move, move->Cooldown());

    // Aiming gives way to a walk direction held by the player or the AI. This must run before the
    // walk input is zeroed below, or the test would always pass.
    if (_autoTarget && move->AutoTarget() && _motion.moveInput == glm::vec2(0.0f)) AimAtTarget();

    _motion.moveInput = glm::vec2(0.0f);
    if (const CharacterData* data = Data()) data->AttackShout().Shout(transform()->Position());
    OnAttack.Raise(move);
}

void Character::AimAtTarget() {
    const GameSetup* setup = Setup();
    engine::Scene* scene = gameObject()->Scene();
    if (!setup || !scene) return;
    engine::Transform* self = transform();
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(*scene);
    // The offset is in the character's local space, so the search zone turns with it.
    const glm::vec3 centre = self->TransformPoint(setup->AutoTargetOffset());
    int count = 0;
    // The setting holds the full box size while the query is given half of it. The box also needs
    // the character's rotation; the sphere does not.
    if (setup->AutoTargetShape() == GameSetup::physicCastType::Box)
        count = physics.OverlapBox(centre, setup->AutoTargetBoxSize() * 0.5f, self->Rotation(), _aimTargets, _hitsLayer);
    else
        count = physics.OverlapSphere(centre, setup->AutoTargetRadius(), _aimTargets, _hitsLayer);
    for (int i = 0; i < count; ++i) {
        engine::Collider* target = _aimTargets[static_cast<std::size_t>(i)];
        // The character's own collider can lie in the zone and must not become its target. The
        // first other collider in the query's order is taken, with no sorting by distance.
        if (!target || target->gameObject() == gameObject()) continue;
        LookAt(target->transform()->Position(), true, 1.0f, true);
        return;
    }
}

void Character::LeniencyCheck() {
    if (!_haveLeniency) return;
    // The press waits until the running move has ended or can chain into this input.
    if (MoveExecuting() && !_moveInstance->CanDoCombo(_leniencyInput)) return;
    const inputType input = _leniencyInput;
    // Cleared before Attack is called, because Attack may buffer the press again and does so only
    // while the flag is down. Clearing afterwards would wipe out that new entry.
    _haveLeniency = false;
    _leniencyInput = inputType::None;
    Attack(input);
}

// ---- damage ----

void Character::Damage(Character* origin, const HitData& hit, const DeathTypeReference& deathType, float sliceChance) {
    ::Health* health = _health.Get();
    // A hit refused here has no effect at all: no damage, no reaction and no OnDamage.
    if (!health || _sliced || health->Dead() || _deathHandled || Invincibility()) return;
    const CharacterData* data = Data();

    float amount = hit.Damage();
    // The attacker's stat is a factor: a hit of 10 with a stat of 1.5 deals 15. A hit without an
    // origin keeps its own amount.
    if (origin) amount *= origin->OverallStats().Damage();
    using Tolvern::FightSystem::shieldHit;
    // Reset for each accepted hit, so that a result from an earlier hit does not linger when this
    // one meets no shield.
    _lastShieldHit = shieldHit::None;
    if (!HaveInvulnerability()) {
        // Read before the damage is applied, since the damage may use the shield up. Comparing
        // before and after tells a shield that held from one that broke.
        const bool shielded = health->HaveShield();
        health->Damage(amount);
        if (shielded) _lastShieldHit = health->HaveShield() ? shieldHit::Took : shieldHit::Broke;
        if (EffectsService* effects = EffectsService::Instance()) {
            // Time stops only for the hero's own fight: a crowd trading heavy blows far away
            // would otherwise stutter the whole game.
            const GameManager* game = GameManager::Instance();
            const Character* hero = game ? game->Player() : nullptr;
            const bool heroFight = hero && (hero == this || hero == origin);
            effects->DamageDealt(BodyCenterPosition(), amount, hit.Heavy(), heroFight);
        }
    }

    // An armored survivor keeps its move, state and clip and does not bleed, but still gets its
    // invincibility time and raises OnDamage. A lethal hit goes on to the death below despite
    // armor. The test must come before the move is cancelled, because armor can come from that
    // move.
    if (HaveArmor() && health->PercentHealth() > 0.0f) {
        RestartInvincibility();
        OnDamage.Raise(origin, hit);
        return;
    }

    const bool stunResistant = data && data->StunResistant();
    if (!stunResistant) {
        if (MoveExecuting()) _moveInstance->Cancel();
        _motion.moveInput = glm::vec2(0.0f);
    }

    using Tolvern::FightSystem::hitType;
    hitType reaction = hit.HitType();
    // A character already in the air stays knocked up whatever hits it. The resistance on the next
    // line is applied afterwards, so it turns even this case into a knockback.
    if (_state == state::Knockup) reaction = hitType::Knockup;
    if (reaction == hitType::Knockup && data && data->KnockedupResistant()) reaction = hitType::Knockback;

    // The shield is read after the damage, so the hit that breaks it is not blocked and gets its
    // full reaction.
    const bool blocking = data && data->ShieldType() == CharacterData::shieldType::Block && health->HaveShield();
    float stun = hit.StunTime();
    if (blocking) {
        reaction = hitType::Hit;
        // A blocked hit ignores its own stun time: a shield reaction of 1 s stuns for 0.9 s.
        stun = kBlockStunShare * ShieldClipSeconds(*data);
    }
    if (stunResistant) stun = 0.0f;
    // The new stun replaces what was left of the old one, it is not added: 0.4 s remaining and a
    // hit of 0.2 s leave 0.2 s.
    _stunTime = stun;

    const glm::vec3 position = transform()->Position();
    if (data) data->HurtShout().Shout(position);

    if (!stunResistant && data) {
        const float groundRecovery = _overallStats.GroundRecoveryTime();
        // A character on the ground is launched again only by a knockup; other reactions leave it
        // down and just replay the clip.
        if (_state == state::Down) {
            if (reaction == hitType::Knockup) {
                _state = state::Knockup;
                _downRecovery = groundRecovery;
                // Tests the hit's own stun time, not the adjusted one: a hit without stun changes
                // the state but starts no clip.
                if (hit.StunTime() > 0.0f) PlayClip(Clips::KnockUp, data->KnockupAnimation().TransitionDuration());
            } else if (engine::ClipPlayer* player = _appearance.Player()) {
                // The down clip plays again from its start (playing the current clip would only
                // continue it).
                player->Stop(Clips::Down);
                player->Play(Clips::Down);
            }
        } else {
            const char* clip = Clips::Hurt;
            switch (reaction) {
                case hitType::Knockup:
                    clip = Clips::KnockUp;
                    _state = state::Knockup;
                    if (origin) LookAt(origin->transform()->Position(), true, 1.0f, true);
                    _downRecovery = groundRecovery;
                    break;
                case hitType::Knockback:
                    clip = Clips::Knockback;
                    _state = state::Knockback;
                    if (origin) LookAt(origin->transform()->Position(), true, 1.0f, true);
                    break;
                // Plain hits and blocked hits both end here, since blocking has already forced the
                // reaction to Hit.
                default:
                    clip = blocking ? Clips::Shield : Clips::Hurt;
                    _state = state::Hurt;
                    break;
            }
            if (hit.StunTime() > 0.0f) PlayClip(clip, data->GetDamageAnimation(hit.HitType()).TransitionDuration());
        }
    }

    if (_spawnBlood)
        if (EffectsService* effects = EffectsService::Instance()) effects->BloodSplat(position, _bloodSize, _bloodColor);

    OnDamage.Raise(origin, hit);

    // Checked after OnDamage, so listeners hear of the damage before OnDie. The attacker's
    // KillConfirm follows once Die has finished.
    if (health->PercentHealth() <= 0.0f) {
        Die(deathType, sliceChance);
        if (origin) origin->KillConfirm(this);
    } else {
        RestartInvincibility();
    }
}

// ---- death ----

void Character::Die(const DeathTypeReference& deathType, float sliceChance) {
    // One death per life: a second call (a kill of a body already dead) would raise OnDie again
    // and count the kill twice.
    if (_deathHandled) return;
    // Set before anything else, so that a listener of OnDie that damages or kills this character
    // again is turned away.
    _deathHandled = true;

    _teamSet = false;
    _motion.moveInput = glm::vec2(0.0f);
    // Still needed after Damage, which leaves the move of a stun-resistant character running, and
    // for Kill, which does not pass through Damage.
    if (MoveExecuting()) _moveInstance->Cancel();

    const GameSetup* setup = Setup();
    // A body in the air or already lying down gets no death clip here, and its final death type is
    // left as it was.
    if (_motion.grounded && _state != state::Down) {
        int index = deathType.Index();
        if (index < 0) {
            // A random type; such a death slices for certain when the drawn type slices.
            index = setup && !setup->DeathTypes().empty() ? setup->GetRandomDeathIndex() : 0;
            sliceChance = 1.0f;
        }
        _finalDeathType = index;
        // An index beyond the setup's list plays no death clip and never slices.
        if (const Tolvern::FightSystem::DeathTypes* death = FinalDeathTypeEntry())
            PlayClip(death->Name().c_str(), death->Animation().TransitionDuration());
    }

    const glm::vec3 position = transform()->Position();
    if (const CharacterData* data = Data()) data->DeathShout().Shout(position);
    if (const CharacterData* data = Data())
        if (const InventoryItem* loot = data->Loot().GetRandomItem())
            loot->Drop(this, engine::Random::InsideUnitSphere() * kLootForce);

    OnDie.Raise(this);

    if (const Tolvern::FightSystem::DeathTypes* death = FinalDeathTypeEntry(); death && death->Slice()) {
        // The draw starts at 0.01, so a chance of 0 never slices, while a chance of 1 always does.
        // A chance of 0.25 succeeds in about 24 percent of the draws.
        const float draw = engine::Random::Range(0.01f, 1.0f);
        if (sliceChance >= draw) _sliced = true;
    }

    if (GameManager* manager = GameManager::Instance()) manager->RemoveCharacter(this, _characterCollider.Get());
}

// Skips health, armor and invincibility, and with a slice chance of 0 the body stays whole.
void Character::Kill() { Die(DeathTypeReference(0), 0.0f); }

void Character::DeathRoutine() {
    const float dt = engine::Time::FixedDeltaTime();

    // The time at rest adds up over separate pauses and is not reset when the body moves. Once it
    // reaches the delay, the first comparison fails and the block no longer runs. A delay of 0
    // never enters it, so such a body keeps its collider.
    if (_motion.grounded && _deathDeactivationDelay > _deadGroundTime &&
        glm::dot(_motion.bodyVelocity, _motion.bodyVelocity) <= kRestSpeedSquared) {
        _deadGroundTime += dt;
        if (_deadGroundTime >= _deathDeactivationDelay) {
            if (engine::CapsuleCollider* collider = _characterCollider.Get()) collider->SetEnabled(false);
            if (engine::Rigidbody* body = _body.Get()) body->SetDetectCollisions(false);
            ResetForces();
            // Without its collider the body would sink through the floor, so gravity has to go as
            // well.
            ActivateGravity(false);
            ActivateDrag(false);
            _motion.velocity.y = 0.0f;
        }
    }

    // Despawning comes before the slice, so a slice still waiting for its delay is dropped with
    // the body.
    if (_deathDespawnTimer.Tick(dt)) {
        gameObject()->SetActive(false);
        return;
    }

    if (_sliced && !_sliceComplete) {
        _deadTime += dt;
        const Tolvern::FightSystem::DeathTypes* death = FinalDeathTypeEntry();
        if (_deadTime >= (death ? death->SliceDelay() : 0.0f)) {
            // Set before the spawn, so there is one attempt even when SpawnSlicedBody returns
            // early.
            _sliceComplete = true;
            SpawnSlicedBody();
        }
    }
}

void Character::SpawnSlicedBody() {
    const CharacterData* data = Data();
    GameManager* manager = GameManager::Instance();
    if (!data || !manager) return;
    const Tolvern::FightSystem::DeathTypesOverride::OverrideSettings* settings =
        data->DeathTypes().GetSettings(_finalDeathType);
    // Without a sliced body for this death type the normal body stays as it is.
    const engine::Template* sliced = settings ? settings->SlicedPrefab().LoadAsset<engine::Template>() : nullptr;
    if (!sliced) return;
    engine::Transform* self = transform();
    engine::Transform* body = manager->Spawn(sliced, self->Position(), self->Rotation());
    // The normal model is hidden only once the sliced body exists; a failed spawn leaves the
    // corpse visible.
    if (!body) return;
    body->Rotate(settings->Offset(), engine::Space::Self);
    // Scaling the model to zero hides it while the character's object stays active, so the despawn
    // timer can still run out.
    if (engine::ClipPlayer* player = _appearance.Player()) player->transform()->SetLocalScale(glm::vec3(0.0f));
}

// ---- stun ----

void Character::StunRoutine() {
    const float dt = engine::Time::FixedDeltaTime();
    const bool grounded = _motion.grounded;
    const CharacterData* data = Data();
    const float groundRecovery = _overallStats.GroundRecoveryTime();

    if (_stunTime > 0.0f) {
        _stunTime -= dt;
        // Reached only in the step in which the stun runs out, since the outer test skips a timer
        // already at 0 or below. A knockup still in the air keeps its state; landing ends it in
        // the switch below, which already sees any state set here.
        if (_stunTime <= 0.0f) {
            if (_state == state::Hurt || _state == state::Knockback)
                _state = state::Idle;
            else if (_state == state::Knockup && grounded)
                _state = state::Down;
        }
    }

    engine::ClipPlayer* player = _appearance.Player();
    switch (_state) {
        case state::Knockup:
            if (grounded) {
                _state = state::Down;
                PlayClip(Clips::Down, data ? data->DownAnimation().TransitionDuration() : 0.1f);
                // Restarted on landing, so the recovery is counted from the ground and not from
                // the launch.
                _downRecovery = groundRecovery;
            } else if (_motion.bodyVelocity.y < 0.0f) {
                // Checked because this branch runs in every falling step; without it the
                // cross-fade would be started over each time.
                if (player && !player->IsPlaying(Clips::Fall))
                    PlayClip(Clips::Fall, data ? data->FallAnimation().TransitionDuration() : 0.1f);
                _downRecovery = groundRecovery;
            }
            break;
        case state::Standing: {
            // Up at the end of the stand-up clip — or at once when there is none to wait for.
            const engine::ClipState* clip = player ? player->CurrentClip() : nullptr;
            if (!clip || clip->Name() != Clips::Standing || clip->NormalizedTime() == 1.0f) _state = state::Idle;
            break;
        }
        case state::Down: {
            const bool alive = !IsDead();
            // Recovery starts only after the stun has run out: 0.5 s of stun and 1 s of recovery
            // keep the character down for about 1.5 s. A dead one never counts down, so it stays
            // on the ground.
            if (_stunTime <= 0.0f && alive) _downRecovery -= dt;
            if (_downRecovery <= 0.0f && alive) {
                _state = state::Standing;
                PlayClip(Clips::Standing, data ? data->StandAnimation().TransitionDuration() : 0.1f);
                break;
            }
            // Covers a character that became Down through the stun timer above, where no clip was
            // started, and avoids starting the clip again in each step.
            if (player && player->CurrentClipName() != Clips::Down)
                PlayClip(Clips::Down, data ? data->DownAnimation().TransitionDuration() : 0.1f);
            break;
        }
        default: break;
    }
}

// ---- interaction ----

void Character::Interact() {
    if (MoveExecuting() || _state == state::Pickingup) return;
    GameManager* manager = GameManager::Instance();
    const GameSetup* setup = Setup();
    engine::Scene* scene = gameObject()->Scene();
    if (!manager || !setup || !scene) return;
    // The layer setting is an index, while the query takes a bit mask, hence the conversion.
    const int count = engine::PhysicsWorld::Of(*scene).OverlapSphere(
        transform()->Position(), setup->InteractableInteractiongRange(), _overlapHits,
        engine::LayerBit(setup->InteractableLayer().LayerIndex()));
    // Only the first collider found is considered; if it turns out not to be an interactable,
    // nothing happens and the others are not tried.
    if (count <= 0 || !_overlapHits[0]) return;
    IInteractable* interactable = manager->GetInteractable(_overlapHits[0]->transform());
    if (!interactable) return;
    // The character stops walking only once there is something to interact with, so a fruitless
    // attempt does not interrupt its movement.
    _motion.moveInput = glm::vec2(0.0f);
    interactable->Interact(this);
}

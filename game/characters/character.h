#pragma once
// Character: the component every fighting unit carries — the player's hero, every enemy and every
// summoned ally. It holds the unit's state, its effective stats and health component, its team and
// leader, its running move and its own movement physics (game/characters/character_movement.h), and
// it is the facade over the collaborators it owns, each in the file of its name:
//   CharacterSkin            (character_skin.h)            the model, its clips, the weapon holder
//                                                          and its item, the body parts
//   CharacterMoves           (character_moves.h)           the four attack slots and the cooldowns
//   CharacterSkills          (character_skills.h)          the skills held
//   CharacterProjectiles     (character_projectiles.h)     the projectiles and beams in flight
//   CharacterSpellIndicator  (character_spell_indicator.h) the running move's spell indicator
//   CharacterFootSteps       (character_foot_steps.h)      the footstep frames of the walk clip
// Its public methods forward to them; the fields authored on a character stay in its Fields, also
// those a collaborator keeps (the body parts, the weapon holder, the model).
//
// Character's own behaviour is in three files: character.cpp (life, setup, stats, movement
// operations, the managed loop), character_combat.cpp (the attack entry with its combo, buffering,
// cooldown and auto-target steps; the damage entry through armour, invulnerability, shield and
// health; the stun state machine — Hurt, Knockback, Knockup/juggle, Down, Standing — and the death
// flow: death type, slicing, rest, despawn) and character_move_owner.cpp (its IMoveOwner and
// IHitTarget implementation, through which the running move, Move::MoveInstance, calls back).
//
// Composition (a character template):
//   root       Rigidbody (kinematic), CapsuleCollider (the collider the character is registered and
//              hit by), Character, a controller
//     Model    ClipPlayer (plays the character's named clips on the bones below it)
//       Hips   CharacterModel (the visible rigid parts), then the rig's bones and their parts
// At creation the character adds its health component (GenericHealth or UnitHealth, by its data)
// and the child points "BodyCenter", "BodyBottom", "PhysicsCollider" (a larger capsule used only to
// measure push-out), "CollisionTop" and "CollisionBottom" — or takes those a copied character
// already has. Run-time children are on layer 0, which no query of the game looks at.
//
// Life: created (Awake) → before its first frame it registers its clips, takes its layers and team
// and Respawns: it registers with the GameManager under its collider and joins the managed update
// list. It leaves the list while its object is inactive or disabled and when it is destroyed. Death
// leaves the component alive with its health marked dead.
//
// Per frame (ManagedUpdate), nothing while the game is paused: the blob shadow (until a dead body
// has come to rest), the running move's frame tick, invincibility blink, the projectiles' and
// beams' frame tick, walk / idle animation by the move input (speed = input length clamped to
// [0.15, 1]), the pickup end, the death clip once a dead body lies on the ground.
// Per physics step (ManagedFixedUpdate), nothing while paused: freeze countdown, projectile and
// beam ticks, skill ticks, cooldown countdown, footsteps; then, unless the physics is frozen, drag,
// the movement step, and the combat steps. Late update: the model shake (unscaled time).
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/anim/clip_player.h"
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit.h"
#include "game/characters/character_animation_setting.h"
#include "game/characters/character_foot_steps.h"
#include "game/characters/character_model.h"
#include "game/characters/character_movement.h"
#include "game/characters/character_moves.h"
#include "game/characters/character_projectiles.h"
#include "game/characters/character_skills.h"
#include "game/characters/character_skin.h"
#include "game/characters/character_spell_indicator.h"
#include "game/characters/character_stats.h"
#include "game/characters/health.h"
#include "game/characters/input_type.h"
#include "game/core/i_updateable.h"
#include "game/core/tools/timer.h"
#include "game/fight/move_instance.h"
#include "game/fight/move_owner.h"
#include "game/fight/scene_hit_world.h"
#include "game/fight/team_settings.h"

namespace engine {
class Collider;
class Template;
}  // namespace engine
namespace Tolvern::FightSystem {
class Move;
class HitData;
class DeathTypeReference;
class DeathTypes;
class ProjectileFrameData;
class BeamFrameData;
class ParticleFrameData;
class AttackMarkerFrameData;
}  // namespace Tolvern::FightSystem
class AudioData;

class CharacterData;
class GameSetup;
class Skill;
class SkillInstance;
class WeaponItem;
class ArmorItem;
class Inventory;

class Character : public engine::Component, public IUpdateable, public Tolvern::FightSystem::IMoveOwner {
    QUILLO_COMPONENT(Character)

public:
    // (The move type is Tolvern::FightSystem::Move; `Move` here is the walk operation.)
    using HitData = Tolvern::FightSystem::HitData;
    using inputType = Tolvern::FightSystem::inputType;
    using CollisionSettings = CharacterCollisionSettings;
    using DeathTypeReference = Tolvern::FightSystem::DeathTypeReference;
    using ProjectileFrameData = Tolvern::FightSystem::ProjectileFrameData;
    using BeamFrameData = Tolvern::FightSystem::BeamFrameData;
    using MoveInstanceType = Tolvern::FightSystem::Move::MoveInstance;
    using ProjectileInstance = CharacterProjectiles::ProjectileInstance;
    using BeamInstance = CharacterProjectiles::BeamInstance;
    // An attachment point of the model used by moves (indexed by the fight system's body parts).
    using BodyPart = CharacterBodyPart;
    // A move on cooldown: its length and the seconds left (which may go below 0).
    using Cooldown = CharacterMoves::Cooldown;

    // Walking, Jumping and Attacking are never entered: walking is a non-zero move input, attacking
    // the running move. Hurt .. Standing are the stunned states.
    enum class state {
        Idle = 0,
        Walking = 1,
        Jumping = 2,
        Hurt = 3,
        Knockback = 4,
        Knockup = 5,
        Down = 6,
        Standing = 7,
        Attacking = 8,
        Pickingup = 9,
    };
    enum class equipmentVisualType { Weapon = 0 };

    // The equipment put on at every respawn.
    class EquipmentSet {
    public:
        const engine::AssetRef<WeaponItem>& Weapon() const { return _weapon; }
        const engine::AssetRef<ArmorItem>& Shoulder() const { return _shoulder; }
        const engine::AssetRef<ArmorItem>& Gauntlet() const { return _gauntlet; }
        const engine::AssetRef<ArmorItem>& Leg() const { return _leg; }
        void Fields(engine::Binder& b);
        // Takes `other`'s four pieces (paths and loaded assets).
        void CopyFrom(const EquipmentSet& other);

    private:
        engine::AssetRef<WeaponItem> _weapon;
        engine::AssetRef<ArmorItem> _shoulder;
        engine::AssetRef<ArmorItem> _gauntlet;
        engine::AssetRef<ArmorItem> _leg;
    };

    Character();
    ~Character() override;
    // Copies go through the authored fields (their references re-pointed into the copy).
    Character(const Character&) = delete;
    Character& operator=(const Character&) = delete;

    // Before the controllers that read its health component.
    int ExecutionOrder() const override { return -100; }
    // "_data", "_defaultEquipment", "_bodyParts", "_weaponHolder", "_shieldObject",
    // "_deathDespawnTimer", "_collisionSettings", "_invincibility", "_flasher", "_shadowSize",
    // "_bloodSize", "_spawnBlood", "_bloodColor", "_skin", "_leader", "_deathDeactivationDelay",
    // "_autoTarget".
    void Fields(engine::Binder& b) override;

    // ---- lifecycle and setup ----
    // Adds the health component the data asks for (once; a component already there is taken).
    void SetupHealth();
    // A fresh living unit: registration, inventory and default equipment, stats, full health,
    // colliders on, state Idle, forces reset; raises OnSpawn.
    void Respawn();
    // Back after game over: as Respawn without the inventory, despawn-timer and default-team steps
    // and without OnSpawn. A character whose object was deactivated meanwhile is activated again.
    void Revive();
    // Disables this component and, on the same object, the controllers and the navigation agent.
    void Deactivate();
    // Puts the character's own object (not its children) on the team's layer and aims its hits at
    // the team's targets. An index outside the setup's teams changes nothing.
    void SetTeam(const Tolvern::FightSystem::TeamSettingsReference& team);
    void SetTeam(int id) { SetTeam(Tolvern::FightSystem::TeamSettingsReference(id)); }
    // Follows `leader` (none: nobody) and takes the leader's data's default team (its own without).
    void SetLeader(Character* leader);
    // Replaces the visible model by a copy of `model` (a model root with its own clip player and
    // CharacterModel); the held weapon moves to the new hand, the body parts to the new bones.
    void SetSkin(const engine::Template* model);
    // Disables the clip player, rebinds its bones and plays "Idle" again, over two frame ends.
    void RefreshAnimation();
    // Puts the default equipment into the inventory — weapon, then shoulder, gauntlet and leg —
    // through the inventory's add operations (the argument is not read: it is always the default).
    void SetEquipmentSet(const EquipmentSet& set);
    // Empties the inventory's slots (nothing is dropped); the held weapon model goes, and the
    // stance is the data's own again.
    void ClearInventory();
    const EquipmentSet& DefaultEquipment() const { return _defaultEquipment; }
    // Replaces the equipment put on at every respawn (a hero chosen for the scene's player brings
    // its own); what is worn now does not change.
    void SetDefaultEquipment(const EquipmentSet& set) { _defaultEquipment.CopyFrom(set); }
    // Shows `item` in the weapon holder and applies the weapon's stance (0: the data's own; n > 0:
    // override stance n, clamped to the last). `positionOffset` is in hundredths of the holder's
    // scale; `rotationOffset` Euler degrees. Raises OnSetStance.
    void SetEquipmentVisual(engine::GameObject* item, equipmentVisualType type, const glm::vec3& positionOffset,
                            const glm::vec3& rotationOffset, float scale, int stance);
    // Shows or hides the shield object (when there is one).
    void ActivateShield(bool active);
    // The shield was used up: the shield object is hidden.
    void BreakShield();

    // ---- stats ----
    // Overall = data's stats + the stat boosts of the worn weapon, shoulder, gauntlet and leg +
    // extra stats; handed to the health component; raises OnStatsUpdated.
    void UpdateStats();
    void SetStats(const CharacterStats& stats);
    void AddStats(const CharacterStats& stats);
    // With `heal`, also heals by the stats' health when it is > 0.
    void AddStats(const CharacterStats& stats, bool heal);
    void RemoveStats(const CharacterStats& stats);

    // ---- moves ----
    // AttackA..AttackD: the four slots; AttackE: the data's fifth attack; otherwise none.
    const Tolvern::FightSystem::Move* GetMove(inputType input) const;
    // 1..4 for the four slots (checked in order), else 0.
    int GetAttackInput(const Tolvern::FightSystem::Move* move) const;
    bool HaveMove(const Tolvern::FightSystem::Move* move) const;
    // The first empty slot of the second to fourth receives it (nothing when all are taken).
    void AddAttackMove(const Tolvern::FightSystem::Move* move);
    // id 0, 1, 2 = slots two to four; a missing move or another id is ignored. Raises OnSetAttackMove.
    void SetAttackMove(const Tolvern::FightSystem::Move* move, int id);
    void SetAttackMoves(const Tolvern::FightSystem::Move* move1, const Tolvern::FightSystem::Move* move2, const Tolvern::FightSystem::Move* move3);
    void ClearAttackMoves();
    // The cooldown record of `move`, or null.
    const Cooldown* GetMoveCooldown(const Tolvern::FightSystem::Move* move) const;
    // No record, or its time is up.
    bool MoveIsReady(const Tolvern::FightSystem::Move* move) const;
    // Starts a cooldown of `move` (the fight system calls it when a move with a cooldown starts).
    void StartMoveCooldown(const Tolvern::FightSystem::Move* move, float seconds);
    // Cross-fades to the clip registered under the move's id in 0.1 s.
    void CrossFadeMoveAnimation(const Tolvern::FightSystem::Move* move);

    // ---- skills ----
    // Nothing when an instance of `skill` is held (its time is not renewed). [Units: lifeTime s]
    void AddSkill(const Skill* skill, float lifeTime) override;
    // Deactivates and removes the first instance of `skill`.
    void RemoveSkill(const Skill* skill);
    bool HaveSkill(const Skill* skill) const;
    const std::vector<std::unique_ptr<SkillInstance>>& Skills() const { return _skills.List(); }

    // ---- other ----
    // Unless stunned or a move executes: state Pickingup and the "Pickup" clip, until the clip ends
    // (nothing without a "Pickup" clip).
    void SetPickState();
    // Shakes the model for `duration` seconds of real time. [Units: amount world units, duration s]
    void Shake(float amount, float duration);
    // Stops drag and movement (and pauses the clip player) for `time` seconds. [Units: s]
    void FreezePhysics(float time);
    void KillConfirm(Character* target);
    // Restarts the post-hit invincibility with the data's time (nothing when that is 0); the model
    // blinks meanwhile.
    void RestartInvincibility();

    // ---- combat ----
    // Tries to start the move for `input` (chain of the running move, else the bound move; early
    // presses buffered within the setup's leniency; cooldown, shield-only and clip checks;
    // auto-target). Controllers call it every frame, with None when nothing was pressed.
    void Attack(inputType input);
    // The attack input held down this frame (combos that wait for a held button read it).
    void HoldAttackInput(inputType input) { _holdAttackInput = input; }
    inputType HeldAttackInput() const { return _holdAttackInput; }
    // Called when the running move is cancelled; does nothing.
    void MoveCanceled() {}
    // Takes one hit from `origin` (may be null): damage scaled by the origin's Damage stat, then
    // armour, interruption, reaction, stun, blood, OnDamage, and death when the health runs out.
    void Damage(Character* origin, const HitData& hit, const DeathTypeReference& deathType, float sliceChance);
    void Die(const DeathTypeReference& deathType, float sliceChance);
    // Death handling (events, loot, registry removal) without touching the health component.
    void Kill();
    // Uses the nearest registered interactable in range (nothing while a move runs or picking up).
    void Interact();
    // `_damageProtection` or an armoured running move: damage is taken, reactions are not.
    bool HaveArmor() const;
    // `_damageProtection` or a running move both armoured and invulnerable: no damage either.
    bool HaveInvulnerability() const;
    // The running move.
    MoveInstanceType& MoveInstance() { return *_moveInstance; }
    const MoveInstanceType& MoveInstance() const { return *_moveInstance; }
    inputType LeniencyInput() const { return _leniencyInput; }
    bool HaveLeniency() const { return _haveLeniency; }
    float StunTime() const { return _stunTime; }
    float DownRecovery() const { return _downRecovery; }
    bool Sliced() const { return _sliced; }
    bool SliceComplete() const { return _sliceComplete; }

    // ---- projectiles and beams ----
    // Fires from the character (aimed along its forward, or at a target the entry asks for); the
    // instance comes from the shared projectile pool and joins this character's list.
    ProjectileInstance* FireProjectile(const ProjectileFrameData& data, const DeathTypeReference& deathType,
                                       float sliceChance);
    // Fires from `spawnPoint` + the entry's offset (a world offset); also from the shared pool.
    ProjectileInstance* FireProjectile(const ProjectileFrameData& data, const DeathTypeReference& deathType,
                                       float sliceChance, const glm::vec3& spawnPoint);
    void AddProjectile(ProjectileInstance* projectile);
    void RemoveProjectile(ProjectileInstance* projectile);
    void AddBeam(std::unique_ptr<BeamInstance> beam);
    // The beam is destroyed after the tick that removed it.
    void RemoveBeam(BeamInstance* beam);
    const std::vector<ProjectileInstance*>& Projectiles() const { return _projectiles.Projectiles(); }
    std::size_t BeamCount() const;

    // ---- the running move's hooks (IMoveOwner) and the hit target (IHitTarget) ----
    Tolvern::FightSystem::IHitWorld* HitWorld() override;
    void CrossFadeMove(const Tolvern::FightSystem::Move& move) override;
    float AnimationSpeed() const override;
    void SetAnimationSpeed(float speed) override;
    void PauseAnimation() override;
    void RestoreAnimationSpeed() override;
    glm::vec3 RootMotionDelta() const override;
    glm::vec3 BodyCenterPosition() const override;
    glm::vec3 BodyPartPosition(int part) const override;
    glm::vec3 Forward() const override;
    glm::vec3 Up() const override;
    float CapsuleRadius() const override;
    void FaceForced(const glm::vec3& point) override;
    void SpawnParticle(const Tolvern::FightSystem::ParticleFrameData& entry) override;
    void SpawnAttackMarker(const Tolvern::FightSystem::AttackMarkerFrameData& entry) override;
    engine::Transform* SpawnSpellIndicator(const engine::Template& indicator) override;
    void UpdateSpellIndicator(engine::Transform& indicator, bool shown, float progress) override;
    void DespawnSpellIndicator(engine::Transform& indicator) override;
    void FireMoveProjectile(const ProjectileFrameData& entry, const DeathTypeReference& deathType,
                            float sliceChance) override;
    void StartBeam(const BeamFrameData& entry, std::span<engine::RaycastHit> buffer,
                   const DeathTypeReference& deathType, float sliceChance) override;
    void PlaySound(const AudioData& audio, const glm::vec3& position) override;
    void OnMoveCancelled() override { MoveCanceled(); }
    bool HasArmor() const override { return HaveArmor(); }
    bool KnockUpResistant() const override;
    bool ShieldBlocks() const override;
    Tolvern::FightSystem::shieldHit LastShieldHit() const override { return _lastShieldHit; }
    glm::vec3 Position() const override;
    engine::Collider* HitCollider() const override;
    void SetExtraForce(const glm::vec3& force) override;
    void ReceiveHit(Tolvern::FightSystem::IHitTarget* attacker, const HitData& hit,
                    const DeathTypeReference& deathType, float sliceChance) override;

    // ---- movement ----
    // Walk input from a controller, in world x/z. Kept as it is while stunned, picking up or dead.
    void Move(const glm::vec2& direction);
    // Turns toward `rotation` (its yaw only): at once, or by RotationSpeed x step or frame x
    // `speedMultiplier`. Unless forced: nothing while stunned, dead, or in a move that allows neither
    // movement nor rotation.
    void SetRotation(const glm::quat& rotation, bool instant, float speedMultiplier, bool forced);
    // Turns toward `point` with the running move's rotation settings (plain turning without one).
    void LookAt(const glm::vec3& point);
    // Unless forced: nothing while stunned, dead, airborne, or in a move that allows neither movement
    // nor rotation; nothing when `point` is straight above or below.
    void LookAt(const glm::vec3& point, bool instant, float speed, bool forced);
    void LookAt(const glm::vec3& point, bool instant, bool forced) { LookAt(point, instant, 1.0f, forced); }
    // The horizontal unit direction (x, z) toward `point`; (0, 0) while stunned or dead.
    glm::vec2 GetMoveInput(const glm::vec3& point) const;
    // Places the character at `point` at once; the next movement step is skipped.
    void TeleportBody(const glm::vec3& point) override;
    // A displacement for the next movement step (root motion). [Units: world units]
    void MoveBody(const glm::vec3& displacement) override;
    // Replaces the knock force. [Units: world units per step]
    void AddForces(const glm::vec3& force) override;
    // Knock force and velocity back to zero.
    void ResetForces() override;
    // Disabling gravity also zeroes the vertical velocity.
    void ActivateGravity(bool enabled) override;
    void ActivateDrag(bool enabled) override;
    // The drag step (before the movement step).
    virtual void Drag();

    // ---- managed loop ----
    void AddUpdateable() override;
    void ManagedUpdate() override;
    void RemoveUpdateable() override;
    void ManagedFixedUpdate() override;
    void ManagedLateUpdate() override;

    // ---- properties ----
    const CharacterData* Data() const { return _data.Get(); }
    void SetData(const CharacterData* data, std::string path = {}) { _data.Set(data, std::move(path)); }
    ::Health* Health() const { return _health.Get(); }
    // The character's equipment and collectables (made with the character, never null).
    ::Inventory& Inventory() const { return *_inventory; }
    const CollisionSettings& CollisionSetting() const { return _collisionSettings; }
    CollisionSettings& EditCollisionSettings() { return _collisionSettings; }
    engine::CapsuleCollider* CharacterCollider() const { return _characterCollider.Get(); }
    engine::CapsuleCollider* PhysicsCollider() const { return _physicsCollider.Get(); }
    engine::Rigidbody* Body() const { return _body.Get(); }
    engine::ClipPlayer* ClipPlayer() const { return _appearance.Player(); }
    CharacterModel* Skin() const;
    engine::Transform* WeaponHolder() const { return _appearance.WeaponHolder(); }
    engine::Transform* WeaponHolderItem() const { return _appearance.HeldItem(); }
    engine::Transform* BodyCenter() const { return _bodyCenter.Get(); }
    engine::Transform* BodyBottom() const { return _bodyBottom.Get(); }
    // The transform of body part `part`, the index clamped to the last one (null without parts).
    engine::Transform* GetBodyPart(int part) const;
    const std::vector<BodyPart>& BodyParts() const { return _appearance.BodyParts(); }
    engine::GameObject* ShieldObject() const { return _shieldObject.Get(); }

    engine::LayerMask GroundLayer() const { return _groundLayer; }
    engine::LayerMask CollisionLayer() const { return _collisionLayer; }
    engine::LayerMask HitsLayer() const override { return _hitsLayer; }
    // The team's index, or -1 without a team.
    int Team() const override { return _hasTeam ? _team.Index() : -1; }
    Character* Leader() const;
    bool HaveLeader() const { return _haveLeader; }

    state State() const { return _state; }
    // Hurt, Knockback, Knockup, Down or Standing.
    bool Stunned() const { return _state >= state::Hurt && _state <= state::Standing; }
    // Down or Standing.
    bool Invulnerable() const { return _state == state::Down || _state == state::Standing; }
    // The health component is dead.
    bool IsDead() const override;
    // The dead body has lain still long enough to stop colliding.
    bool DeadStatic() const { return _deathDeactivationDelay <= _deadGroundTime; }
    bool Invincibility() const override { return _invincibility.CurrentTime() > 0.0f; }
    bool PhysicsFreezed() const { return _freezePhysics > 0.0f; }
    bool DamageProtection() const { return _damageProtection; }
    void SetDamageProtection(bool protection) { _damageProtection = protection; }
    bool AutoTarget() const { return _autoTarget; }
    void SetAutoTarget(bool autoTarget) { _autoTarget = autoTarget; }

    const CharacterMotion& Motion() const { return _motion; }
    // A character this far below the last ground it stood on has left the level (through a gap or
    // past its walls) and would fall for ever: the player's hero is put back on that ground, any
    // other character dies. A teleport or a respawn forgets the ground. [Units: world units]
    static constexpr float kFallRecoveryDepth = 30.0f;
    const glm::vec2& MoveInput() const { return _motion.moveInput; }
    const glm::vec3& Velocity() const { return _motion.velocity; }
    const glm::vec3& ExtraForce() const { return _motion.extraForce; }
    const glm::vec3& BodyVelocity() const { return _motion.bodyVelocity; }
    bool IsGrounded() const override { return _motion.grounded; }
    const std::vector<float>& FootStepFrames() const { return _footSteps.Frames(); }
    int LastFootStep() const { return _footSteps.LastFootStep(); }

    const CharacterStats& OverallStats() const { return _overallStats; }
    const CharacterStats& ExtraStats() const { return _extraStats; }
    const Tolvern::FightSystem::Move* Attack1() const { return _moves.Attack1(); }
    const Tolvern::FightSystem::Move* Attack2() const { return _moves.Attack2(); }
    const Tolvern::FightSystem::Move* Attack3() const { return _moves.Attack3(); }
    const Tolvern::FightSystem::Move* Attack4() const { return _moves.Attack4(); }
    // The death type the last death used (an index into the setup's death types).
    int FinalDeathType() const { return _finalDeathType; }

    // ---- events ----
    engine::Event<> OnSpawn;
    engine::Event<const Tolvern::FightSystem::Move*> OnAttack;
    engine::Event<Character*, const HitData&> OnDamage;
    engine::Event<Character*> OnDie;
    engine::Event<Character*> OnKillConfirm;
    engine::Event<> OnStatsUpdated;
    engine::Event<> OnSetStance;
    engine::Event<const Tolvern::FightSystem::Move*> OnSetAttackMove;

    // Model shake state (see Shake).
    float shakeAmount = 0.0f;
    float shakeDuration = 0.0f;
    float shakePercentage = 0.0f;
    float shakeStartAmount = 0.0f;
    float shakeStartDuration = 0.0f;

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    const GameSetup* Setup() const;
    bool Paused() const;
    void CreateBodyPoints();
    void RestoreBody();  // the steps Respawn and Revive share

    // ---- animation ----
    // Every clip the character plays, registered again (CharacterSkin::RegisterClips).
    void SetupGeneralAnimations();
    // The weapon's stance (see SetEquipmentVisual): its idle and walk clips, first attack and
    // footstep frames, or the data's own for 0.
    void ApplyStance(int stance);
    void UpdateLocomotionAnimation();
    void Blink();
    void ShakeRoutine();

    // ---- movement ----
    void MovementRoutine();
    void FootSteps();
    // Each physics step, before the movement step: see kFallRecoveryDepth.
    void FallRecovery();

    // ---- combat steps (game/characters/character_combat.cpp) ----
    void StunRoutine();
    // The character's facing as a turn about the vertical axis.
    glm::quat FacingRotation() const;
    void DeathRoutine();
    void LeniencyCheck();
    // Auto-target: turns toward the first collider of the hits layer (not its own) inside the
    // setup's shape in front of it.
    void AimAtTarget();
    // The sliced body replaces the visible model (nothing without a sliced template).
    void SpawnSlicedBody();
    // The death type the final index names, or null when the setup has none at that index.
    const Tolvern::FightSystem::DeathTypes* FinalDeathTypeEntry() const;
    // Cross-fades over `seconds` to `clip`, or plays it at once for 0 (a missing clip is skipped).
    void PlayClip(const char* clip, float seconds);

    // ---- the running move ----
    bool MoveExecuting() const;
    bool MoveAllowsMovement() const;
    bool MoveAllowsRotation() const;
    bool MoveRotationInstant() const;
    float MoveRotationSpeed() const;
    bool MoveDisablesCharacterCollision() const;

    engine::AssetRef<CharacterData> _data;
    EquipmentSet _defaultEquipment;
    engine::Handle<::Health> _health;
    bool _setupHealth = false;
    float _stunTime = 0.0f;
    Tolvern::FightSystem::shieldHit _lastShieldHit = Tolvern::FightSystem::shieldHit::None;
    // The model, its clips, the weapon holder and its item, the body parts.
    CharacterSkin _appearance;
    engine::ObjectRef<engine::GameObject> _shieldObject;
    Timer _deathDespawnTimer{10.0f};
    CollisionSettings _collisionSettings;
    std::array<engine::RaycastHit, 4> _collisionHits{};
    std::array<engine::Collider*, 3> _overlapHits{};
    std::array<engine::Collider*, 3> _aimTargets{};
    engine::Handle<engine::CapsuleCollider> _characterCollider;
    engine::Handle<engine::CapsuleCollider> _physicsCollider;
    engine::LayerMask _groundLayer = 0;
    engine::LayerMask _collisionLayer = 0;
    engine::LayerMask _hitsLayer = 0;
    Timer _invincibility{0.0f};
    Timer _flasher{0.1f};
    float _shadowSize = 2.0f;
    float _bloodSize = 2.0f;
    bool _spawnBlood = true;
    glm::vec4 _bloodColor{1.0f, 0.0f, 0.0f, 1.0f};
    engine::Handle<engine::Rigidbody> _body;
    CharacterMotion _motion;
    engine::Handle<engine::Transform> _bodyCenter;
    engine::Handle<engine::Transform> _bodyBottom;
    // Authored as the leader's object; SetLeader keeps the character.
    engine::ObjectRef<engine::GameObject> _leader;
    bool _haveLeader = false;
    Tolvern::FightSystem::TeamSettingsReference _team;
    bool _hasTeam = false;
    bool _teamSet = false;
    CharacterFootSteps _footSteps;
    float _deathDeactivationDelay = 0.5f;
    float _deadGroundTime = 0.0f;
    float _deadTime = 0.0f;
    bool _sliced = false;
    int _finalDeathType = 0;
    // Where the body last stood on ground (valid once `_hasGroundedPoint`).
    glm::vec3 _lastGroundedPoint{0.0f};
    bool _hasGroundedPoint = false;
    bool _sliceComplete = false;
    // The death handling (OnDie, registry removal) ran for this life; set by Die, cleared when the
    // body is restored.
    bool _deathHandled = false;
    // The spell indicator the running move spawned (pooled).
    CharacterSpellIndicator _spellIndicator;
    // The four attack slots and the cooldowns.
    CharacterMoves _moves;
    state _state = state::Idle;
    float _downRecovery = 0.0f;
    bool _damageProtection = false;
    bool _autoTarget = false;
    CharacterSkills _skills;
    std::unique_ptr<MoveInstanceType> _moveInstance;
    Tolvern::FightSystem::SceneHitWorld _hitWorld{*this};
    inputType _holdAttackInput = inputType::None;
    inputType _leniencyInput = inputType::None;
    bool _haveLeniency = false;
    CharacterProjectiles _projectiles;
    bool _shakeIsRunning = false;
    float _freezePhysics = 0.0f;
    CharacterStats _overallStats;
    CharacterStats _extraStats;
    std::unique_ptr<::Inventory> _inventory;
    // Respawn has run: the character rejoins the update list when its object becomes active again.
    bool _spawned = false;
};

#pragma once
// Move: the authored definition of one attack or action of a character (a data asset under moves/,
// shared read-only by every character that uses it): the animation it plays and a timeline of
// entries saying what happens when — hit windows, effects, speed changes, pushes on the attacker,
// projectiles, beams, skills, sounds, a teleport, the windows in which it chains into other moves,
// and the windows in which the attacker may still walk or turn.
//
// Every time is in seconds of the move clock: 0 when the move starts, advancing with the physics
// steps times the current speed change, held while a ground trigger holds it. The move ends when the
// clock reaches the length of its animation clip. All comparisons with the clock are inclusive.
//
// JSON (every field optional; a missing one keeps the default in the class):
//     {"_id": "SwordSlash1", "_animation": "clips/sword_slash_1.json",
//      "_frames": [{"_start": 0.15, "_end": 0.3, "_hitData": {"_damage": 10, "_radius": 0.8}}],
//      "_sounds": [{"_castTime": 0.12, "_audio": {"_clip": "sounds/swing.json"}}],
//      "_chainMoves": [{"_minTime": 0.25, "_maxTime": 0.5, "_input": "AttackA",
//                       "_move": "moves/sword_slash_2.json"}],
//      "_idealDistance": 1.5}
// `_idealDistance` is authored as a distance and kept squared. Entries of `_particles`,
// `_speedChanges`, `_selfAppliedForces`, `_projectiles`, `_skills` and `_sounds` must be in
// ascending cast time (the queries walk them from the start and stop at the first future entry);
// loading reports an entry that is earlier than the one before it, an empty range, and a point
// entry at or after the end of the clip (it can never take effect).
//
// The list queries refill a scratch list owned by the move and return it: they allocate nothing
// once the lists have grown to the array sizes (which loading does). The move is shared, so a caller
// consumes a returned list before the next query of the same kind on the same move.
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"
#include "game/characters/input_type.h"
#include "game/fight/chain_move.h"
#include "game/fight/death_type_reference.h"
#include "game/fight/frame_data.h"
#include "game/fight/hit_data.h"
#include "game/fight/hit_frame_data.h"
#include "game/fight/move_frame_data.h"

namespace engine {
class AnimationClip;
}

namespace Tolvern::FightSystem {

class Move {
public:
    // The records of a move's timeline, by their names inside the move.
    using FrameData = FightSystem::FrameData;
    using FrameRange = FightSystem::FrameRange;
    using FrameDataFloat = FightSystem::FrameDataFloat;
    using FrameRangeBool = FightSystem::FrameRangeBool;
    using HitData = FightSystem::HitData;
    using HitFrameData = FightSystem::HitFrameData;
    using ParticleFrameData = FightSystem::ParticleFrameData;
    using AttackMarkerFrameData = FightSystem::AttackMarkerFrameData;
    using SpeedFrameData = FightSystem::SpeedFrameData;
    using ForcesFrameData = FightSystem::ForcesFrameData;
    using RotationFrameData = FightSystem::RotationFrameData;
    using SpellIndicatorFrameData = FightSystem::SpellIndicatorFrameData;
    using SkillFrameData = FightSystem::SkillFrameData;
    using SoundFrameData = FightSystem::SoundFrameData;
    using ProjectileFrameData = FightSystem::ProjectileFrameData;
    using BeamFrameData = FightSystem::BeamFrameData;
    using ProjectileData = FightSystem::ProjectileData;
    using BeamData = FightSystem::BeamData;

    // The running state of a move on one character (move_instance.h).
    class MoveInstance;

    // ---- read-only properties ----
    // The name the animation clip is registered under with the character's animation player.
    const std::string& Id() const { return _id; }
    // The move's animation; its length is the move's duration. Without one the move cannot start.
    const engine::AssetRef<engine::AnimationClip>& Animation() const { return _animation; }
    bool ApplyRootMotion() const { return _applyRootMotion; }
    float RootMotionForce() const { return _rootMotionForce; }
    const std::vector<HitFrameData>& Frames() const { return _frames; }
    const std::vector<ParticleFrameData>& Particles() const { return _particles; }
    bool HaveAttackMarker() const { return _haveAttackMarker; }
    const AttackMarkerFrameData& AttackMarker() const { return _attackMarker; }
    const SpellIndicatorFrameData& SpellIndicator() const { return _spellIndicator; }
    const std::vector<SpeedFrameData>& SpeedChanges() const { return _speedChanges; }
    const std::vector<ForcesFrameData>& SelfAppliedForces() const { return _selfAppliedForces; }
    // When Value > 0: at the cast time, teleport next to a target found within radius Value.
    const FrameDataFloat& Teleport() const { return _teleport; }
    // Inside LinkableRange any attack input may start the move bound to that input.
    bool Linkable() const { return _linkable; }
    const FrameRange& LinkableRange() const { return _linkableRange; }
    // From the ground trigger's cast time on, the clock runs only while the owner is grounded.
    bool HaveGroundTrigger() const { return _haveGroundTrigger; }
    const FrameData& GroundTrigger() const { return _groundTrigger; }
    const std::vector<ChainMove>& ChainMoves() const { return _chainMoves; }
    const std::vector<ProjectileFrameData>& Projectiles() const { return _projectiles; }
    const std::vector<BeamFrameData>& Beams() const { return _beams; }
    const std::vector<SkillFrameData>& Skills() const { return _skills; }
    const std::vector<SoundFrameData>& Sounds() const { return _sounds; }
    // While the move runs the owner takes no forces, stun or hit reaction.
    bool Armor() const { return _armor; }
    // While the move runs the owner loses no health (only together with Armor).
    bool Invulnerable() const { return _invulnerable; }
    const RotationFrameData& Rotation() const { return _rotation; }
    const FrameRangeBool& InputControl() const { return _inputControl; }
    // The death type of a target this move kills.
    const DeathTypeReference& DeathType() const { return _deathType; }
    // Probability that such a kill slices the target. [Limit: 0..1]
    float SliceChance() const { return _sliceChance; }
    bool ShieldOnly() const { return _shieldOnly; }
    bool DisableCharacterCollision() const { return _disableCharacterCollision; }
    bool AutoTarget() const { return _autoTarget; }
    // Time before the same character may start this move again; 0 = none. [Units: s]
    float Cooldown() const { return _cooldown; }
    // The squared distance to the enemy at or below which the AI considers the move.
    // [Units: world units squared]
    float IdealDistance() const { return _idealDistance; }

    // ---- time queries (t: the move clock in seconds) ----
    // The speed change of the latest passed entry of SpeedChanges; 1 before the first.
    float GetSpeedChange(float t) const;
    // Some hit window contains t.
    bool IsCastingHit(float t) const;
    // The first hit window in array order that contains t (overlapping windows: the earlier entry
    // wins; the array need not be sorted); null when none does.
    const HitFrameData* GetHitFrameData(float t) const;
    // The latest passed particle entry; null before the first.
    const ParticleFrameData* GetParticleFrame(float t) const;
    // The attack marker when the move has one and t has reached its cast time; null otherwise.
    const AttackMarkerFrameData* GetAttackMarkerFrame(float t) const;
    // The latest passed self-applied force entry; null before the first.
    const ForcesFrameData* GetSelfAppliedForcesFrame(float t) const;
    // Every passed projectile / skill / sound entry, from the start up to the first future one.
    const std::vector<const ProjectileFrameData*>& GetProjectilesFrame(float t) const;
    const std::vector<const SkillFrameData*>& GetSkillsFrame(float t) const;
    const std::vector<const SoundFrameData*>& GetSoundsFrame(float t) const;
    // Every beam whose range contains t, in array order. A beam that has ended does not hide a later
    // beam of the same move, so beams one after another each become due in their own range.
    const std::vector<const BeamFrameData*>& GetBeamsFrame(float t) const;

    // ---- chain queries (t: the move clock in seconds) ----
    // Walks the chain entries in array order: the first entry whose window contains t and that
    // matches (`input` equals its input and it has no hold input, or it has a hold input equal to
    // `holdInput`) yields its move and true. Without a match, inside the link range (when the move
    // is linkable) `defaultMove` and true; otherwise null and false.
    bool TryGetCombo(inputType input, float t, const Move*& move, const Move* defaultMove,
                     inputType holdInput) const;
    // Some chain window contains t (inputs not considered), or t is inside the link range.
    bool CanDoCombo(float t) const;
    // Some chain window contains t with that entry's input equal to `input` (hold inputs not
    // considered), or t is inside the link range.
    bool CanDoCombo(float t, inputType input) const;
    // The inputs of every chain entry whose window contains t, in array order (duplicates kept);
    // exactly [None] when there is none. The link range adds nothing.
    const std::vector<inputType>& GetComboMoveInput(float t) const;

    void Fields(engine::Binder& b);
    // Checks that need the loaded clip: point entries and chain windows that start at or after the
    // clip's end can never take effect.
    void Validate(engine::Binder& b) const;

private:
    bool InLinkRange(float t) const { return _linkable && _linkableRange.IsInRange(t); }
    // Gives the scratch lists the capacity of their arrays, so queries never allocate.
    void ReserveScratch() const;

    std::string _id;
    engine::AssetRef<engine::AnimationClip> _animation;
    bool _applyRootMotion = false;
    float _rootMotionForce = 1.0f;
    std::vector<HitFrameData> _frames;
    std::vector<ParticleFrameData> _particles;
    bool _haveAttackMarker = false;
    AttackMarkerFrameData _attackMarker;
    SpellIndicatorFrameData _spellIndicator;
    std::vector<SpeedFrameData> _speedChanges;
    std::vector<ForcesFrameData> _selfAppliedForces;
    FrameDataFloat _teleport;
    bool _linkable = false;
    FrameRange _linkableRange;
    bool _haveGroundTrigger = false;
    FrameData _groundTrigger;
    std::vector<ChainMove> _chainMoves;
    std::vector<ProjectileFrameData> _projectiles;
    std::vector<BeamFrameData> _beams;
    std::vector<SkillFrameData> _skills;
    std::vector<SoundFrameData> _sounds;
    bool _armor = false;
    bool _invulnerable = false;
    RotationFrameData _rotation;
    FrameRangeBool _inputControl;
    DeathTypeReference _deathType;
    float _sliceChance = 0.5f;
    bool _shieldOnly = false;
    bool _disableCharacterCollision = false;
    bool _autoTarget = true;
    float _cooldown = 0.0f;
    float _idealDistance = 1.0f;  // squared

    // Scratch lists of the list queries (not authored).
    mutable std::vector<inputType> _inputsScratch;
    mutable std::vector<const ProjectileFrameData*> _projectilesScratch;
    mutable std::vector<const BeamFrameData*> _beamsScratch;
    mutable std::vector<const SkillFrameData*> _skillsScratch;
    mutable std::vector<const SoundFrameData*> _soundsScratch;
};

}  // namespace Tolvern::FightSystem

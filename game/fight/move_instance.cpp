/*
 * Runs a character's current move against a clock. SetMove clears what the last move left behind
 * and starts at time zero, Tick advances the clock and lets ProcessTimeline start what has come
 * due, and Cancel returns the instance to idle, at the natural end as well as on request. Effects
 * go through _owner, whose calls may start or cancel a move in mid-step, so the step checks
 * _currentMove again before its later parts.
 */
#include "game/fight/move_instance.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "engine/anim/animation_clip.h"
#include "engine/core/time.h"
#include "game/fight/combo.h"
#include "game/fight/hit_delivery.h"

namespace Tolvern::FightSystem {

namespace {

constexpr std::size_t kFiredReserve = 16;

// Compares addresses, not contents, so two entries with equal values still fire separately, and a
// move's entries must stay in place while it runs.
template <typename T>
bool Contains(const std::vector<const T*>& list, const T* entry) {
    return std::find(list.begin(), list.end(), entry) != list.end();
}

// clear() keeps the capacity, and an entry is pushed at most once per start, so later pushes need
// no allocation. For 20 entries a list of capacity 16 grows here.
template <typename T>
void ResetFired(std::vector<const T*>& list, std::size_t entries) {
    list.clear();
    if (list.capacity() < entries) list.reserve(entries);
}

}  // namespace

Move::MoveInstance::MoveInstance(IMoveOwner& owner) : _owner(owner) {
    _inputsR.reserve(kFiredReserve);
    _castedProjectiles.reserve(kFiredReserve);
    _castedBeams.reserve(kFiredReserve);
    _castedSkills.reserve(kFiredReserve);
    _castedSounds.reserve(kFiredReserve);
}

// Clip length at normal speed; speed changes are not counted in. A move without a clip gives 0, so
// its first Tick already meets the end test.
float Move::MoveInstance::Duration() const {
    if (!_currentMove) return 0.0f;
    const engine::AnimationClip* clip = _currentMove->Animation().Get();
    return clip ? clip->Length() : 0.0f;
}

float Move::MoveInstance::Completion() const {
    const float duration = Duration();
    return duration > 0.0f ? _time / duration : 0.0f;
}

bool Move::MoveInstance::CanMove() const {
    if (!_executing) return true;
    const FrameRangeBool& control = _currentMove->InputControl();
    return control.Enabled() && control.IsInRange(_time);
}

bool Move::MoveInstance::CanRotate() const {
    if (CanMove()) return true;
    return _currentMove->Rotation().IsInRange(_time);
}

void Move::MoveInstance::SetMove(const Move& move) {
    _time = 0.0f;
    _currentMove = &move;
    _executing = true;
    _hitCharacters.Clear();
    _currentHitFrame = nullptr;
    _currentParticleFrame = nullptr;
    _currentSelfForcesFrame = nullptr;
    _teleported = false;

    // Must come before the spawn below, which overwrites the pointer; the old indicator could then
    // no longer be despawned.
    DropSpellIndicator();
    const SpellIndicatorFrameData& indicator = move.SpellIndicator();
    if (indicator.HaveIndicator() && indicator.Indicator()) {
        _spellIndicatorInstance = _owner.SpawnSpellIndicator(*indicator.Indicator().Get());
        if (_spellIndicatorInstance) _owner.UpdateSpellIndicator(*_spellIndicatorInstance, false, 0.0f);
    }

    ResetFired(_castedProjectiles, move.Projectiles().size());
    ResetFired(_castedBeams, move.Beams().size());
    ResetFired(_castedSkills, move.Skills().size());
    ResetFired(_castedSounds, move.Sounds().size());
    _currentAttackMarker = nullptr;

    _owner.CrossFadeMove(move);
}

// The index leaves out the starting move, so 0 is the first follow-up. SetMove puts the clock back
// to zero, so a chain entry's window is measured from the start of the move before it. Outside the
// window the running move simply goes on.
void Move::MoveInstance::SetCombo(const Combo& combo) {
    if (!_performingCombo) {
        const Move* start = combo.StartingMove().Get();
        if (!start) return;
        _comboMoveIndex = 0;
        _currentCombo = &combo;
        _performingCombo = true;
        SetMove(*start);
        return;
    }
    const ChainMove* chain = nullptr;
    if (!_currentCombo || !_currentCombo->TryGetMove(_comboMoveIndex, chain)) return;
    _chain = chain;
    const Move* next = chain->Move().Get();
    if (next && chain->IsInWindow(_time)) {
        ++_comboMoveIndex;
        SetMove(*next);
    }
}

bool Move::MoveInstance::TryDoCombo(inputType input, const Move*& move, const Move* defaultMove,
                                    inputType holdInput) const {
    move = nullptr;
    if (!_executing) return false;
    return _currentMove->TryGetCombo(input, _time, move, defaultMove, holdInput);
}

bool Move::MoveInstance::CanDoCombo() const {
    return _executing && _currentMove->CanDoCombo(_time);
}

bool Move::MoveInstance::CanDoCombo(inputType input) const {
    return _executing && _currentMove->CanDoCombo(_time, input);
}

const std::vector<inputType>& Move::MoveInstance::GetComboMoveInput() {
    _inputsR.clear();
    if (_executing) {
        const std::vector<inputType>& inputs = _currentMove->GetComboMoveInput(_time);
        _inputsR.assign(inputs.begin(), inputs.end());
    }
    return _inputsR;
}

void Move::MoveInstance::Tick() { Tick(engine::Time::FixedDeltaTime()); }

void Move::MoveInstance::Tick(float stepSeconds) {
    if (!_executing) return;
    const Move& move = *_currentMove;

    bool gateOpen = true;
    // A closed gate holds only the clock. The hit records and the timeline below still run at the
    // held time, so an open hit window keeps testing for targets.
    if (move.HaveGroundTrigger() && move.GroundTrigger().IsPassed(_time)) gateOpen = _owner.IsGrounded();

    // Read before the clock advances, so a speed entry passed during this step counts from the
    // next one. At speed 2 a 0.02 s step moves the clock from 0.50 to 0.54.
    const float speed = move.GetSpeedChange(_time);
    _owner.SetAnimationSpeed(speed);
    if (gateOpen) {
        if (_owner.AnimationSpeed() == 0.0f) _owner.RestoreAnimationSpeed();
        _time += speed * stepSeconds;
    } else {
        _owner.PauseAnimation();
    }

    // For a clip of 1 s the end is reached from 0.9999 on. The return is needed because Cancel()
    // nulls _currentMove, which the timeline reads.
    if (_time >= Duration() - kEndTolerance) {
        Cancel();
        return;
    }

    _hitCharacters.Tick(stepSeconds);
    ProcessTimeline();
}

void Move::MoveInstance::ProcessTimeline() {
    const Move* move = _currentMove;
    const float t = _time;

    // Hit window: a different window may hit every target again.
    if (const HitFrameData* window = move->GetHitFrameData(t)) {
        if (window != _currentHitFrame) ClearTargetHits();
        if (IHitWorld* world = _owner.HitWorld()) {
            const HitData& hit = window->HitData();
            const glm::vec3 centre =
                hit.CastFromCenter() ? _owner.BodyCenterPosition() : _owner.BodyPartPosition(hit.BodyPart());
            const HitSource source{*world, &_owner, _hitCharacters, move->DeathType(), move->SliceChance(), false};
            engine::Collider* first = nullptr;
            OverlapHit(*window, centre, _hitCollisions, source, _owner.HitsLayer(), first);
        }
        _currentHitFrame = window;
        if (!StillRunning(move)) return;
    }

    // Only the latest passed particle entry spawns; skipped ones stay unspawned.
    if (const ParticleFrameData* particle = move->GetParticleFrame(t); particle && particle != _currentParticleFrame) {
        // Stored before the owner is called: if that call starts a move, the reset done by SetMove
        // is not overwritten. The same order holds for the entries below.
        _currentParticleFrame = particle;
        if (particle->Particles()) _owner.SpawnParticle(*particle);
    }

    if (const ForcesFrameData* force = move->GetSelfAppliedForcesFrame(t); force && force != _currentSelfForcesFrame) {
        _currentSelfForcesFrame = force;
        if (force->ResetForces()) _owner.ResetForces();
        _owner.AddForces(_owner.Forward() * force->Forces().x + _owner.Up() * force->Forces().y);
    }

    // The due lists are the move's scratch lists: each is read through before the next query.
    {
        const auto& due = move->GetProjectilesFrame(t);
        for (std::size_t i = 0; i < due.size(); ++i) {
            const ProjectileFrameData* entry = due[i];
            if (Contains(_castedProjectiles, entry)) continue;
            _castedProjectiles.push_back(entry);
            _owner.FireMoveProjectile(*entry, move->DeathType(), move->SliceChance());
        }
    }
    {
        const auto& due = move->GetBeamsFrame(t);
        for (std::size_t i = 0; i < due.size(); ++i) {
            const BeamFrameData* entry = due[i];
            if (Contains(_castedBeams, entry)) continue;
            _castedBeams.push_back(entry);
            // The beam is handed a view of _rayHits, not a copy, so this instance must outlive the
            // beam.
            _owner.StartBeam(*entry, _rayHits, move->DeathType(), move->SliceChance());
        }
    }
    {
        const auto& due = move->GetSkillsFrame(t);
        for (std::size_t i = 0; i < due.size(); ++i) {
            const SkillFrameData* entry = due[i];
            if (Contains(_castedSkills, entry)) continue;
            _castedSkills.push_back(entry);
            _owner.AddSkill(entry->Skill().Get(), entry->Duration());
        }
    }
    {
        const auto& due = move->GetSoundsFrame(t);
        for (std::size_t i = 0; i < due.size(); ++i) {
            const SoundFrameData* entry = due[i];
            if (Contains(_castedSounds, entry)) continue;
            _castedSounds.push_back(entry);
            _owner.PlaySound(entry->Audio(), _owner.Position());
        }
    }
    // Teleport() follows _currentMove, which is null after a Cancel().
    if (!StillRunning(move)) return;

    if (const AttackMarkerFrameData* marker = move->GetAttackMarkerFrame(t);
        marker && marker != _currentAttackMarker) {
        _currentAttackMarker = marker;
        if (marker->Particles()) _owner.SpawnAttackMarker(*marker);
    }

    Teleport();
    if (!StillRunning(move)) return;
    UpdateSpellIndicator();
}

// Value() is the search radius, and 0 or less turns the teleport off. The first hit that belongs
// to another character is taken, which need not be the nearest.
void Move::MoveInstance::Teleport() {
    const FrameDataFloat& teleport = _currentMove->Teleport();
    if (_teleported || teleport.Value() <= 0.0f || !teleport.IsPassed(_time)) return;
    // Set before the search, so a search that finds nobody is not repeated on later steps.
    _teleported = true;
    IHitWorld* world = _owner.HitWorld();
    if (!world) return;
    const glm::vec3 here = _owner.Position();
    const int count = world->OverlapSphere(here, teleport.Value(), _hitCollisions, _owner.HitsLayer());
    for (int i = 0; i < count && i < kHitBufferSize; ++i) {
        IHitTarget* target = world->CharacterOf(_hitCollisions[i]);
        if (!target || target == &_owner) continue;
        const glm::vec3 there = target->Position();
        glm::vec3 away = here - there;
        const float length = glm::length(away);
        away = length > 0.0f ? away / length : glm::vec3(0.0f);
        _owner.FaceForced(there);
        // Stops two capsule radii from the target on the side the owner came from: from (0, 0, 0)
        // to a target at (4, 0, 0) with radius 0.5 gives (3, 0, 0). If both share one point, away
        // is zero and the owner lands on the target's position.
        _owner.TeleportBody(there + away * (2.0f * _owner.CapsuleRadius()));
        return;
    }
}

void Move::MoveInstance::UpdateSpellIndicator() {
    if (!_spellIndicatorInstance) return;
    const SpellIndicatorFrameData& range = _currentMove->SpellIndicator();
    if (_time < range.Start()) {
        _owner.UpdateSpellIndicator(*_spellIndicatorInstance, false, 0.0f);
        return;
    }
    const float span = range.End() - range.Start();
    // A range from 0.5 to 1.5 gives 0.5 at time 1.0. Past the end min() holds progress at 1 and
    // the indicator stays shown until the move ends; an empty range is full at once.
    const float progress = span > 0.0f ? (std::min(_time, range.End()) - range.Start()) / span : 1.0f;
    _owner.UpdateSpellIndicator(*_spellIndicatorInstance, true, progress);
}

void Move::MoveInstance::DropSpellIndicator() {
    if (!_spellIndicatorInstance) return;
    engine::Transform* indicator = _spellIndicatorInstance;
    // Cleared before the owner call, so a nested drop finds nothing left to despawn.
    _spellIndicatorInstance = nullptr;
    _owner.DespawnSpellIndicator(*indicator);
}

// Gravity and drag are switched off again on each frame with root motion, and Cancel() turns them
// back on.
void Move::MoveInstance::TickUpdate() {
    if (!_executing || !_currentMove->ApplyRootMotion()) return;
    _owner.ActivateGravity(false);
    _owner.ActivateDrag(false);
    _owner.MoveBody(_owner.RootMotionDelta() * _currentMove->RootMotionForce());
}

// Also the normal end of a move. The owner is told first, while CurrentMove() still returns the
// ending move; a new move must be started after this returns, since the lines below reset the
// state.
void Move::MoveInstance::Cancel() {
    _owner.OnMoveCancelled();
    _owner.ActivateGravity(true);
    _owner.ActivateDrag(true);
    _executing = false;
    _performingCombo = false;
    _currentMove = nullptr;
    _currentCombo = nullptr;
    DropSpellIndicator();
}

}  // namespace Tolvern::FightSystem

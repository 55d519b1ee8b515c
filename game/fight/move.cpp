/*
 * Answers what a move does at a given clock time, and reads and checks the data behind those
 * answers. Fields binds the arrays, reports wrong order and sizes the scratch lists; Validate then
 * compares the start times with the length of the loaded clip. The time queries rely on that
 * order: point entries are walked up to the first future one, while hit windows, beams and chain
 * entries are tested one by one and may stand in any order. List queries share mutable scratch
 * lists, so even const calls change state and must not overlap between threads.
 */
#include "game/fight/move.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <sstream>

#include "engine/anim/animation_clip.h"
#include "engine/assets/json_binder.h"
#include "game/fight/content_checks.h"

namespace Tolvern::FightSystem {

namespace {

// Binds an array of point entries and reports an entry whose cast time is earlier than the one
// before it: the walks stop at the first future entry, so such an entry would be reached late.
template <typename T>
void BindAscending(engine::Binder& b, const char* name, std::vector<T>& entries) {
    std::size_t count = entries.size();
    // When BeginArray declines, the entries keep what they had.
    if (!b.BeginArray(name, count)) return;
    if (b.Reading()) entries.resize(count);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        b.BeginElement(i);
        b(nullptr, entries[i]);
        // Equal times are allowed. Only direct neighbours are compared: 0.1, 0.5, 0.3, 0.4 reports
        // the 0.3 and not the 0.4. The report is made before EndElement, while the binder is still
        // at this entry.
        if (b.Reading() && i > 0 && entries[i].CastTime() < entries[i - 1].CastTime()) {
            std::ostringstream s;
            s << "is earlier than the entry before it (" << entries[i].CastTime() << " s < "
              << entries[i - 1].CastTime() << " s): entries must be in ascending time";
            b.Problem("_castTime", s.str());
        }
        b.EndElement();
    }
    b.EndArray();
}

// Latest passed entry: walk from the start while the entry's cast time <= t.
template <typename T>
const T* LatestPassed(const std::vector<T>& entries, float t) {
    const T* latest = nullptr;
    for (const T& entry : entries) {
        // Relies on ascending times. With entries at 0.1, 0.4 and 0.9 and t = 0.5 the walk stops
        // at 0.9 and the result is the entry at 0.4.
        if (!entry.IsPassed(t)) break;
        latest = &entry;
    }
    return latest;
}

// Every passed entry: the same walk, collecting.
template <typename T>
const std::vector<const T*>& EveryPassed(const std::vector<T>& entries, float t, std::vector<const T*>& out) {
    // Clearing keeps the capacity, so the reserve below acts only when the list was not sized for
    // this array beforehand. The pointers lead into the move's own array and last only while that
    // array is unchanged.
    out.clear();
    if (out.capacity() < entries.size()) out.reserve(entries.size());
    for (const T& entry : entries) {
        if (!entry.IsPassed(t)) break;
        out.push_back(&entry);
    }
    return out;
}

// Reports at `pointer` when the binder is a content reader (else at the field `fallback`).
void ReportAt(engine::Binder& b, const std::string& pointer, const char* fallback, const std::string& message) {
    // Only the JSON reader takes a full path to a nested entry; other binders get the name of the
    // top-level field.
    if (auto* reader = dynamic_cast<engine::JsonReader*>(&b)) {
        reader->Report(pointer, message);
    } else {
        b.Problem(fallback, message);
    }
}

}  // namespace

// ---- time queries ----

float Move::GetSpeedChange(float t) const {
    const SpeedFrameData* entry = LatestPassed(_speedChanges, t);
    return entry ? entry->SpeedChange() : 1.0f;
}

bool Move::IsCastingHit(float t) const { return GetHitFrameData(t) != nullptr; }

const HitFrameData* Move::GetHitFrameData(float t) const {
    // No early stop here: the windows may be unsorted, so a future one can stand before the one
    // that contains t.
    for (const HitFrameData& frame : _frames)
        if (frame.IsInRange(t)) return &frame;
    return nullptr;
}

const ParticleFrameData* Move::GetParticleFrame(float t) const { return LatestPassed(_particles, t); }

const AttackMarkerFrameData* Move::GetAttackMarkerFrame(float t) const {
    return _haveAttackMarker && _attackMarker.IsPassed(t) ? &_attackMarker : nullptr;
}

const ForcesFrameData* Move::GetSelfAppliedForcesFrame(float t) const { return LatestPassed(_selfAppliedForces, t); }

const std::vector<const ProjectileFrameData*>& Move::GetProjectilesFrame(float t) const {
    // Passed entries stay in the result: one with cast time 0.1 is still listed at t = 1. A caller
    // that wants each entry to act once must remember which ones it has used.
    return EveryPassed(_projectiles, t, _projectilesScratch);
}

const std::vector<const SkillFrameData*>& Move::GetSkillsFrame(float t) const {
    return EveryPassed(_skills, t, _skillsScratch);
}

const std::vector<const SoundFrameData*>& Move::GetSoundsFrame(float t) const {
    return EveryPassed(_sounds, t, _soundsScratch);
}

const std::vector<const BeamFrameData*>& Move::GetBeamsFrame(float t) const {
    // The whole array is walked: stopping at the first beam whose range does not contain t would
    // hide every beam listed after one that has already ended.
    _beamsScratch.clear();
    if (_beamsScratch.capacity() < _beams.size()) _beamsScratch.reserve(_beams.size());
    for (const BeamFrameData& beam : _beams)
        if (beam.IsInRange(t)) _beamsScratch.push_back(&beam);
    return _beamsScratch;
}

// ---- chain queries ----

bool Move::TryGetCombo(inputType input, float t, const Move*& move, const Move* defaultMove,
                       inputType holdInput) const {
    for (const ChainMove& chain : _chainMoves) {
        if (chain.Matches(input, holdInput) && chain.IsInWindow(t)) {
            // The result is true even if this reference yields null, and likewise for a null
            // defaultMove below, so callers must test the move as well.
            move = chain.Move().Get();
            return true;
        }
    }
    // Reached only after every chain entry has failed, so an authored chain takes precedence over
    // the default move.
    if (InLinkRange(t)) {
        move = defaultMove;
        return true;
    }
    move = nullptr;
    return false;
}

bool Move::CanDoCombo(float t) const {
    for (const ChainMove& chain : _chainMoves)
        if (chain.IsInWindow(t)) return true;
    return InLinkRange(t);
}

bool Move::CanDoCombo(float t, inputType input) const {
    for (const ChainMove& chain : _chainMoves)
        if (chain.IsInWindow(t) && chain.Input() == input) return true;
    return InLinkRange(t);
}

const std::vector<inputType>& Move::GetComboMoveInput(float t) const {
    _inputsScratch.clear();
    // At least one place is needed even without chain entries, for the None added below.
    if (_inputsScratch.capacity() < std::max<std::size_t>(_chainMoves.size(), 1))
        _inputsScratch.reserve(std::max<std::size_t>(_chainMoves.size(), 1));
    for (const ChainMove& chain : _chainMoves)
        if (chain.IsInWindow(t)) _inputsScratch.push_back(chain.Input());
    if (_inputsScratch.empty()) _inputsScratch.push_back(inputType::None);
    return _inputsScratch;
}

// ---- content ----

void Move::ReserveScratch() const {
    // Const is possible because the scratch lists are mutable; the authored data is not touched.
    _inputsScratch.reserve(std::max<std::size_t>(_chainMoves.size(), 1));
    _projectilesScratch.reserve(_projectiles.size());
    _beamsScratch.reserve(_beams.size());
    _skillsScratch.reserve(_skills.size());
    _soundsScratch.reserve(_sounds.size());
}

void Move::Fields(engine::Binder& b) {
    b("_id", _id);
    b("_animation", _animation);
    b("_applyRootMotion", _applyRootMotion);
    b("_rootMotionForce", _rootMotionForce);
    // Bound without the order check, like the beams and chain moves below, because their queries
    // do not stop at a future entry.
    b("_frames", _frames);
    BindAscending(b, "_particles", _particles);
    b("_haveAttackMarker", _haveAttackMarker);
    b("_attackMarker", _attackMarker);
    b("_spellIndicator", _spellIndicator);
    BindAscending(b, "_speedChanges", _speedChanges);
    BindAscending(b, "_selfAppliedForces", _selfAppliedForces);
    b("_teleport", _teleport);
    b("_linkable", _linkable);
    b("_linkableRange", _linkableRange);
    b("_haveGroundTrigger", _haveGroundTrigger);
    b("_groundTrigger", _groundTrigger);
    b("_chainMoves", _chainMoves);
    BindAscending(b, "_projectiles", _projectiles);
    b("_beams", _beams);
    BindAscending(b, "_skills", _skills);
    BindAscending(b, "_sounds", _sounds);
    b("_armor", _armor);
    b("_invulnerable", _invulnerable);
    b("_rotation", _rotation);
    b("_inputControl", _inputControl);
    b("_deathType", _deathType);
    b("_sliceChance", _sliceChance);
    b("_shieldOnly", _shieldOnly);
    b("_disableCharacterCollision", _disableCharacterCollision);
    b("_autoTarget", _autoTarget);
    b("_cooldown", _cooldown);
    // Authored as a distance, kept squared (the AI compares it with squared distances).
    float idealDistance = std::sqrt(_idealDistance);
    // The local starts as the root of the kept value, so writing gives back the authored distance
    // and a missing field keeps the default. An authored 1.5 is kept as 2.25 and written as 1.5
    // again.
    b("_idealDistance", idealDistance);
    // Checks the distance before it is squared, since squaring would hide the sign: -2 would
    // become 4.
    RequireAtLeast(b, "_idealDistance", idealDistance, 0.0f);
    if (b.Reading()) _idealDistance = idealDistance * idealDistance;

    if (b.Reading()) {
        // A move without an animation cannot start, so it may go without an id.
        if (!_animation.Empty()) b.RequireNotEmpty("_id", _id);
        b.RequireRange("_sliceChance", _sliceChance, 0.0f, 1.0f);
        RequireAtLeast(b, "_cooldown", _cooldown, 0.0f);
        RequireAtLeast(b, "_teleport", _teleport.Value(), 0.0f);
        // Comes last because the capacities are taken from the final sizes of the arrays read
        // above.
        ReserveScratch();
    }
}

void Move::Validate(engine::Binder& b) const {
    const engine::AnimationClip* clip = _animation.Get();
    // Without a clip there is no length to compare with, so nothing is reported.
    if (!clip) return;
    const float length = clip->Length();
    std::ostringstream end;
    end << "is at or after the end of the clip (" << length << " s): it never takes effect";
    const std::string message = end.str();

    // The move ends when the clock reaches the clip's length, hence >=: with a clip of 0.8 s an
    // entry at 0.8 is reported and one at 0.79 is not. The third sound would be reported at
    // /_sounds/2/_castTime.
    auto checkPoints = [&](const char* name, const auto& entries) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].CastTime() >= length)
                ReportAt(b, std::string("/") + name + "/" + std::to_string(i) + "/_castTime", name, message);
    };
    // Only the start matters: a window from 0.7 to 1.2 in a clip of 0.8 s still takes effect for
    // its first part and is not reported.
    auto checkRanges = [&](const char* name, const auto& entries) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (entries[i].Start() >= length)
                ReportAt(b, std::string("/") + name + "/" + std::to_string(i) + "/_start", name, message);
    };
    checkPoints("_particles", _particles);
    checkPoints("_speedChanges", _speedChanges);
    checkPoints("_selfAppliedForces", _selfAppliedForces);
    checkPoints("_projectiles", _projectiles);
    checkPoints("_skills", _skills);
    checkPoints("_sounds", _sounds);
    checkRanges("_frames", _frames);
    checkRanges("_beams", _beams);
    for (std::size_t i = 0; i < _chainMoves.size(); ++i)
        if (_chainMoves[i].MinTime() >= length)
            ReportAt(b, "/_chainMoves/" + std::to_string(i) + "/_minTime", "_chainMoves", message);
    // Single entries are checked only when switched on, so the unused defaults of a move cause no
    // reports. The teleport has no flag of its own; a value above 0 switches it on.
    if (_haveAttackMarker && _attackMarker.CastTime() >= length)
        ReportAt(b, "/_attackMarker/_castTime", "_attackMarker", message);
    if (_teleport.Value() > 0.0f && _teleport.CastTime() >= length)
        ReportAt(b, "/_teleport/_castTime", "_teleport", message);
    if (_haveGroundTrigger && _groundTrigger.CastTime() >= length)
        ReportAt(b, "/_groundTrigger/_castTime", "_groundTrigger", message);
    if (_linkable && _linkableRange.Start() >= length)
        ReportAt(b, "/_linkableRange/_start", "_linkableRange", message);
}

}  // namespace Tolvern::FightSystem

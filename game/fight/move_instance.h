#pragma once
// Move::MoveInstance: the running state of the one move a character performs at a time.
//
// Tick() runs once per physics step: the ground gate (from the move's ground trigger on, the clock
// runs only while the owner is grounded), the speed change (clock and animation), then the end
// test, and only then the timeline — so an entry timed inside the final step, or at the clip's
// length, never fires. Each point entry fires at most once per move start: the instance keeps
// lists of the entries it has fired, emptied when a move starts. TickUpdate() (every rendered
// frame) hands the owner the move's root motion.
//
// The clock adds the step times the speed, so 1 s of 0.02 s steps sums to slightly less than 1; the
// end test treats a clock within kEndTolerance of the clip's length as the end, like the clip player.
//
// Nothing allocates while a move runs: the result buffers are fixed arrays, the fired lists are
// reserved when the instance is made (and grown, if a move has more entries, when it starts).
#include <array>
#include <vector>

#include "engine/physics/raycast_hit.h"
#include "game/characters/input_type.h"
#include "game/fight/hit_records.h"
#include "game/fight/move.h"
#include "game/fight/move_owner.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace Tolvern::FightSystem {

class Combo;

class Move::MoveInstance {
public:
    using HitsRecord = FightSystem::HitsRecord;
    // A projectile in flight and a beam growing from its owner (game/fight/projectile_instance.h,
    // game/fight/beam_instance.h).
    class ProjectileInstance;
    class BeamInstance;

    // A clock this close to the clip's length counts as its end. [Units: s]
    static constexpr float kEndTolerance = 1e-4f;
    static constexpr int kHitBufferSize = 5;
    static constexpr int kRayBufferSize = 5;

    explicit MoveInstance(IMoveOwner& owner);
    MoveInstance(const MoveInstance&) = delete;
    MoveInstance& operator=(const MoveInstance&) = delete;

    bool Executing() const { return _executing; }
    const Move* CurrentMove() const { return _currentMove; }
    // The move clock. [Units: s]
    float Lifetime() const { return _time; }
    // Length of the running move's clip; 0 when no move runs. [Units: s]
    float Duration() const;
    // Lifetime / Duration; 0 when the duration is 0.
    float Completion() const;

    // The owner may walk: no move runs, or the move's input-control window is on and holds the clock.
    bool CanMove() const;
    // The owner may turn: CanMove(), or the move's rotation window holds the clock.
    bool CanRotate() const;

    // Starts `move` now (replacing a running one without cancelling it).
    void SetMove(const Move& move);
    // Follows a combo: the first call starts its starting move; while following, each call starts
    // the next chain entry when the clock is inside that entry's window (the argument is unused).
    void SetCombo(const Combo& combo);

    // The running move's chain query at the current clock; false (and null) when idle.
    bool TryDoCombo(inputType input, const Move*& move, const Move* defaultMove, inputType holdInput) const;
    bool CanDoCombo() const;
    bool CanDoCombo(inputType input) const;
    // The running move's chain inputs at the current clock; empty when idle.
    const std::vector<inputType>& GetComboMoveInput();

    // One physics step of Time::FixedDeltaTime(), or of `stepSeconds`. [Units: s] [Limit: > 0]
    void Tick();
    void Tick(float stepSeconds);
    // Root motion, every rendered frame.
    void TickUpdate();
    // Ends the running move.
    void Cancel();
    // Sets every hit record's Hits and Cooldown to 0.
    void ClearTargetHits() { _hitCharacters.ResetAll(); }

    const HitRecords& HitCharacters() const { return _hitCharacters; }

private:
    void ProcessTimeline();
    void Teleport();
    void UpdateSpellIndicator();
    void DropSpellIndicator();
    // The move that was running when a step began still runs (an owner callback may change it).
    bool StillRunning(const Move* move) const { return _executing && _currentMove == move; }

    IMoveOwner& _owner;
    const Move* _currentMove = nullptr;
    const Combo* _currentCombo = nullptr;
    float _time = 0.0f;
    bool _executing = false;
    bool _performingCombo = false;
    int _comboMoveIndex = 0;
    HitRecords _hitCharacters;
    std::array<engine::Collider*, kHitBufferSize> _hitCollisions{};
    std::array<engine::RaycastHit, kRayBufferSize> _rayHits{};
    std::vector<inputType> _inputsR;
    const HitFrameData* _currentHitFrame = nullptr;
    const ParticleFrameData* _currentParticleFrame = nullptr;
    const AttackMarkerFrameData* _currentAttackMarker = nullptr;
    const ForcesFrameData* _currentSelfForcesFrame = nullptr;
    bool _teleported = false;
    engine::Transform* _spellIndicatorInstance = nullptr;
    std::vector<const ProjectileFrameData*> _castedProjectiles;
    std::vector<const BeamFrameData*> _castedBeams;
    std::vector<const SkillFrameData*> _castedSkills;
    std::vector<const SoundFrameData*> _castedSounds;
    const ChainMove* _chain = nullptr;
};

}  // namespace Tolvern::FightSystem

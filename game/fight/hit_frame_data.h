#pragma once
// HitFrameData: a hit window of a move (closed at both ends, in seconds of the move clock) with the
// hit it deals, how often one target may be hit in it, and how long a target waits between hits.
// Projectiles and beams use the same record for their hits (their window times are not used).
#include "engine/core/binder.h"
#include "game/fight/hit_data.h"

namespace Tolvern::FightSystem {

class HitFrameData {
public:
    const FightSystem::HitData& HitData() const { return _hitData; }
    // [Units: s of the move clock]
    float Start() const { return _start; }
    float End() const { return _end; }
    // start <= t <= end (both ends inclusive).
    bool IsInRange(float t) const { return _start <= t && t <= _end; }
    // Hits one target may take from this window; 0 = no limit. [Limit: >= 0]
    int HitsPerTarget() const { return _hitsPerTarget; }
    // Time between two hits on the same target; 0 = a hit on every physics step. [Units: s]
    float HitsFrequency() const { return _hitsFrequency; }

    void Fields(engine::Binder& b);

private:
    FightSystem::HitData _hitData;
    float _start = 0.0f;
    float _end = 0.0f;
    int _hitsPerTarget = 1;
    float _hitsFrequency = 0.5f;
};

}  // namespace Tolvern::FightSystem

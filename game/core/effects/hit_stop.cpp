/*
 * Dips the global time scale and restores it, with one real-time clock measuring both the stop's
 * length and the gap before the next.
 */
#include "game/core/effects/hit_stop.h"

bool HitStop::Start() {
    if (_running || _sinceStart < kGap || engine::Time::TimeScale() != 1.0f) return false;
    engine::Time::SetTimeScale(kScale);
    _running = true;
    _sinceStart = 0.0f;
    return true;
}

void HitStop::Step(float unscaledDt) {
    // Counts between stops too, or the gap would never elapse.
    if (unscaledDt > 0.0f) _sinceStart += unscaledDt;
    if (_running && _sinceStart >= kDuration) Cancel();
}

void HitStop::Cancel() {
    if (!_running) return;
    _running = false;
    if (engine::Time::TimeScale() == kScale) engine::Time::SetTimeScale(1.0f);
}

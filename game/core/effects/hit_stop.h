#pragma once
// HitStop: the short dip of the time scale that gives a heavy hit its weight.
//
//  - Start() dips the time scale to kScale for kDuration seconds of real time. It does nothing
//    while the time scale is not 1 (paused, frozen, slowed by something else, or a stop already
//    running) and until kGap seconds of real time have passed since the last stop began, so a
//    flurry of heavy hits gives spaced dips, never a freeze.
//  - Step(unscaledDt) ends a running stop once its time is up: the time scale goes back to 1,
//    unless something else set it meanwhile (a pause that came during the stop stays).
#include "engine/core/time.h"

class HitStop {
public:
    static constexpr float kScale = 0.05f;
    static constexpr float kDuration = 0.07f;  // [Units: s] about four frames at 60 a second
    static constexpr float kGap = 0.25f;       // [Units: s] from one stop's start to the next

    // True when a stop began.
    bool Start();
    // [Units: s] real time
    void Step(float unscaledDt);
    bool Running() const { return _running; }
    // Ends a running stop at once, giving the time scale back when it is still the dip's.
    void Cancel();

private:
    float _sinceStart = kGap;  // real time since the last stop began [Units: s]
    bool _running = false;
};

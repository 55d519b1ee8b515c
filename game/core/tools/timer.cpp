/*
 * Supplies the engine-dependent parts of the countdown: the default time step and the bound
 * fields.
 */
#include "game/core/tools/timer.h"

#include "engine/core/binder.h"
#include "engine/core/time.h"

float Timer::CurrentDelta() {
    return engine::Time::Delta();
}

bool Timer::Tick() {
    return Tick(CurrentDelta());
}

void Timer::Fields(engine::Binder& b) {
    b("_time", _time);
    b("_currentTime", _currentTime);
}

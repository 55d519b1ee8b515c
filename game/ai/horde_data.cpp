/*
 * Binds the horde's fields and reports values that the spawner's counts and timers cannot work
 * with.
 */
#include "game/ai/horde_data.h"

#include <limits>

#include "engine/core/binder.h"
#include "game/characters/character_data.h"  // the referenced type, for the reference check

void HordeData::SpawnData::Fields(engine::Binder& b) {
    constexpr float kNoLimit = std::numeric_limits<float>::max();
    b("_character", _character);
    b("_amount", _amount);
    b("_startDelay", _startDelay);
    b("_spawnRate", _spawnRate);
    b.RequireRange("_amount", _amount, 0, std::numeric_limits<int>::max());
    b.RequireRange("_startDelay", _startDelay, 0.0f, kNoLimit);
    b.RequireRange("_spawnRate", _spawnRate, 0.0f, kNoLimit);
}

void HordeData::Fields(engine::Binder& b) {
    b("_speedMultiplier", _speedMultiplier);
    b("_characters", _characters);
    // Zero, negative and NaN multipliers all fail this negated test. The spawner multiplies the
    // frame time by this value when it runs down a start delay.
    if (b.Reading() && !(_speedMultiplier > 0.0f))
        b.Problem("_speedMultiplier", "must be > 0 (the start delays would never run out)");
}

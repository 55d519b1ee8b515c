/*
 * Computes a requirement from a float power of the level plus the base, converting to int only
 * after the range has been checked.
 */
#include "game/progression/level_progress_exponential.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/core/binder.h"

namespace {

// The integer part of `v` toward zero, held inside the 32-bit range; not-a-number gives 0.
std::int64_t TruncateToInt(float v) {
    if (std::isnan(v)) return 0;
    // Casting a float outside the int range is undefined, so both ends are handled first. The
    // bound is 2147483648 because a float cannot hold 2147483647 exactly.
    if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<std::int64_t>(static_cast<int>(v));
}

}  // namespace

int LevelProgressExponential::GetExperienceByLevel(int level) const {
    const float power = _exponent * _multiplier;
    const float raised = std::pow(static_cast<float>(level), power);
    // The sum is 64-bit, so adding the base to a held maximum cannot overflow. With base 100,
    // exponent 1.5 and multiplier 2, level 2 gives 100 + 8 = 108.
    const std::int64_t total = (level >= 1 ? std::int64_t{_baseExperience} : 0) + TruncateToInt(raised);
    if (total > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (total < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(total);
}

void LevelProgressExponential::Fields(engine::Binder& b) {
    LevelProgress::Fields(b);
    b("_exponent", _exponent);
    b("_multiplier", _multiplier);
}

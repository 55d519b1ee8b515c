/*
 * Computes the requirement of a linearly growing level cost in closed form, in 64 bits, and holds
 * the result inside the int range.
 */
#include "game/progression/level_progress_additive.h"

#include <cstdint>
#include <limits>

#include "engine/core/binder.h"

namespace {

int ClampToInt(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

int LevelProgressAdditive::GetExperienceByLevel(int level) const {
    if (level <= 0) return 0;
    const std::int64_t n = level;
    // n * (n - 1) / 2 and n * base fit in 64 bits for any 32-bit n; only scaling * that may not.
    const std::int64_t steps = n * (n - 1) / 2;
    std::int64_t scaled = 0;
    // steps is never negative, so the sign of _scaling tells which end was passed. For level 3,
    // steps is 3, and a scaling of 10 gives 30.
    if (__builtin_mul_overflow(steps, static_cast<std::int64_t>(_scaling), &scaled))
        return _scaling > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    std::int64_t total = 0;
    // A sum can only overflow when both parts have the same sign, so the sign of scaled gives the
    // direction.
    if (__builtin_add_overflow(n * _baseExperience, scaled, &total))
        return scaled > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
    return ClampToInt(total);
}

void LevelProgressAdditive::Fields(engine::Binder& b) {
    LevelProgress::Fields(b);
    b("_scaling", _scaling);
}

/*
 * Holds a number read from a save inside a given range; Index reduces its case to Clamp, which
 * logs a warning for a value it has to change.
 */
#include "game/persistence/saved_value_guard.h"

#include <limits>
#include <string>

#include "engine/core/log.h"

std::int32_t SavedValueGuard::Clamp(std::string_view tag, std::int32_t value, std::int32_t min,
                                    std::int32_t max) {
    if (max < min) max = min;
    if (value >= min && value <= max) return value;
    const std::int32_t clamped = value < min ? min : max;
    engine::Log::Warning("Saved \"" + std::string(tag) + "\" value " + std::to_string(value) +
                         " is outside " + std::to_string(min) + ".." + std::to_string(max) + "; using " +
                         std::to_string(clamped));
    return clamped;
}

std::int32_t SavedValueGuard::Index(std::string_view tag, std::int32_t value, std::size_t count) {
    const std::size_t limit = std::size_t(std::numeric_limits<std::int32_t>::max());
    // Limiting count before the cast keeps last within 32 bits, and the zero case stops 0 - 1 from
    // wrapping. With count 5, last is 4, so a saved 9 becomes 4.
    const std::int32_t last = count == 0 ? 0 : static_cast<std::int32_t>((count > limit ? limit : count) - 1);
    return Clamp(tag, value, 0, last);
}

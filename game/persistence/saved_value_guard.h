#pragma once
// SavedValueGuard: values read from the save file or the cloud copy are outside input. Before one
// is used as an index or a level, it is clamped into the range the current data allows, and a
// clamp is reported (naming the tag), so a damaged or outdated save never reads past an array.
#include <cstdint>
#include <string_view>

class SavedValueGuard {
public:
    // `value` clamped into [min, max]; a warning names `tag` when it was outside. With max < min
    // (nothing to index) the result is `min`.
    static std::int32_t Clamp(std::string_view tag, std::int32_t value, std::int32_t min, std::int32_t max);
    // An index into `count` elements: Clamp(tag, value, 0, count - 1) (0 when count is 0).
    static std::int32_t Index(std::string_view tag, std::int32_t value, std::size_t count);
};

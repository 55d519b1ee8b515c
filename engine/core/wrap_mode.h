#pragma once
// How a clip or curve continues past its end.
#include <span>

namespace engine {

enum class WrapMode { Default = 0, Once = 1, Loop = 2, PingPong = 3, ClampForever = 4 };

inline std::span<const char* const> EnumNames(WrapMode*) {
    static constexpr const char* names[] = {"Default", "Once", "Loop", "PingPong", "ClampForever"};
    return names;
}

}  // namespace engine

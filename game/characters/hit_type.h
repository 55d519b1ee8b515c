#pragma once
// How a target reacts to a hit: a plain hit (hurt), a knock-back, or a knock-up.
#include <span>

namespace Tolvern::FightSystem {

enum class hitType { Hit = 0, Knockback = 1, Knockup = 2 };

inline std::span<const char* const> EnumNames(hitType*) {
    static constexpr const char* names[] = {"Hit", "Knockback", "Knockup"};
    return names;
}

}  // namespace Tolvern::FightSystem

#pragma once
// The attack inputs a controller hands to a character: none, or one of the five attack buttons.
#include <span>

namespace Tolvern::FightSystem {

enum class inputType { None = 0, AttackA = 1, AttackB = 2, AttackC = 3, AttackD = 4, AttackE = 5 };

inline std::span<const char* const> EnumNames(inputType*) {
    static constexpr const char* names[] = {"None", "AttackA", "AttackB", "AttackC", "AttackD", "AttackE"};
    return names;
}

}  // namespace Tolvern::FightSystem

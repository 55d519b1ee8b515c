#pragma once
// Names of the five body parts of a humanoid. Hit and effect records store body parts as plain
// indices into the character's own body-part array; this enumeration only names them for authors.
#include <span>

namespace Tolvern::FightSystem {

enum class bodyPart { Head = 0, LeftArm = 1, RightArm = 2, LeftLeg = 3, RightLeg = 4 };

inline std::span<const char* const> EnumNames(bodyPart*) {
    static constexpr const char* names[] = {"Head", "LeftArm", "RightArm", "LeftLeg", "RightLeg"};
    return names;
}

}  // namespace Tolvern::FightSystem

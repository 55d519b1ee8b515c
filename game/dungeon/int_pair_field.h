#pragma once
// Integer (min, max) pairs of the dungeon content, authored as two-element arrays: [3, 6].
#include <array>

#include <glm/vec2.hpp>

#include "engine/core/binder.h"

namespace LevelGeneration {

inline void BindIntPair(engine::Binder& b, const char* name, glm::ivec2& v) {
    std::array<int, 2> pair{v.x, v.y};
    b(name, pair);
    v = {pair[0], pair[1]};
}

}  // namespace LevelGeneration

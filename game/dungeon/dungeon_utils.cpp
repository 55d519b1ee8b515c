/*
 * Builds a rectangle from two opposite corners, taking the smaller coordinate on each axis as its
 * origin: (5, 1) and (2, 4) give origin (2, 1) and size 3 by 3.
 */
#include "game/dungeon/dungeon_utils.h"

#include <cmath>

namespace LevelGeneration::Utils {

Rect RectFromDragPoints(const glm::vec2& p1, const glm::vec2& p2) {
    const glm::vec2 delta = p1 - p2;
    Rect r;
    r.x = delta.x < 0.0f ? p1.x : p2.x;
    r.y = delta.y < 0.0f ? p1.y : p2.y;
    r.width = std::fabs(delta.x);
    r.height = std::fabs(delta.y);
    return r;
}

}  // namespace LevelGeneration::Utils

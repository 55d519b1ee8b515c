#pragma once
// Utils: flat-plane helpers of the level generator.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "game/dungeon/rect.h"

namespace LevelGeneration::Utils {

// (x, y, z) -> (x, z): a 3D point on the level's ground plane.
inline glm::vec2 Vect3To2Flat(const glm::vec3& v) { return {v.x, v.z}; }

// The rectangle spanned by two corner points, in either order (zero width or height when the
// points share a coordinate).
Rect RectFromDragPoints(const glm::vec2& p1, const glm::vec2& p2);

}  // namespace LevelGeneration::Utils

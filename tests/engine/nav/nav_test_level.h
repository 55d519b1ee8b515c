#pragma once
// Small navigation fixtures: rooms of 16 x 16 m with 3 m walls, joined by corridors, as build
// sources. Floors are 0.5 m slabs whose tops are at y = 0.
//
//   Room A, centred at (0, 0, 0), door in its +x wall
//   Room B, centred at (40, 0, 0), door in its -x wall
//   Corridor from x = 8 to x = 32 along z = 0, 3 m wide
// With 16 m tiles, A touches tiles x = -1..0, the corridor x = 0..2 and B x = 1..3.
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/nav/nav_mesh_build_source.h"

namespace navtest {

using Sources = std::vector<engine::NavMeshBuildSource>;

inline glm::mat4 At(const glm::vec3& p) {
    return glm::translate(glm::mat4(1.0f), p);
}

inline void AddBox(Sources& s, const glm::vec3& center, const glm::vec3& size,
                   int area = engine::NavArea::kWalkable) {
    s.push_back(engine::NavMeshBuildSource::Box(At(center), size, area));
}

constexpr float kRoomHalf = 8.0f;
constexpr float kWallHeight = 3.0f;
constexpr float kWall = 0.5f;
constexpr float kDoorHalf = 1.5f;

// A 16 x 16 room centred at `c` (floor top at c.y); doors (3 m gaps) in the walls named by the flags.
inline Sources Room(const glm::vec3& c, bool doorPlusX, bool doorMinusX) {
    Sources s;
    const float h = kRoomHalf, wy = c.y + kWallHeight * 0.5f;
    AddBox(s, c + glm::vec3(0, -0.25f, 0), {2 * h, 0.5f, 2 * h});
    AddBox(s, {c.x, wy, c.z + h - kWall * 0.5f}, {2 * h, kWallHeight, kWall});  // +z
    AddBox(s, {c.x, wy, c.z - h + kWall * 0.5f}, {2 * h, kWallHeight, kWall});  // -z
    auto xWall = [&](float x, bool door) {
        if (!door) {
            AddBox(s, {x, wy, c.z}, {kWall, kWallHeight, 2 * h});
            return;
        }
        const float len = h - kDoorHalf;  // each side of the door
        AddBox(s, {x, wy, c.z + kDoorHalf + len * 0.5f}, {kWall, kWallHeight, len});
        AddBox(s, {x, wy, c.z - kDoorHalf - len * 0.5f}, {kWall, kWallHeight, len});
    };
    xWall(c.x + h - kWall * 0.5f, doorPlusX);
    xWall(c.x - h + kWall * 0.5f, doorMinusX);
    return s;
}

// A corridor along x from x0 to x1 at z = c.z, 3 m wide, with side walls.
inline Sources Corridor(float x0, float x1, const glm::vec3& c) {
    Sources s;
    const float len = x1 - x0, mid = (x0 + x1) * 0.5f, wy = c.y + kWallHeight * 0.5f;
    AddBox(s, {mid, c.y - 0.25f, c.z}, {len, 0.5f, 2 * kDoorHalf});
    AddBox(s, {mid, wy, c.z + kDoorHalf + kWall * 0.5f}, {len, kWallHeight, kWall});
    AddBox(s, {mid, wy, c.z - kDoorHalf - kWall * 0.5f}, {len, kWallHeight, kWall});
    return s;
}

inline Sources RoomA() {
    return Room({0, 0, 0}, true, false);
}
inline Sources RoomB() {
    return Room({40, 0, 0}, false, true);
}
inline Sources CorridorAB() {
    return Corridor(8.0f, 32.0f, {0, 0, 0});
}

// A bare floor slab (no walls) of `size` x `size` centred at `c`, top at c.y.
inline Sources Floor(const glm::vec3& c, float sizeX, float sizeZ) {
    Sources s;
    AddBox(s, c + glm::vec3(0, -0.25f, 0), {sizeX, 0.5f, sizeZ});
    return s;
}

}  // namespace navtest

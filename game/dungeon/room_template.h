#pragma once
// RoomTemplate: the data of one authored room shape, as the level generator sees it: a rectangle in
// the ground plane, centred on the room's position, with exits on its sides. A content file
// (content/dungeon/rooms/*.json, "type": "RoomTemplate"):
//     {"type": "RoomTemplate", "name": "hall_long", "size": [8, 20],
//      "exits": [{"position": [0, 0, 10], "direction": [0, 1]}, ...],
//      "rotatableBy90": true, "rotatableBy180": true, "rotatableBy270": true, "roomType": "normal",
//      "enemiesBudgetMinMax": [3, 5], "maxEnemies": 4, "wavesCountMinMax": [1, 2]}
// The last three say how the room is populated when a level is built: each wave gets a budget
// drawn from `enemiesBudgetMinMax` and holds at most `maxEnemies` enemies (0 or less: the room gets
// no enemies); `wavesCountMinMax` is the room's wave count range (both inclusive), widened by the
// level group's.
// The room objects built from it (geometry, waves, the parts that close each exit) belong to the
// scene side of the dungeon; the generator needs none of them.
//
// Loading reports: an empty name, a size that is not positive, no exits, an exit direction that is
// not an axis unit vector, and an exit that is not on the side its direction points out of.
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/dungeon/room_exit.h"
#include "game/dungeon/room_type.h"

namespace engine {
class Binder;
}

namespace LevelGeneration {

struct RoomTemplate {
    std::string name;
    // Footprint at rotation 0: x = extent along local x, y = extent along local z. [Units: m]
    // [Limit: > 0]
    glm::vec2 size{10.0f, 10.0f};
    // The openings, indexed from 0. [Limit: at least one]
    std::vector<RoomExit> exits;
    // Quarter turns other than 0 that the template may be placed with (0 is always allowed).
    bool rotatableBy90 = false;
    bool rotatableBy180 = false;
    bool rotatableBy270 = false;
    RoomType roomType = RoomType::normal;
    // Budget of each wave, drawn uniformly from x to y. [Limit: 0 <= x <= y]
    glm::vec2 enemiesBudgetMinMax{0.0f, 0.0f};
    // Enemies per wave at most; 0 or less: no enemies.
    int maxEnemies = 0;
    // [Limit: x <= y]
    glm::ivec2 wavesCountMinMax{1, 1};

    // (size.y, size.x) for an odd quarter count, `size` otherwise.
    glm::vec2 RotatedSize(int quarterCount) const;
    // Whether quarter count q (0..3) is allowed.
    bool AllowsRotation(int quarterCount) const;

    void Fields(engine::Binder& b);
    void Validate(engine::Binder& b) const;
};

}  // namespace LevelGeneration

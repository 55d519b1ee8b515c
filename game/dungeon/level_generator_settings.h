#pragma once
// LevelGeneratorSettings: the authored parameters of the dungeon's level generator
// (content/dungeon/level_generator.json, "type": "LevelGeneratorSettings").
//
// Integer pairs are [x, y] arrays. The three branch ranges are drawn from x to y with y exclusive
// (a pair [3, 6] gives 3, 4 or 5); a special room's countMinMax is inclusive.
//
// Loading reports: no starting or normal rooms, an empty reference, a range whose upper bound is
// below its lower bound, a main branch that can be shorter than one room, maxDimensions or corridor
// sizes that are not positive, two templates with one name, and the special rooms' own limits
// (special_room.h).
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/asset_ref.h"
#include "game/dungeon/room_template.h"
#include "game/dungeon/special_room.h"

namespace engine {
class Binder;
}

namespace LevelGeneration {

struct LevelGeneratorSettings {
    // The dungeon level a new run starts on. Level 0 would count as a multiple of every period.
    // [Limit: >= 1]
    int dungeonLevel = 1;
    // Largest allowed spread of room centres along x and along z; also the minimap's size.
    // [Units: m] [Limit: > 0]
    glm::vec2 maxDimensions{100.0f, 100.0f};
    glm::ivec2 mainBranchLengthMinMax{3, 6};          // rooms after the starting room
    glm::ivec2 secondaryBranchesCountMinMax{1, 3};
    glm::ivec2 secondaryBranchLengthMinMax{1, 3};
    std::vector<engine::AssetRef<RoomTemplate>> normalRooms;    // [Limit: not empty]
    std::vector<engine::AssetRef<RoomTemplate>> startingRooms;  // [Limit: not empty]
    // Special room kinds, in the order of each slot's weight line.
    std::vector<SpecialRoom> specialRooms;
    // x: corridor length between exits facing along x; y: along z; z: corridor width (minimap).
    // [Units: m] [Limit: x, y >= 0; z > 0]
    glm::vec3 corridorSizes{4.0f, 4.0f, 3.0f};
    // Fixed rooms of the tutorial level, joined in order.
    std::vector<engine::AssetRef<RoomTemplate>> tutorialRooms;

    void Fields(engine::Binder& b);
    void Validate(engine::Binder& b) const;
};

}  // namespace LevelGeneration

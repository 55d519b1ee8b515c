#pragma once
// RoomState: how a room of the current level shows on the minimap.
//  - unknown:  not seen yet (every room of a new level);
//  - explored: the player was in it and moved on;
//  - known:    a neighbour of the room the player is in;
//  - current:  the player is in it.
#include <span>

namespace LevelGeneration {

enum class RoomState { unknown = 0, explored = 1, known = 2, current = 3 };

inline std::span<const char* const> EnumNames(RoomState*) {
    static constexpr const char* names[] = {"unknown", "explored", "known", "current"};
    return names;
}

}  // namespace LevelGeneration

#pragma once
// RoomType: what a room is for. Population and the room runtime read it (a boss room and an end
// room lead on to the next dungeon level).
#include <span>

namespace LevelGeneration {

enum class RoomType { normal = 0, endroom = 1, boss = 2 };

inline std::span<const char* const> EnumNames(RoomType*) {
    static constexpr const char* names[] = {"normal", "endroom", "boss"};
    return names;
}

}  // namespace LevelGeneration

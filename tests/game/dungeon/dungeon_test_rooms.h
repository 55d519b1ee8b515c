#pragma once
// Room templates and generator settings built in code, for the level generator's tests.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/asset_ref.h"
#include "game/dungeon/level_generator_settings.h"
#include "game/dungeon/room_template.h"

namespace DungeonTest {

using LevelGeneration::RoomExit;
using LevelGeneration::RoomTemplate;

inline const glm::vec2 kPlusX{1, 0}, kMinusX{-1, 0}, kPlusZ{0, 1}, kMinusZ{0, -1};

inline RoomTemplate Room(std::string name, glm::vec2 size, std::vector<RoomExit> exits, bool rotatable = false,
                         LevelGeneration::RoomType type = LevelGeneration::RoomType::normal) {
    RoomTemplate room;
    room.name = std::move(name);
    room.size = size;
    room.exits = std::move(exits);
    room.rotatableBy90 = room.rotatableBy180 = room.rotatableBy270 = rotatable;
    room.roomType = type;
    return room;
}

// A square room of side `side` with one centred exit on each of its four sides.
inline RoomTemplate Crossing(std::string name, float side, bool rotatable = true) {
    const float h = side / 2;
    return Room(std::move(name), {side, side},
                {{{h, 0, 0}, kPlusX}, {{-h, 0, 0}, kMinusX}, {{0, 0, h}, kPlusZ}, {{0, 0, -h}, kMinusZ}},
                rotatable);
}

inline engine::AssetRef<RoomTemplate> Ref(const RoomTemplate& room) {
    engine::AssetRef<RoomTemplate> ref;
    ref.Set(&room, "dungeon/rooms/" + room.name + ".json");
    return ref;
}

inline std::vector<engine::AssetRef<RoomTemplate>> Refs(std::initializer_list<const RoomTemplate*> rooms) {
    std::vector<engine::AssetRef<RoomTemplate>> out;
    for (const RoomTemplate* room : rooms) out.push_back(Ref(*room));
    return out;
}

}  // namespace DungeonTest

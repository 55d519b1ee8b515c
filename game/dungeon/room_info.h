#pragma once
// RoomInfo: a read-only snapshot of one room of the current level, as reports, bots and tools see
// it (LevelPrefabSticher::Room). It is a copy: it does not follow the room after it was taken.
#include <glm/vec3.hpp>

#include "game/dungeon/rect.h"
#include "game/dungeon/room_state.h"
#include "game/dungeon/room_type.h"

namespace LevelGeneration {

class RoomPrefab;

struct RoomInfo {
    int node = -1;                        // index into the level's tree; -1: no such room
    RoomType type = RoomType::normal;     // boss and end rooms lead to the next level when cleared
    bool cleared = false;                 // its last wave fell (or it had none and was entered)
    RoomState state = RoomState::unknown; // how the minimap shows it
    bool mainBranch = false;              // on the way from the starting room to the main branch's end
    int parentNode = -1;                  // the room it hangs from; -1 for the starting room
    glm::vec3 centre{0.0f};               // world position of the room's origin, at floor height [Units: m]
    Rect rect;                            // flat footprint in the generator's space (x, z) [Units: m]
    int enemiesLeft = 0;                  // enemies of its waves that still fight (released or not),
                                          // not counting those on the player's team
    int currentWave = -1;                 // the wave last started; -1 before the first
    int waveCount = 0;
    RoomPrefab* room = nullptr;           // the room's component (null when it was not built)
};

}  // namespace LevelGeneration

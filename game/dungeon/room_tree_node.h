#pragma once
// RoomTreeNode: one room of a generated level, a node of the generator's `levelTree`.
//
// Nodes refer to each other by index into `levelTree`: the starting room is node 0, the main
// branch's rooms follow in order, then each secondary branch in turn.
//
// Branch levels: the starting room has local and global level 0. The main branch's rooms carry
// their slot index k (0, 1, ...) as both levels, so the first main-branch room has local level 0
// like the starting room. A secondary branch's rooms carry their slot index as local level and
// the global level of the main-branch room their branch starts from.
#include <vector>

#include <glm/vec2.hpp>

#include "game/dungeon/rect.h"
#include "game/dungeon/room_template.h"

namespace LevelGeneration {

struct RoomTreeNode {
    const RoomTemplate* roomPrefab = nullptr;
    int parentNode = -1;       // index of the room this one hangs from; -1 for the starting room
    int localExitIndex = -1;   // this room's exit that faces the parent; -1 for the starting room
    int parentExitIndex = -1;  // the parent's exit used; -1 for the starting room
    std::vector<int> childNodes;        // indexes of the rooms hanging from this one, in connection order
    std::vector<int> freeExitsIndexes;  // exits not yet connected, ascending
    int rotation = 0;                   // quarter turns, 0..3
    glm::vec2 position{0.0f};           // flat centre [Units: m]
    Rect roomRect;                      // flat footprint: position - rotated size / 2, rotated size
    bool mainBranch = false;            // on the main branch (the starting room too)
    bool finalNodeInBranch = false;     // last room of its branch
    int globalBranchLevel = 0;
    int localBranchLevel = 0;
    float globalHeight = 0.0f;          // floor height (local y) of the room origin [Units: m]
    // The special room kind this room was drawn for (index into the generator's specialRooms) and
    // the index of its template in that kind's roomPrefabs; -1 for ordinary and starting rooms.
    int specialRoom = -1;
    int specialRoomPrefab = -1;
};

}  // namespace LevelGeneration

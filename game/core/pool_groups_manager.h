#pragma once
// PoolGroupsManager: the live members of every pool group, oldest first, in a fixed array of
// `MaxAmount` slots per group (made on the group's first spawn).
//
//  - Spawn(object): compact the group (live members to the front, in their order); when every slot
//    is taken, return the oldest member to its pool through the game manager; the new member goes
//    into the first empty slot. So a group of 5 keeps at most 5 members out; the sixth spawn returns
//    the oldest first. An object that is still listed (it went back to its pool without telling the
//    group and was spawned again) moves to the newest place instead of being listed twice.
//  - Despawn(object): empties its slot.
// The table lives for the whole process but holds its members weakly: members destroyed with their
// scene are dropped at the next compaction, never despawned or handed out.
#include <cstddef>
#include <vector>

class PoolGroupData;
class PoolGroupObject;

class PoolGroupsManager {
public:
    static void Spawn(PoolGroupObject* object);
    static void Despawn(PoolGroupObject* object);

    // The live members of `group`, oldest first.
    static std::vector<PoolGroupObject*> Members(const PoolGroupData* group);
    // Groups that have a slot array.
    static std::size_t GroupCount();
    // Forgets every group (tests).
    static void Clear();
};

#pragma once
// RoomRuntime: the level while it is played — which room the player is in, sealing its exits, its
// waves, clearing it, and the way on to the next level once a boss or end room is cleared. Owned by
// the level's LevelPrefabSticher, which runs it every frame and forwards its room-runtime calls here
// (the behaviour is described there); whether a room is cleared is kept in the level's per-room
// records.
#include <glm/vec2.hpp>

#include "game/dungeon/room_type.h"

namespace LevelGeneration {

class LevelPrefabSticher;

class RoomRuntime {
public:
    explicit RoomRuntime(LevelPrefabSticher& level) : _level(level) {}

    // One frame of the level: the room the player is in, its waves, the countdown to the next level.
    void Update();
    void StartBossRoomFinishProcess();
    void BossRoomFinished();
    bool BossRoomFinish() const { return bossRoomFinish; }
    int CurrentlyClearingRoom() const { return currentlyClearingRoom; }
    // A level is being made ready: no countdown to the next one runs.
    void StopBossRoomFinishProcess() { bossRoomFinish = false; }
    // The tree is being replaced: its node indexes mean nothing any more.
    void ForgetRooms() {
        currentlyClearingRoom = -1;
        previousRoom = -1;
    }

private:
    int FindCurrentNode(const glm::vec2& flatPlayer) const;
    void SealExits(int node);
    void ShowRoomBanner(RoomType type);
    // Gives the player `levelCompleteHeal` of its missing health back.
    void HealPlayerForNextLevel();

    LevelPrefabSticher& _level;
    int currentlyClearingRoom = -1;
    int previousRoom = -1;
    bool bossRoomFinish = false;
    float bossRoomTimer = 0.0f;
};

}  // namespace LevelGeneration

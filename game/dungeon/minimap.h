#pragma once
// Minimap: the level's map — one image per room and per corridor under the map area, shown and
// coloured by the rooms' states. Owned by the level's LevelPrefabSticher, which forwards its
// minimap calls here (the behaviour is described there); the images and states are kept in the
// level's per-room records.
//
// Layout: the images are placed from the map area's bottom-left corner (anchor (0, 0)), one
// interface unit per 1 / minimapResolution world units; the area's pivot follows the player, so
// the player's spot on the map stays where the area is anchored in its panel.
#include <span>

#include "engine/core/handle.h"
#include "game/dungeon/room_state.h"

namespace engine {
class RectTransform;
}

namespace LevelGeneration {

class LevelPrefabSticher;

class Minimap {
public:
    explicit Minimap(LevelPrefabSticher& level) : _level(level) {}

    void Initialize();
    void ResetRooms();
    void RecalcRoomStates(int node);
    RoomState State(int node) const;
    void SetState(int node, RoomState state);
    engine::RectTransform* RoomImage(int node) const;
    std::span<const engine::Handle<engine::RectTransform>> CorridorImages(int node) const;
    // The tree is being replaced: no room of it is current any more.
    void ForgetCurrentRoom() { previousCurrentNode = -1; }

private:
    LevelPrefabSticher& _level;
    int previousCurrentNode = -1;
};

}  // namespace LevelGeneration

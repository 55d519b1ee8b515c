#pragma once
// RoomClearCue: the banner and the sound that tell the player a room is won. It sits beside the
// PopupManager and listens to the dungeon level's room-cleared event; every room whose waves held
// enemies shows `_text` in the level-banner window for `_lifetime` seconds and plays `_audio`
// (rooms without enemies count as cleared when entered, and say nothing). Each room is announced
// once, however often the event comes for it. Nothing happens in a scene without a dungeon level.
//
//     {"type": "RoomClearCue", "_text": "Room cleared", "_lifetime": 1.5,
//      "_audio": {"_clip": "sounds/room_clear.json", "_volume": 0.7}}
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/core/audio_data.h"

namespace LevelGeneration {
class RoomPrefab;
}

class RoomClearCue final : public engine::Component {
    QUILLO_COMPONENT(RoomClearCue)
public:
    void Fields(engine::Binder& b) override;

    // Rooms announced since the scene started.
    int Announced() const { return static_cast<int>(_announced.size()); }
    const std::string& Text() const { return _text; }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void OnRoomCleared(LevelGeneration::RoomPrefab* room);

    std::string _text = "Room cleared";
    float _lifetime = 1.5f;  // [Units: s]
    AudioData _audio;

    engine::Handle<engine::Component> _level;
    std::vector<engine::Handle<engine::Component>> _announced;
};

/*
 * Turns the level's room-cleared event into one banner and one sound per room. Start subscribes,
 * OnRoomCleared filters and remembers rooms, and OnDestroy removes the subscription.
 */
#include "game/ui/room_clear_cue.h"

#include <algorithm>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/dungeon/room_prefab.h"
#include "game/ui/popup_manager.h"

namespace {
constexpr int kClearTag = 0x5243;  // this cue's subscription
}  // namespace

void RoomClearCue::Fields(engine::Binder& b) {
    b("_text", _text);
    b("_lifetime", _lifetime);
    b("_audio", _audio);
}

void RoomClearCue::Start() {
    auto* level = gameObject()->Scene()->FindObjectOfType<LevelGeneration::LevelPrefabSticher>(true);
    if (!level) return;
    _level = engine::Handle<engine::Component>(level);
    // The callback holds a handle instead of this, so an event after the cue is gone finds null
    // and does nothing.
    engine::Handle<RoomClearCue> self(this);
    level->OnRoomCleared.SubscribeOwned(this, kClearTag, [self](LevelGeneration::RoomPrefab* room) {
        if (RoomClearCue* cue = self.Get()) cue->OnRoomCleared(room);
    });
}

void RoomClearCue::OnDestroy() {
    // The cast holds because Start stores nothing but a LevelPrefabSticher in _level.
    if (auto* level = static_cast<LevelGeneration::LevelPrefabSticher*>(_level.Get()))
        level->OnRoomCleared.Unsubscribe(this, kClearTag);
}

void RoomClearCue::OnRoomCleared(LevelGeneration::RoomPrefab* room) {
    if (!room || room->NoEnemies()) return;
    const engine::Handle<engine::Component> handle(room);
    if (std::find(_announced.begin(), _announced.end(), handle) != _announced.end()) return;
    // Recorded before the popup is tried, so the room counts as announced even without a
    // PopupManager.
    _announced.push_back(handle);
    if (PopupManager* popups = PopupManager::Instance())
        popups->ShowPopup(PopupManager::PopupTypes::level_load_finish, _text, false, _lifetime);
    _audio.Play();
}

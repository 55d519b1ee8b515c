/*
 * Follows the player through the level's rooms and drives what each room does on entry, during its
 * fight and once it is cleared. Update turns the player's position into a tree index, then handles
 * the room change, the start of a fight and the clearing check in that order, so a room without
 * waves is entered and cleared in the same frame. previousRoom tracks enabling and the enter and
 * exit events, while currentlyClearingRoom tracks waves and sealing. Clearing a boss or end room
 * switches Update to a countdown that ends in building the next level.
 */
#include "game/dungeon/room_runtime.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/dungeon/exit_blocker.h"
#include "game/dungeon/level_prefab_sticher.h"

namespace LevelGeneration {

// `p` is in the level's local flat plane. For a rectangle from x = 10 with width 8, entering needs
// x in 10.5 to 17.5, while an occupied room is kept from 9.75 to 18.25. The gap stops the result
// from flickering when the player stands on an edge. The margin applies to every rectangle tested,
// and the first match in tree order wins.
int RoomRuntime::FindCurrentNode(const glm::vec2& p) const {
    // Entered 0.5 units inside a rectangle; while a room is occupied it is left 0.25 units beyond.
    const float m = currentlyClearingRoom >= 0 ? -0.25f : 0.5f;
    const std::vector<RoomTreeNode>& tree = _level._generator->levelTree;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const Rect& r = tree[i].roomRect;
        if (r.x + m <= p.x && p.x <= r.x + r.width - m && r.y + m <= p.y && p.y <= r.y + r.height - m)
            return static_cast<int>(i);
    }
    return -1;
}

void RoomRuntime::SealExits(int nodeIndex) {
    const RoomTreeNode& node = _level._generator->levelTree[static_cast<std::size_t>(nodeIndex)];
    RoomPrefab* room = _level.SpawnedRoom(nodeIndex);
    if (!room || !node.roomPrefab) return;
    const glm::quat levelRotation = _level.transform()->Rotation();
    const auto& exits = node.roomPrefab->exits;
    for (int e = 0; e < static_cast<int>(exits.size()); ++e) {
        // Exits listed as free are skipped, so blockers go to the remaining ones.
        if (std::find(node.freeExitsIndexes.begin(), node.freeExitsIndexes.end(), e) !=
            node.freeExitsIndexes.end())
            continue;
        ExitBlocker* blocker = _level._builder.TakeBlocker(*room);
        if (!blocker) return;
        const RoomExit& exit = exits[static_cast<std::size_t>(e)];
        // The room's transform places the template-local exit point, but the facing is built from
        // the already turned direction, so the room's own rotation must not be multiplied in
        // again. Direction (1, 0) with one quarter turn becomes (0, -1), which gives yaw 270
        // before the level's rotation.
        blocker->transform()->SetPositionAndRotation(
            room->transform()->TransformPoint(exit.position),
            levelRotation * RoomExit::RotationForDirection(exit.RotatedDirection(node.rotation)));
        blocker->BlockerStart();
    }
}

void RoomRuntime::ShowRoomBanner(RoomType type) {
    if (type != RoomType::boss && type != RoomType::endroom) return;
    const auto& texts = type == RoomType::boss ? _level.bossPopupTexts : _level.endRoomPopupTexts;
    if (_level.bossPopupTypes.empty() || texts.empty()) return;
    // Style and text are drawn independently, so any style can appear with any text. Both lists
    // were checked as non-empty above, since neither draw has a valid index otherwise.
    const int typeIndex = engine::Random::Range(0, static_cast<int>(_level.bossPopupTypes.size()));
    const int textIndex = engine::Random::Range(0, static_cast<int>(texts.size()));
    const std::string& text = texts[static_cast<std::size_t>(textIndex)];
    engine::Log::Info("Room banner: " + text);
    _level.ShowPopup(_level.bossPopupTypes[static_cast<std::size_t>(typeIndex)], text, false,
                     _level.bossPopupTime);
}

void RoomRuntime::Update() {
    if (bossRoomFinish) {
        bossRoomTimer += engine::Time::Delta();
        if (bossRoomTimer > _level.bossRoomGenDelay) BossRoomFinished();
        // Room tracking pauses during the countdown, so no wave starts and no room event is
        // raised.
        return;
    }
    const engine::Transform* player = _level.PlayerTransform();
    if (!player || !_level._generator) return;
    const glm::vec3 p = _level.transform()->InverseTransformPoint(player->Position());

    if (engine::RectTransform* area = _level.MapArea()) {
        const glm::vec2 size = _level._generator->settings.maxDimensions;
        // The pivot is the player's share of the level's size: at local (25, 20) in a 100 by 80
        // level it is (0.25, 0.25). Local z pairs with size.y because the settings are flat.
        area->SetPivot({p.x / size.x, p.z / size.y});
    }

    const int current = FindCurrentNode({p.x, p.z});
    if (current != previousRoom) {
        // Disabling stops the old room's reveal timers where they are; they continue if the player
        // returns.
        if (RoomPrefab* before = _level.SpawnedRoom(previousRoom)) before->SetEnabled(false);
        if (current >= 0) {
            if (RoomPrefab* room = _level.SpawnedRoom(current)) {
                room->SetEnabled(true);
                engine::Log::Debug("Enering room " + room->gameObject()->Name());
                room->enterEvent.Raise();
                ShowRoomBanner(room->Type());
            }
        } else if (RoomPrefab* before = _level.SpawnedRoom(previousRoom)) {
            // Reached when the player is in no room; stepping straight from one room into another
            // raises just the new room's enterEvent.
            engine::Log::Debug("Leaving room " + before->gameObject()->Name());
            before->exitEvent.Raise();
        }
    }

    if (current != currentlyClearingRoom) {
        if (current >= 0 && !_level.Cleared(current)) {
            if (RoomPrefab* room = _level.SpawnedRoom(current)) {
                const std::string& name = room->gameObject()->Name();
                if (room->NoEnemies()) engine::Log::Debug("Room " + name + " has been cleared.");
                engine::Log::Debug(name + " has been entered and is not cleared.");
                // The result is ignored on purpose: if no wave could start, the clearing check
                // below deals with the room.
                room->SpawnNextWave();
                SealExits(current);
                // The game logs the room and plays its music.
                if (GameManager* game = GameManager::Instance()) {
                    const auto types = EnumNames(static_cast<RoomType*>(nullptr));
                    game->OnEnterRoom(name, types[static_cast<std::size_t>(room->Type())]);
                }
                if (_level.OnEnterRoom.HasSubscribers()) _level.OnEnterRoom.Raise(room);
            }
        }
        currentlyClearingRoom = current;
        _level.RecalcMinimapRoomStates(current);
    }

    if (currentlyClearingRoom >= 0 && !_level.Cleared(currentlyClearingRoom)) {
        RoomPrefab* room = _level.SpawnedRoom(currentlyClearingRoom);
        // The order of the tests matters, because SpawnNextWave has a side effect: it runs once
        // the current wave is dead and starts the next one. With two waves, the first defeat
        // starts wave 1 and returns true; the second returns false and clears the room. The exits
        // stay sealed in between.
        if (room && room->AllDead() && !room->SpawnNextWave()) {
            // Set before the minimap update and the events, so both see the room as cleared.
            _level._nodes[static_cast<std::size_t>(currentlyClearingRoom)].cleared = true;
            _level._builder.StopActiveBlockers();
            _level.RecalcMinimapRoomStates(currentlyClearingRoom);
            engine::Log::Debug(room->gameObject()->Name() + " has been cleared");
            room->clearEvent.Raise();
            if (_level.OnRoomCleared.HasSubscribers()) _level.OnRoomCleared.Raise(room);
            if (room->Type() == RoomType::boss || room->Type() == RoomType::endroom)
                StartBossRoomFinishProcess();
        }
    }
    // Updated last, because the room change above compares against the previous frame's value.
    previousRoom = current;
}

void RoomRuntime::StartBossRoomFinishProcess() {
    bossRoomTimer = 0.0f;
    bossRoomFinish = true;
    _level.ShowLoadingWindow();
}

void RoomRuntime::BossRoomFinished() {
    _level.SetDungeonLevel(_level.DungeonLevel() + 1);
    // Only a level that stands is a finished step of the run.
    if (_level.GenerateReadyToPlayDungeon() == LevelGenerationOutcome::NoLevel) return;
    // Healing comes before the event, so subscribers see the restored health.
    HealPlayerForNextLevel();
    if (_level.OnBossRoomFinished.HasSubscribers()) _level.OnBossRoomFinished.Raise();
}

void RoomRuntime::HealPlayerForNextLevel() {
    if (!(_level.levelCompleteHeal > 0.0f)) return;
    const engine::Transform* player = _level.PlayerTransform();
    Character* character = player ? player->gameObject()->GetComponent<Character>() : nullptr;
    ::Health* health = character ? character->Health() : nullptr;
    if (!health || health->Dead()) return;
    // Restores a share of the missing health, not of the maximum: with 40 of 100 left and a factor
    // of 0.5, it heals 30, giving 70.
    health->Heal((health->MaxHealth() - health->CurrentHealth()) * _level.levelCompleteHeal);
}

}  // namespace LevelGeneration

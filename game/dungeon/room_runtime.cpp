// LevelPrefabSticher: the room runtime — which room the player is in, sealing its exits, its
// waves, clearing it, and the way on to the next level.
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
#include "game/dungeon/exit_blocker.h"
#include "game/dungeon/level_prefab_sticher.h"

namespace LevelGeneration {

int LevelPrefabSticher::FindCurrentNode(const glm::vec2& p) const {
    // Entered 0.5 units inside a rectangle; while a room is occupied it is left 0.25 units beyond.
    const float m = currentlyClearingRoom >= 0 ? -0.25f : 0.5f;
    const std::vector<RoomTreeNode>& tree = _generator->levelTree;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const Rect& r = tree[i].roomRect;
        if (r.x + m <= p.x && p.x <= r.x + r.width - m && r.y + m <= p.y && p.y <= r.y + r.height - m)
            return static_cast<int>(i);
    }
    return -1;
}

void LevelPrefabSticher::SealExits(int nodeIndex) {
    const RoomTreeNode& node = _generator->levelTree[static_cast<std::size_t>(nodeIndex)];
    RoomPrefab* room = SpawnedRoom(nodeIndex);
    if (!room || !node.roomPrefab) return;
    const glm::quat levelRotation = transform()->Rotation();
    const auto& exits = node.roomPrefab->exits;
    for (int e = 0; e < static_cast<int>(exits.size()); ++e) {
        if (std::find(node.freeExitsIndexes.begin(), node.freeExitsIndexes.end(), e) !=
            node.freeExitsIndexes.end())
            continue;
        while (!inactiveLevelBlockers.empty() && !inactiveLevelBlockers.back())
            inactiveLevelBlockers.pop_back();
        if (inactiveLevelBlockers.empty()) {
            // More connected exits than pooled blockers: the pool grows rather than leave one open.
            ExitBlocker* extra = MakeBlocker();
            if (!extra) return;
            engine::Log::Warning(
                room->gameObject()->Name() +
                " has more connected exits than pooled exit blockers; one more blocker is made.");
            inactiveLevelBlockers.emplace_back(extra);
        }
        ExitBlocker* blocker = inactiveLevelBlockers.back().Get();
        activeLevelBlockers.push_back(inactiveLevelBlockers.back());
        inactiveLevelBlockers.pop_back();
        const RoomExit& exit = exits[static_cast<std::size_t>(e)];
        blocker->transform()->SetPositionAndRotation(
            room->transform()->TransformPoint(exit.position),
            levelRotation * RoomExit::RotationForDirection(exit.RotatedDirection(node.rotation)));
        blocker->BlockerStart();
    }
}

void LevelPrefabSticher::ShowRoomBanner(RoomType type) {
    if (type != RoomType::boss && type != RoomType::endroom) return;
    const auto& texts = type == RoomType::boss ? bossPopupTexts : endRoomPopupTexts;
    if (bossPopupTypes.empty() || texts.empty()) return;
    const int typeIndex = engine::Random::Range(0, static_cast<int>(bossPopupTypes.size()));
    const int textIndex = engine::Random::Range(0, static_cast<int>(texts.size()));
    const std::string& text = texts[static_cast<std::size_t>(textIndex)];
    engine::Log::Info("Room banner: " + text);
    ShowPopup(bossPopupTypes[static_cast<std::size_t>(typeIndex)], text, false, bossPopupTime);
}

void LevelPrefabSticher::Update() {
    if (bossRoomFinish) {
        bossRoomTimer += engine::Time::Delta();
        if (bossRoomTimer > bossRoomGenDelay) BossRoomFinished();
        return;
    }
    const engine::Transform* player = playerTransform.Get();
    if (!player || !_generator) return;
    const glm::vec3 p = transform()->InverseTransformPoint(player->Position());

    if (engine::RectTransform* area = _mapArea.Get()) {
        const glm::vec2 size = _generator->settings.maxDimensions;
        area->SetPivot({p.x / size.x, p.z / size.y});
    }

    const int current = FindCurrentNode({p.x, p.z});
    if (current != previousRoom) {
        if (RoomPrefab* before = SpawnedRoom(previousRoom)) before->SetEnabled(false);
        if (current >= 0) {
            if (RoomPrefab* room = SpawnedRoom(current)) {
                room->SetEnabled(true);
                engine::Log::Info("Enering room " + room->gameObject()->Name());
                room->enterEvent.Raise();
                ShowRoomBanner(room->Type());
            }
        } else if (RoomPrefab* before = SpawnedRoom(previousRoom)) {
            engine::Log::Info("Leaving room " + before->gameObject()->Name());
            before->exitEvent.Raise();
        }
    }

    if (current != currentlyClearingRoom) {
        if (current >= 0 && !Cleared(current)) {
            if (RoomPrefab* room = SpawnedRoom(current)) {
                const std::string& name = room->gameObject()->Name();
                if (room->NoEnemies()) engine::Log::Info("Room " + name + " has been cleared.");
                engine::Log::Info(name + " has been entered and is not cleared.");
                room->SpawnNextWave();
                SealExits(current);
                if (OnEnterRoom.HasSubscribers()) OnEnterRoom.Raise(room);
            }
        }
        currentlyClearingRoom = current;
        RecalcMinimapRoomStates(current);
    }

    if (currentlyClearingRoom >= 0 && !Cleared(currentlyClearingRoom)) {
        RoomPrefab* room = SpawnedRoom(currentlyClearingRoom);
        if (room && room->AllDead() && !room->SpawnNextWave()) {
            _nodes[static_cast<std::size_t>(currentlyClearingRoom)].cleared = true;
            StopActiveBlockers();
            RecalcMinimapRoomStates(currentlyClearingRoom);
            engine::Log::Info(room->gameObject()->Name() + " has been cleared");
            room->clearEvent.Raise();
            if (OnRoomCleared.HasSubscribers()) OnRoomCleared.Raise(room);
            if (room->Type() == RoomType::boss || room->Type() == RoomType::endroom)
                StartBossRoomFinishProcess();
        }
    }
    previousRoom = current;
}

void LevelPrefabSticher::StartBossRoomFinishProcess() {
    bossRoomTimer = 0.0f;
    bossRoomFinish = true;
    ShowLoadingWindow();
}

void LevelPrefabSticher::BossRoomFinished() {
    SetDungeonLevel(DungeonLevel() + 1);
    // Only a level that stands is a finished step of the run.
    if (GenerateReadyToPlayDungeon() == LevelGenerationOutcome::NoLevel) return;
    HealPlayerForNextLevel();
    if (OnBossRoomFinished.HasSubscribers()) OnBossRoomFinished.Raise();
}

void LevelPrefabSticher::HealPlayerForNextLevel() {
    if (!(levelCompleteHeal > 0.0f)) return;
    const engine::Transform* player = playerTransform.Get();
    Character* character = player ? player->gameObject()->GetComponent<Character>() : nullptr;
    ::Health* health = character ? character->Health() : nullptr;
    if (!health || health->Dead()) return;
    health->Heal((health->MaxHealth() - health->CurrentHealth()) * levelCompleteHeal);
}

}  // namespace LevelGeneration

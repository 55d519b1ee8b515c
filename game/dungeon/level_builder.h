#pragma once
// LevelBuilder: builds the level's tree of rooms in the scene and removes it again — rooms,
// corridors, the exit blockers' pool, material swaps, navigation, breakables, light probes and the
// enemies made for the level — and runs the ready-to-play sequence and the authoring operations.
// Owned by the level's LevelPrefabSticher, which forwards its building calls here (the behaviour is
// described there); what it builds per room is kept in the level's per-room records.
#include <array>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/handle.h"
#include "game/dungeon/corridor_prefab.h"
#include "game/dungeon/enemy_population.h"
#include "game/dungeon/level_tree_generator.h"
#include "game/dungeon/room_prefab.h"

namespace engine {
class Component;
class GameObject;
class MeshRenderer;
class Template;
}  // namespace engine

namespace LevelGeneration {

class ExitBlocker;
class LevelPrefabSticher;
struct LevelGroup;

class LevelBuilder {
public:
    explicit LevelBuilder(LevelPrefabSticher& level) : _level(level) {}

    // ---- building levels (see LevelPrefabSticher) ----
    // Builds the level; first clears what the level before left lying about (ClearLeftovers).
    void SpawnLevel(bool reinstantiateRooms);
    // Drops the floor decals and returns to their pools the pooled objects loose at the scene root
    // that belong to a level: effects (PoolObject), spell indicators, broken bodies (Ragdoll) and
    // loot (PickableItem).
    void ClearLeftovers();
    void SpawnEnemies();
    // A grown tree is built and populated (the tree generator's host calls this).
    void FinishSpawnedLevel();
    void CleanSpawnedObjects();
    void CleanSpawnedCorridors();
    LevelGenerationOutcome GenerateReadyToPlayDungeon();

    // ---- authoring ----
    void RespawnLevel();
    void ClearLevelTree();
    bool AddTutorialRoom(int index);

    // ---- the exit blockers ----
    // A blocker of the pool, now counted as active; when the pool is empty one more is made, with a
    // warning naming `room`. Null when none can be made.
    ExitBlocker* TakeBlocker(const RoomPrefab& room);
    // Every active blocker fades out and goes back to the pool.
    void StopActiveBlockers();
    std::span<const engine::Handle<ExitBlocker>> ActiveLevelBlockers() const { return activeLevelBlockers; }
    std::span<const engine::Handle<ExitBlocker>> InactiveLevelBlockers() const {
        return inactiveLevelBlockers;
    }

    std::span<const SpawnedCorridor> SpawnedCorridors() const { return spawnedCorridors; }
    void AddSpawnedCharacter(engine::Component* enemy);
    std::span<const RoomPrefab::WaveMember> SpawnedCharacters() const { return _spawnedCharacters; }

private:
    const engine::Template* RoomObjectFor(const RoomTemplate* shape);
    void BuildRoomObjectIndex();
    const engine::Template* CorridorFor(const glm::vec2& direction) const;
    void PrepareBlockers(const LevelGroup* group);
    ExitBlocker* MakeBlocker();
    void RemoveExitParts(RoomPrefab& room, int exit);
    void SwapMaterials(engine::GameObject& object, const LevelGroup& group);
    void RebuildNavigation();
    void BakeLightProbes();
    void PlacePlayer();

    LevelPrefabSticher& _level;
    std::unordered_map<const RoomTemplate*, const engine::Template*> _roomObjects;
    bool _roomObjectsIndexed = false;
    std::array<const engine::Template*, 4> directionCorridorDict{};  // +x, -x, +z, -z
    std::vector<SpawnedCorridor> spawnedCorridors;
    std::vector<engine::Handle<ExitBlocker>> activeLevelBlockers;
    std::vector<engine::Handle<ExitBlocker>> inactiveLevelBlockers;
    const engine::Template* _blockerTemplate = nullptr;
    float oldTimeScale = 1.0f;
    // Enemies made for the level that live at the scene root (removed with the level).
    std::vector<RoomPrefab::WaveMember> _spawnedCharacters;
    EnemyPopulation _population;
    std::vector<engine::MeshRenderer*> _renderers;  // scratch
    std::string _line;                              // scratch for log lines
};

}  // namespace LevelGeneration

#pragma once
// LevelPrefabSticher: the dungeon's level generator in the scene — one per dungeon scene, the
// parent of every object of the current level. It grows the level's tree of rooms (with the
// LevelTreeGenerator), builds it, watches the player walk through it and builds the next, deeper
// level when a boss room or an end room is cleared.
//
// Building a level (SpawnLevel):
//  - every room of the tree is instantiated under the generator from its room object (the
//    template in `roomPrefabs` whose RoomPrefab has that shape), named
//    "<shape> - main  ;<global> , <local>" or "<shape> - secondary  ;<global> , <local>", at the
//    node's position, floor height and quarter turn;
//  - between a room and each of its children a corridor (the `corridorPrefabs` entry of the
//    exit's direction) is placed halfway between the two exits, at the child's exit height, and
//    named "Corridor"; the parts that close both connected exits are removed, unused exits stay
//    closed;
//  - the level group of the dungeon level (GetLevelGroup) swaps materials: wherever a renderer
//    of a room or corridor shows `swapMaterials`[l], it gets the group's replacement l;
//  - four exit blockers of the group are made (inactive) for sealing rooms;
//  - each room's navigation surface is rebuilt (corridors bake their own through NavMeshBaker),
//    the level's breakables are placed (through the IBreakablePlacement given, if any; it also
//    prepares its copies before the rooms are made) and the scene's light probes are baked again
//    (LightProbeBaker).
// A generated level is then populated (SpawnEnemies): every room gets its enemy waves from the
// level group's enemies (EnemyPopulation), all made at once and left inactive until their wave.
// The previous level is removed first (CleanSpawnedObjects). While the game runs, removals are
// deferred to the end of the frame; objects waiting for it take no part in the new level's
// navigation, light or physics queries.
//
// The ready-to-play sequence (GenerateReadyToPlayDungeon) grows and builds a level with the
// attempt budget of LevelTreeGenerator::kLevelIterations, places the player in the starting room
// (on the navigation mesh) and shows the level banner. When no level can be grown, it tries once
// more with a fresh budget; when that fails too it logs an error, raises OnLevelGenerationFailed
// and leaves the scene without a level (the player stays where it is).
//
// The room runtime (every frame, Update): the room whose rectangle holds the player (0.5 units
// inside to enter, 0.25 units beyond to leave while it is being cleared) is the current room.
// Entering a room that is not cleared seals its connected exits with blockers, starts its first
// wave and raises OnEnterRoom; each next wave starts once the current one is all dead; when the
// last one is, the blockers fade out and the room is cleared. Clearing a boss or end room starts
// a countdown of `bossRoomGenDelay` seconds after which the next level (dungeon level + 1) is
// built and OnBossRoomFinished is raised. The minimap shows the rooms as unknown, known,
// explored or current.
//
// Popups (loading window, banners) are requested through OnShowPopup; the banners are logged too.
//
// The generator is a facade over its collaborators, each its own class: the LevelBuilder builds and
// removes levels, the RoomRuntime plays them frame by frame, the Minimap draws them. The generator
// owns them, keeps the authored fields, the events, the tree generator and the per-room records they
// share, and forwards its calls to them.
//
// Authored fields (JSON keys are the field names): the tree's settings (`settings`, a
// LevelGeneratorSettings), `regenerateOnStart`, `roomPrefabs`, `corridorPrefabs`,
// `swapMaterials`, `levelGroups`, `defaultExitBlockerPrefab`, `playerObject`, the popups'
// types, texts and times, `bossRoomGenDelay`, the wave reveal (`spawnTravelTimeMinMax`,
// `spawnDelay`, `spawnEffectHeight`, `travelSpawnEffect`, `unitSpawnEffect`, `mainSpawnAudio`,
// `individualSpawnAudio`) and the minimap (`mapArea`, `roomImagePrefab`, `corrdiorImagePrefab`,
// `minimapResolution` and the three colours).
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/template.h"
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"
#include "engine/render/material.h"
#include "engine/ui/rect_transform.h"
#include "game/core/audio_data.h"
#include "game/dungeon/corridor_prefab.h"
#include "game/dungeon/enemy_population.h"
#include "game/dungeon/i_breakable_placement.h"
#include "game/dungeon/level_builder.h"
#include "game/dungeon/level_generator_settings.h"
#include "game/dungeon/level_group.h"
#include "game/dungeon/level_tree_generator.h"
#include "game/dungeon/minimap.h"
#include "game/dungeon/popup_request.h"
#include "game/dungeon/room_info.h"
#include "game/dungeon/room_prefab.h"
#include "game/dungeon/room_runtime.h"
#include "game/dungeon/room_state.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace LevelGeneration {

class ExitBlocker;

class LevelPrefabSticher final : public engine::Component {
    QUILLO_COMPONENT(LevelPrefabSticher)

public:
    LevelPrefabSticher();
    // A copy is made from the authored fields (its tree and level are its own).
    LevelPrefabSticher(const LevelPrefabSticher&) = delete;
    ~LevelPrefabSticher() override;
    void Fields(engine::Binder& b) override;

    // The scene's generator (the one created last), or null.
    static LevelPrefabSticher* Instance();

    // ---- the tree ----
    // The tree generator (made from `settings` on first use); null without settings.
    LevelTreeGenerator* Generator();
    // The level's rooms (empty without a level or without settings).
    std::span<const RoomTreeNode> LevelTree();
    int DungeonLevel();
    void SetDungeonLevel(int level);
    // The game runs (deferred removals, repeat counters committed); false in edit mode (tools),
    // where removals are immediate. Default: the scene is one the engine plays.
    bool IsPlaying() const;
    void SetPlaying(bool playing) { _playingOverride = playing ? 1 : 0; }

    // ---- building levels ----
    // Builds `levelTree` in the scene. With `reinstantiateRooms` false, rooms already standing
    // are reused (corridors and blockers are made anew).
    void SpawnLevel(bool reinstantiateRooms) { _builder.SpawnLevel(reinstantiateRooms); }
    // Fills every spawned room with its enemy waves (see EnemyPopulation); generated levels run it
    // right after SpawnLevel.
    void SpawnEnemies() { _builder.SpawnEnemies(); }
    // Removes the spawned level: corridors, rooms (with everything under them), blockers, and the
    // enemies made for it except living ones on the player's team. The tree stays.
    void CleanSpawnedObjects() { _builder.CleanSpawnedObjects(); }
    void CleanSpawnedCorridors() { _builder.CleanSpawnedCorridors(); }
    // Grows and builds a level, places the player, shows the banner (see above).
    LevelGenerationOutcome GenerateReadyToPlayDungeon() { return _builder.GenerateReadyToPlayDungeon(); }
    // The first group whose levelsMinMax covers the dungeon level; the last group when none does;
    // null without groups.
    const LevelGroup* GetLevelGroup();

    // ---- authoring (also in edit mode) ----
    // Rebuilds the level around the rooms that stand (new corridors and blockers).
    void RespawnLevel() { _builder.RespawnLevel(); }
    // CleanSpawnedObjects, then an empty tree.
    void ClearLevelTree() { _builder.ClearLevelTree(); }
    // Appends tutorialRooms[index] to a fixed chain: the starting room, or joined to the last
    // room of the chain. False (nothing changes) for a bad index or a room that cannot be joined.
    bool AddTutorialRoom(int index) { return _builder.AddTutorialRoom(index); }

    // ---- the room runtime ----
    void StartBossRoomFinishProcess() { _roomRuntime.StartBossRoomFinishProcess(); }
    void BossRoomFinished() { _roomRuntime.BossRoomFinished(); }
    bool BossRoomFinish() const { return _roomRuntime.BossRoomFinish(); }
    // Node index of the room the player is in (-1: none, in a corridor).
    int CurrentlyClearingRoom() const { return _roomRuntime.CurrentlyClearingRoom(); }
    bool Cleared(int node) const;
    RoomPrefab* SpawnedRoom(int node) const;
    std::span<const SpawnedCorridor> SpawnedCorrdiors(int node) const;
    std::span<const SpawnedCorridor> SpawnedCorridors() const { return _builder.SpawnedCorridors(); }
    std::span<const engine::Handle<ExitBlocker>> ActiveLevelBlockers() const {
        return _builder.ActiveLevelBlockers();
    }
    std::span<const engine::Handle<ExitBlocker>> InactiveLevelBlockers() const {
        return _builder.InactiveLevelBlockers();
    }
    // An enemy made for the level that lives outside its room (at the scene root): removed with
    // the level unless it is alive and on the player's team. `enemy` implements IWaveEnemy.
    void AddSpawnedCharacter(engine::Component* enemy) { _builder.AddSpawnedCharacter(enemy); }
    // The enemies made for the level that live at the scene root, in the order made.
    std::span<const RoomPrefab::WaveMember> SpawnedCharacters() const { return _builder.SpawnedCharacters(); }
    // What prepares and places the level's breakables: a component implementing
    // IBreakablePlacement, held weakly (null or another component: none).
    void SetBreakablePlacement(engine::Component* placement);

    // ---- the level at a glance (read-only: reports, bots, tools) ----
    // Rooms of the current level (0 without one); node 0 is the starting room.
    int RoomCount();
    // A snapshot of room `node` (node -1 in the result when there is no such room).
    RoomInfo Room(int node);
    // The node whose built room is `room`; -1 when it is none of this level's.
    int NodeOf(const RoomPrefab* room) const;
    // The room whose clearing completes the level: the first boss or end room of the main branch,
    // else the first anywhere in the tree; -1 when the level has none. (Clearing any boss or end
    // room completes it; there is nothing further to walk through.)
    int FinalRoom();
    // World points from the centre of room `from` to the centre of room `to`, through the exit of
    // each room on the way and the corridor between: centre, exit, exit, centre, ... Replaces the
    // contents of `points`; returns the count (0 when either room does not exist).
    int Route(int from, int to, std::vector<glm::vec3>& points);

    // ---- minimap ----
    void InitializeMinimap() { _minimap.Initialize(); }
    // Every room becomes unknown.
    void ResetMinimapRooms() { _minimap.ResetRooms(); }
    // The minimap around `node` (-1: none): the panel shows outside fights, the node becomes
    // current, its parent and children known, the room before explored.
    void RecalcMinimapRoomStates(int node) { _minimap.RecalcRoomStates(node); }
    RoomState State(int node) const { return _minimap.State(node); }
    void SetState(int node, RoomState state) { _minimap.SetState(node, state); }
    // The minimap image of a room and of its corridors (null before InitializeMinimap).
    engine::RectTransform* MinimapImage(int node) const { return _minimap.RoomImage(node); }
    std::span<const engine::Handle<engine::RectTransform>> CorridorsMinimapImages(int node) const {
        return _minimap.CorridorImages(node);
    }

    // ---- scene objects ----
    // The player (found by the name `playerObject` when the scene starts or a level is built,
    // unless set).
    engine::Transform* PlayerTransform() const { return playerTransform.Get(); }
    void SetPlayerTransform(engine::Transform* player) { playerTransform = player; }
    // The minimap's container (found by the name `mapArea` like the player, unless set).
    engine::RectTransform* MapArea() const { return _mapArea.Get(); }
    void SetMapArea(engine::RectTransform* area) { _mapArea = area; }

    // ---- events ----
    // A level was built and populated (no arguments).
    engine::Event<>& OnLevelGenerated();
    // The player entered a room that was not cleared (its exits are sealed, its first wave is
    // being revealed). Re-entering a cleared room raises nothing.
    engine::Event<RoomPrefab*> OnEnterRoom;
    // A room's last wave fell (also a room without waves, in the frame it is entered). Raised
    // after the blockers were stopped; for a boss or end room the next-level countdown runs.
    engine::Event<RoomPrefab*> OnRoomCleared;
    // The level is completed: the next level (DungeonLevel() already one deeper) stands and the
    // player is in its starting room.
    engine::Event<> OnBossRoomFinished;
    // No level could be built (see above).
    engine::Event<> OnLevelGenerationFailed;
    // A popup to show, and the loading window to close.
    engine::Event<const PopupRequest&> OnShowPopup;
    engine::Event<> OnHideLoadingWindow;

    // ---- authored ----
    engine::AssetRef<LevelGeneratorSettings> settings;
    bool regenerateOnStart = false;
    // Room objects; each root carries a RoomPrefab naming the shape it builds.
    std::vector<engine::AssetRef<engine::Template>> roomPrefabs;
    // One corridor per exit direction. [Limit: each axis direction exactly once]
    std::vector<CorridorPrefab> corridorPrefabs;
    std::vector<engine::Material> swapMaterials;
    // [Limit: at least one]
    std::vector<LevelGroup> levelGroups;
    engine::AssetRef<engine::Template> defaultExitBlockerPrefab;
    std::string playerObject = "Player";
    std::string loadingScreenType = "Loading";
    std::string loadingScreenText = "Loading";
    std::string enterPopupType = "Banner";
    // Followed by the dungeon level.
    std::string enterPopupText = "Dungeon level ";
    float enterPopupDuration = 2.0f;  // [Units: s]
    std::vector<std::string> bossPopupTypes;
    std::vector<std::string> bossPopupTexts;
    std::vector<std::string> endRoomPopupTexts;
    float bossPopupTime = 2.0f;  // [Units: s]
    // Between clearing a boss or end room and the next level. [Units: s, scaled]
    float bossRoomGenDelay = 3.0f;
    // Share of the player's missing health given back when a level is completed and the next
    // one stands (0: none). [Limit: 0..1]
    float levelCompleteHeal = 0.0f;
    glm::vec2 spawnTravelTimeMinMax{0.3f, 0.7f};  // [Units: s]
    float spawnDelay = 0.2f;                      // [Units: s]
    float spawnEffectHeight = 0.3f;               // [Units: world units]
    engine::AssetRef<engine::Template> travelSpawnEffect;
    engine::AssetRef<engine::Template> unitSpawnEffect;
    AudioData mainSpawnAudio;
    AudioData individualSpawnAudio;
    std::string mapArea;                                     // name of the minimap's container object
    engine::AssetRef<engine::Template> roomImagePrefab;      // an Image; its first child is the icon
    engine::AssetRef<engine::Template> corrdiorImagePrefab;  // an Image
    float minimapResolution = 1.0f;  // [Units: interface units per world unit] [Limit: > 0]
    glm::vec4 exploredRoomColor{0.55f, 0.55f, 0.6f, 1.0f};
    glm::vec4 knownRoomColor{0.3f, 0.3f, 0.34f, 1.0f};
    glm::vec4 currentRoomColor{1.0f, 0.85f, 0.45f, 1.0f};

protected:
    void Awake() override;
    void Start() override;
    void Update() override { _roomRuntime.Update(); }
    void OnDestroy() override;

private:
    // The collaborators work on the generator's records and helpers below.
    friend class LevelBuilder;
    friend class Minimap;
    friend class RoomRuntime;

    // The scene side of one node of levelTree (same index): what the builder made, whether the
    // room runtime cleared it, and the minimap's state and images.
    struct NodeRuntime {
        bool cleared = false;
        RoomState state = RoomState::unknown;
        engine::Handle<RoomPrefab> spawnedRoom;
        std::vector<SpawnedCorridor> spawnedCorrdiors;
        engine::Handle<engine::RectTransform> minimapImage;
        std::vector<engine::Handle<engine::RectTransform>> corridorsMinimapImages;
    };
    // The generator's calls into the scene while it grows trees.
    class Host final : public LevelTreeHost {
    public:
        explicit Host(LevelPrefabSticher& owner) : _owner(owner) {}
        void CleanSpawnedObjects() override { _owner.CleanSpawnedObjects(); }
        void SpawnLevel() override { _owner._builder.FinishSpawnedLevel(); }

    private:
        LevelPrefabSticher& _owner;
    };

    // The player and the minimap's container, by their names (unless set).
    void FindSceneObjects();

    IBreakablePlacement* BreakablePlacement() const;
    void ShowPopup(const std::string& type, const std::string& text, bool persistent, float lifetime);
    void ShowLoadingWindow();
    // Closes the loading window when it is open.
    void HideLoadingWindow();
    void ShowLevelBanner();
    void Remove(engine::GameObject* object);
    NodeRuntime* Node(int index);
    const NodeRuntime* Node(int index) const;

    std::unique_ptr<LevelTreeGenerator> _generator;
    Host _host{*this};
    int _playingOverride = -1;  // -1: from the scene

    // ---- runtime of the level ----
    std::vector<NodeRuntime> _nodes;
    bool loadingWindow = false;  // the loading window is open
    engine::Handle<engine::Component> _breakableOwner;
    IBreakablePlacement* _breakablePlacement = nullptr;
    engine::Handle<engine::Transform> playerTransform;
    engine::Handle<engine::RectTransform> _mapArea;

    // ---- the collaborators ----
    LevelBuilder _builder{*this};
    RoomRuntime _roomRuntime{*this};
    Minimap _minimap{*this};
};

}  // namespace LevelGeneration

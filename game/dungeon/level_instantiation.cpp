// LevelPrefabSticher: building a level in the scene, removing it, the ready-to-play sequence and
// the authoring operations.
#include <algorithm>
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/render/mesh_renderer.h"
#include "game/characters/character.h"
#include "game/core/camera/camera_parent.h"
#include "game/core/game_manager.h"
#include "game/dungeon/dungeon_utils.h"
#include "game/dungeon/exit_blocker.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/dungeon/light_probe_baker.h"

namespace LevelGeneration {

namespace {

// Index of an axis direction in directionCorridorDict: +x, -x, +z, -z; -1 for anything else.
int DirectionIndex(const glm::vec2& d) {
    // Directions are flat: the second component is the world's z, so {0, 1} gives slot 2 (+z) and
    // {0, -1} slot 3 (-z).
    if (RoomExit::SameDirection(d, {1.0f, 0.0f})) return 0;
    if (RoomExit::SameDirection(d, {-1.0f, 0.0f})) return 1;
    if (RoomExit::SameDirection(d, {0.0f, 1.0f})) return 2;
    if (RoomExit::SameDirection(d, {0.0f, -1.0f})) return 3;
    return -1;
}

// The RoomPrefab prototype of a template's root (looking into a nested root template too).
const RoomPrefab* RoomPrefabOf(const engine::Template::Node& node) {
    // A component on the node itself wins over one in its nested template. The search follows
    // roots only, not child nodes, and the result is the template's own prototype, not a spawned
    // room.
    for (const auto& component : node.components)
        if (const auto* room = dynamic_cast<const RoomPrefab*>(component.get())) return room;
    if (const engine::Template* nested = node.nested.Get()) return RoomPrefabOf(nested->Root());
    return nullptr;
}

// A main branch node with global level 3 and local level 2 turns "Hall" into "Hall - main  ;3 ,
// 2".
void AppendLevelNumbers(std::string& name, const RoomTreeNode& node) {
    name += node.mainBranch ? " - main  ;" : " - secondary  ;";
    name += std::to_string(node.globalBranchLevel);
    name += " , ";
    name += std::to_string(node.localBranchLevel);
}

}  // namespace

// ---- templates ------------------------------------------------------------------------------

void LevelPrefabSticher::BuildRoomObjectIndex() {
    _roomObjects.clear();
    for (const auto& ref : roomPrefabs) {
        const engine::Template* tmpl = ref.Get();
        if (!tmpl) continue;
        const RoomPrefab* room = RoomPrefabOf(tmpl->Root());
        // The index is keyed by the shape's address, so a room object without a shape cannot be
        // looked up. It is logged and skipped, and the rest of the list is still indexed.
        if (!room || !room->Template()) {
            engine::Log::Error("Room object " + ref.Path() + " has no RoomPrefab with a room shape");
            continue;
        }
        // emplace leaves an existing entry alone: when two room objects build the same shape, the
        // earlier one in roomPrefabs is used.
        _roomObjects.emplace(room->Template(), tmpl);
    }
    // Set even when nothing was indexed, so a faulty list is reported once and not again at each
    // lookup.
    _roomObjectsIndexed = true;
}

const engine::Template* LevelPrefabSticher::RoomObjectFor(const RoomTemplate* shape) {
    if (!_roomObjectsIndexed) BuildRoomObjectIndex();
    const auto it = _roomObjects.find(shape);
    return it == _roomObjects.end() ? nullptr : it->second;
}

const engine::Template* LevelPrefabSticher::CorridorFor(const glm::vec2& direction) const {
    const int index = DirectionIndex(direction);
    // Null has two causes: a direction off the four axes, or an axis without a corridor prefab.
    // SpawnLevel treats both alike.
    return index < 0 ? nullptr : directionCorridorDict[static_cast<std::size_t>(index)];
}

// ---- blockers -------------------------------------------------------------------------------

ExitBlocker* LevelPrefabSticher::MakeBlocker() {
    if (!_blockerTemplate) return nullptr;
    engine::GameObject* object = engine::Instantiate(*gameObject()->Scene(), *_blockerTemplate, transform());
    // A pooled blocker waits switched off until it is taken.
    object->SetActive(false);
    ExitBlocker* blocker = object->GetComponent<ExitBlocker>();
    if (!blocker) {
        engine::Log::Error("Exit blocker " + _blockerTemplate->Path() + " has no ExitBlocker component");
        // The object is removed but `blocker` is still null, so the caller gets null just as it
        // does without a template.
        Remove(object);
    }
    return blocker;
}

void LevelPrefabSticher::PrepareBlockers(const LevelGroup* group) {
    // Blockers of an earlier build of this level (RespawnLevel) are replaced, not kept.
    for (auto& blocker : activeLevelBlockers)
        if (blocker) Remove(blocker->gameObject());
    for (auto& blocker : inactiveLevelBlockers)
        if (blocker) Remove(blocker->gameObject());
    activeLevelBlockers.clear();
    inactiveLevelBlockers.clear();
    // The group's blocker comes first; the default serves when there is no group or the group
    // names none. MakeBlocker reads this member, so it must be set before the pool is filled.
    _blockerTemplate = group && group->exitBlockerPrefab.Get() ? group->exitBlockerPrefab.Get()
                                                               : defaultExitBlockerPrefab.Get();
    // A blocker that cannot be made adds no entry, so the pool may hold fewer than four, or none.
    for (int i = 0; i < 4; ++i)
        if (ExitBlocker* blocker = MakeBlocker()) inactiveLevelBlockers.emplace_back(blocker);
}

// ---- spawning -------------------------------------------------------------------------------

void LevelPrefabSticher::RemoveExitParts(RoomPrefab& room, int exit) {
    const auto exits = room.Exits();
    // Node exit indexes can be negative (a room joined to no parent), so an index outside the
    // room's exits changes nothing.
    if (exit < 0 || exit >= static_cast<int>(exits.size())) return;
    for (auto& part : exits[static_cast<std::size_t>(exit)].objectsToDelete) Remove(part.Get());
}

void LevelPrefabSticher::SwapMaterials(engine::GameObject& object, const LevelGroup& group) {
    _renderers.clear();
    object.GetComponentsInChildren<engine::MeshRenderer>(_renderers);
    // Pairs are matched by index; entries beyond the shorter of the two lists are ignored.
    const std::size_t count = std::min(swapMaterials.size(), group.dungeonMaterialSwaps.size());
    for (engine::MeshRenderer* renderer : _renderers) {
        const engine::Material* replacement = nullptr;
        for (std::size_t l = 0; l < count; ++l) {
            const MaterialSwap& swap = group.dungeonMaterialSwaps[l];
            // Compares with the material the renderer came with, since the replacement is set only
            // after the loop. With swapMaterials {A, B} and replacements {B, C}, a renderer with A
            // ends with B, not C. If several indexes match, the last one wins.
            if (!swap.empty && renderer->GetMaterial() == swapMaterials[l]) replacement = &swap.material;
        }
        if (replacement) renderer->SetMaterial(*replacement);
    }
}

void LevelPrefabSticher::SpawnLevel(bool reinstantiateRooms) {
    LevelTreeGenerator* generator = Generator();
    if (!generator) {
        engine::Log::Error("Level generator " + gameObject()->Name() + " has no level settings");
        return;
    }
    // The counters are committed for a newly built tree in play, not for a respawn of the same
    // tree or for authoring.
    if (reinstantiateRooms && IsPlaying()) generator->CommitRepeatCounters();

    // Refilled at each build, so a direction that has lost its prefab becomes null instead of
    // keeping an old template. If two corridors share a direction, the later one wins.
    directionCorridorDict.fill(nullptr);
    for (const CorridorPrefab& corridor : corridorPrefabs) {
        const int index = DirectionIndex(corridor.direction);
        if (index >= 0) directionCorridorDict[static_cast<std::size_t>(index)] = corridor.prefab.Get();
    }

    if (IBreakablePlacement* breakables = BreakablePlacement()) breakables->PrepareBreakables(*this);

    const LevelGroup* group = GetLevelGroup();
    PrepareBlockers(group);
    // True only with a group, which lets the SwapMaterials calls below dereference `group` without
    // another check.
    const bool swap = group && !swapMaterials.empty() && !group->dungeonMaterialSwaps.empty();

    engine::Scene& scene = *gameObject()->Scene();
    const std::vector<RoomTreeNode>& tree = generator->levelTree;
    // _nodes runs parallel to the tree: _nodes[i] is the record of tree[i]. Clearing it forgets
    // the old rooms but does not remove their objects; CleanSpawnedObjects does that. Without the
    // clear, resize keeps the existing records and their rooms.
    if (reinstantiateRooms) _nodes.clear();
    _nodes.resize(tree.size());
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const RoomTreeNode& node = tree[i];
        // The skipped node still has its empty record, so the indexes of later nodes stay aligned.
        if (!node.roomPrefab) continue;
        NodeRuntime& runtime = _nodes[i];

        // A respawn reuses the room that stands; if its handle is empty, a new one is made as in a
        // full build.
        RoomPrefab* room = reinstantiateRooms ? nullptr : runtime.spawnedRoom.Get();
        if (!room) {
            const engine::Template* tmpl = RoomObjectFor(node.roomPrefab);
            if (!tmpl) {
                // Skipping the room also skips the corridors to its children, because these are
                // made on the parent's turn. The children themselves are still built on their own
                // turns.
                engine::Log::Error("No room object builds the room shape \"" + node.roomPrefab->name + "\"");
                continue;
            }
            room = engine::Instantiate(scene, *tmpl, transform())->GetComponent<RoomPrefab>();
        }
        engine::GameObject& object = *room->gameObject();
        _line = node.roomPrefab->name;
        AppendLevelNumbers(_line, node);
        object.SetName(_line);
        // Tree positions are flat, so position.y becomes the local z and globalHeight the local y.
        // WrapQuarters brings the rotation into the range of the quarter-turn table before it is
        // used as an index.
        object.transform()->SetLocalPositionAndRotation(
            {node.position.x, node.globalHeight, node.position.y},
            RoomExit::rotationsByQuarters[static_cast<std::size_t>(RoomExit::WrapQuarters(node.rotation))]);
        runtime.spawnedRoom = room;
        runtime.spawnedCorrdiors.clear();

        // A child stores both exit indexes of its joint, its parent's and its own, so walking the
        // children makes one corridor per joint. Here the parent's exit is opened; the child's is
        // opened on the child's own turn.
        for (int c : node.childNodes) {
            const RoomTreeNode& child = tree[static_cast<std::size_t>(c)];
            const RoomExit& parentExit =
                node.roomPrefab->exits[static_cast<std::size_t>(child.parentExitIndex)];
            const RoomExit& childExit =
                child.roomPrefab->exits[static_cast<std::size_t>(child.localExitIndex)];
            // Exits are authored for an unrotated room, so direction and position are turned by
            // the node's rotation before use.
            const glm::vec2 d = parentExit.RotatedDirection(node.rotation);
            const glm::vec2 p1 =
                node.position + Utils::Vect3To2Flat(parentExit.RotatedPosition(node.rotation));
            const glm::vec2 p2 =
                child.position + Utils::Vect3To2Flat(childExit.RotatedPosition(child.rotation));
            // The corridor stands midway between the two exits: with p1 = (5, 0) and p2 = (9, 0)
            // it is placed at (7, 0).
            const glm::vec2 m = (p1 + p2) * 0.5f;
            // The height comes from the child's side: a child at height 2 whose exit lies 0.5 up
            // puts the corridor at 2.5.
            const glm::vec3 local(m.x, child.globalHeight + childExit.position.y, m.y);
            // Made in place, so that a corridor that bakes its navigation when it appears bakes it
            // where it stands. Its rotation stays the template's: there is one template per direction.
            engine::GameObject* corridor = nullptr;
            if (const engine::Template* corridorTemplate = CorridorFor(d)) {
                // Instantiate is given a world pose here, so the template's own rotation is
                // combined with that of the level.
                const glm::quat rotation =
                    transform()->Rotation() * engine::Template::PoseSource(corridorTemplate->Root()).rotation;
                corridor = engine::Instantiate(scene, *corridorTemplate, transform()->TransformPoint(local),
                                               rotation, transform());
            }
            // Done whether or not a corridor was made, so a missing corridor template does not
            // leave the exit closed.
            RemoveExitParts(*room, child.parentExitIndex);
            if (corridor) {
                corridor->SetName("Corridor");
                corridor->transform()->SetLocalPosition(local);
                if (swap) SwapMaterials(*corridor, *group);
            } else {
                engine::Log::Error("No corridor template for exit direction (" + std::to_string(d.x) + ", " +
                                   std::to_string(d.y) + ")");
            }
            // Recorded twice: per node for the room's own use, and in the flat list that
            // CleanSpawnedCorridors walks. A corridor that could not be made is recorded as null.
            runtime.spawnedCorrdiors.push_back({d, corridor});
            spawnedCorridors.push_back({d, corridor});
        }
        if (node.localExitIndex >= 0) RemoveExitParts(*room, node.localExitIndex);
        if (swap) SwapMaterials(object, *group);
    }

    // The order matters: navigation is built once the rooms stand in their final places,
    // breakables are placed after it, and the probes are baked last, with the whole level in the
    // scene.
    RebuildNavigation();
    if (IBreakablePlacement* breakables = BreakablePlacement()) breakables->PlaceBreakables(*this);
    BakeLightProbes();
}

void LevelPrefabSticher::RebuildNavigation() {
    // Covers surfaces on the room objects themselves; corridors are not visited here.
    for (NodeRuntime& runtime : _nodes)
        if (RoomPrefab* room = runtime.spawnedRoom.Get())
            if (auto* surface = room->gameObject()->GetComponent<engine::NavMeshSurface>())
                surface->BuildNavMesh();
}

void LevelPrefabSticher::BakeLightProbes() {
    // An object marked for removal can still be found in the scene, so bakers of a level just
    // cleared are passed over.
    for (LightProbeBaker* baker : gameObject()->Scene()->FindObjectsOfType<LightProbeBaker>())
        if (baker->IsActiveAndEnabled() && !baker->IsPendingDestroy()) baker->Bake();
}

void LevelPrefabSticher::SpawnEnemies() {
    LevelTreeGenerator* generator = Generator();
    const LevelGroup* group = GetLevelGroup();
    // Without a level group there are no enemy groups to draw from, and the level stays empty of
    // enemies.
    if (!generator || !group) return;
    const EnemyPopulation::Context context{group->EnemyGroups(), group->WavesMinMax(), generator->dungeonLevel,
                                           transform()};
    const std::vector<RoomTreeNode>& tree = generator->levelTree;
    // Bounded by both lists, since the tree can grow without a build (AddTutorialRoom) and then be
    // longer than _nodes.
    for (std::size_t i = 0; i < tree.size() && i < _nodes.size(); ++i)
        if (RoomPrefab* room = _nodes[i].spawnedRoom.Get())
            _population.PopulateRoom(context, tree[i], *room, _spawnedCharacters);
}

void LevelPrefabSticher::FinishSpawnedLevel() {
    // Rooms come first because SpawnEnemies finds them through the node records that SpawnLevel
    // fills.
    SpawnLevel(true);
    SpawnEnemies();
    if (IsPlaying()) InitializeMinimap();
    // The level stands: the game plays the normal music again.
    if (GameManager* game = GameManager::Instance()) game->OnLevelGenerated();
}

// ---- removing -------------------------------------------------------------------------------

void LevelPrefabSticher::CleanSpawnedCorridors() {
    // Removes the objects but leaves the entries, so a caller must clear the list afterwards, as
    // both callers here do. Entries may be null, which Remove has to accept.
    for (SpawnedCorridor& corridor : spawnedCorridors) Remove(corridor.prefab.Get());
}

void LevelPrefabSticher::CleanSpawnedObjects() {
    CleanSpawnedCorridors();
    spawnedCorridors.clear();
    for (NodeRuntime& runtime : _nodes) {
        // The record holds the handles to both the room and its minimap images, so all of them are
        // removed before _nodes is cleared.
        if (RoomPrefab* room = runtime.spawnedRoom.Get()) Remove(room->gameObject());
        if (engine::RectTransform* image = runtime.minimapImage.Get()) Remove(image->gameObject());
        for (auto& image : runtime.corridorsMinimapImages)
            if (image) Remove(image->gameObject());
    }
    _nodes.clear();
    for (auto& blocker : activeLevelBlockers)
        if (blocker) Remove(blocker->gameObject());
    for (auto& blocker : inactiveLevelBlockers)
        if (blocker) Remove(blocker->gameObject());
    activeLevelBlockers.clear();
    inactiveLevelBlockers.clear();

    // Living allies made from enemies follow the player into the next level.
    const bool keepAllies = GameManager::Instance() != nullptr;
    // Only a living member of the player's team is kept, and only while a GameManager exists. It
    // stays in the list, so the next cleanup judges it again: once dead, it is removed. Entries
    // whose enemy is already gone are dropped.
    std::erase_if(_spawnedCharacters, [&](const RoomPrefab::WaveMember& member) {
        IWaveEnemy* enemy = member.Get();
        if (keepAllies && enemy && enemy->OnPlayerTeam() && !enemy->IsDead()) return false;
        if (enemy) Remove(enemy->WaveObject());
        return true;
    });

    // The node indexes of the room runtime belong to the tree being replaced.
    currentlyClearingRoom = -1;
    previousRoom = -1;
    previousCurrentNode = -1;
}

// ---- the ready-to-play sequence -------------------------------------------------------------

void LevelPrefabSticher::StopActiveBlockers() {
    for (auto& blocker : activeLevelBlockers)
        if (ExitBlocker* b = blocker.Get()) {
            // Stopped blockers change lists without being removed; handles that no longer resolve
            // are dropped by the clear below.
            b->BlockerStop();
            inactiveLevelBlockers.push_back(blocker);
        }
    activeLevelBlockers.clear();
}

LevelGenerationOutcome LevelPrefabSticher::GenerateReadyToPlayDungeon() {
    FindSceneObjects();  // also when called before the scene's first frame (a restored run)
    // Both ways out below restore this value. Any new return added after this point must do so
    // too, or the game stays at a twentieth of its normal speed.
    oldTimeScale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0.05f);
    bossRoomFinish = false;
    StopActiveBlockers();

    LevelGenerationOutcome outcome = LevelGenerationOutcome::NoLevel;
    // Without a generator the outcome stays NoLevel and takes the same failure path as an
    // exhausted search.
    if (LevelTreeGenerator* generator = Generator()) {
        outcome = generator->LevelGenWithIteration(LevelTreeGenerator::kLevelIterations);
        // The second budget is spent only when the first found nothing, so the search is limited
        // to two runs of kLevelIterations.
        if (outcome == LevelGenerationOutcome::NoLevel) {
            engine::Log::Warning("Trying once more to generate a level, with a new attempt budget.");
            outcome = generator->LevelGenWithIteration(LevelTreeGenerator::kLevelIterations);
        }
    }
    if (outcome == LevelGenerationOutcome::NoLevel) {
        engine::Log::Error("No dungeon level could be generated for dungeon level " +
                           std::to_string(DungeonLevel()) + ": the scene has no level to play.");
        // The flag is cleared before the event is raised, so the window is reported hidden once
        // for each time it was shown.
        if (loadingWindow) {
            loadingWindow = false;
            OnHideLoadingWindow.Raise();
        }
        // Time is restored before the failure event, so its listeners already run at the old
        // speed.
        engine::Time::SetTimeScale(oldTimeScale);
        OnLevelGenerationFailed.Raise();
        return outcome;
    }

    ResetMinimapRooms();
    // This disables the RoomPrefab components, not the room objects, so the level still stands
    // when the player is placed.
    for (NodeRuntime& runtime : _nodes)
        if (RoomPrefab* room = runtime.spawnedRoom.Get()) room->SetEnabled(false);
    // The player and the camera are moved before the loading window is hidden, so the jump is not
    // seen.
    PlacePlayer();
    if (loadingWindow) {
        loadingWindow = false;
        OnHideLoadingWindow.Raise();
    }
    ShowLevelBanner();
    engine::Time::SetTimeScale(oldTimeScale);
    return outcome;
}

void LevelPrefabSticher::PlacePlayer() {
    engine::Transform* player = playerTransform.Get();
    RoomPrefab* start = SpawnedRoom(0);
    const std::span<const RoomTreeNode> tree = LevelTree();
    // Node 0 is the starting room. Without a player, or if that room was not built, nobody is
    // moved.
    if (!player || !start || tree.empty()) return;
    const glm::vec2 size = tree[0].roomPrefab->size;
    const glm::vec3 centre = start->transform()->Position();
    glm::vec3 target = centre;
    // The search reaches as far as the room's shorter side: 12 for a room of 20 by 12. If nothing
    // is found, target keeps the centre.
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(centre, std::min(size.x, size.y), &hit))
        target = hit.position;
    else
        engine::Log::Warning("The starting room " + start->gameObject()->Name() +
                             " has no navigation mesh near its centre: the player stands at the centre.");
    // A character moves itself: its body and its next movement step must follow the jump too.
    if (Character* character = player->gameObject()->GetComponent<Character>())
        character->TeleportBody(target);
    // The identity rotation drops whatever way the player faced in the level before.
    player->SetPositionAndRotation(target, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // A camera following the player starts the level on it instead of gliding across the map.
    for (CameraParent* rig : player->gameObject()->Scene()->FindObjectsOfType<CameraParent>())
        if (rig->target.Get() == player) {
            // Goal() is read after the player has moved, so this must stay below the teleport.
            // Zeroing the velocity stops the old motion from carrying the camera off its new
            // place.
            rig->velocity = glm::vec3(0.0f);
            rig->transform()->SetPosition(rig->Goal());
        }
}

// ---- authoring ------------------------------------------------------------------------------

void LevelPrefabSticher::RespawnLevel() {
    // The old corridors must go first, because SpawnLevel(false) keeps the rooms but makes all
    // corridors anew. Enemies are not spawned again here.
    CleanSpawnedCorridors();
    spawnedCorridors.clear();
    SpawnLevel(false);
    if (IsPlaying()) InitializeMinimap();
    ResetMinimapRooms();
}

void LevelPrefabSticher::ClearLevelTree() {
    // Records and tree are emptied together, so no record is left pointing at a node that no
    // longer exists.
    CleanSpawnedObjects();
    if (LevelTreeGenerator* generator = Generator()) generator->levelTree.clear();
}

bool LevelPrefabSticher::AddTutorialRoom(int index) {
    LevelTreeGenerator* generator = Generator();
    if (!generator) return false;
    const auto& rooms = generator->settings.tutorialRooms;
    // An index out of range and an empty reference both end as null and share the warning below.
    const RoomTemplate* room = index >= 0 && index < static_cast<int>(rooms.size())
                                   ? rooms[static_cast<std::size_t>(index)].Get()
                                   : nullptr;
    if (!room) {
        engine::Log::Warning("There is no tutorial room " + std::to_string(index));
        return false;
    }
    std::vector<RoomTreeNode>& tree = generator->levelTree;
    // The first room becomes the root, with the node's default position, no rotation and all its
    // exits free: a room with three exits lists 0, 1 and 2. This adds to the tree only; the room
    // appears in the scene at the next build.
    if (tree.empty()) {
        RoomTreeNode& node = tree.emplace_back();
        node.roomPrefab = room;
        for (int i = 0; i < static_cast<int>(room->exits.size()); ++i) node.freeExitsIndexes.push_back(i);
        node.roomRect = LevelTreeGenerator::GetRectFromPosition(*room, node.position, 0);
        node.mainBranch = true;
        return true;
    }
    // Kept as an index, not a reference, because adding a node may move the tree's elements in
    // memory.
    const int last = static_cast<int>(tree.size()) - 1;
    RoomTreeNode* node = generator->ConnectRoom(*room, last);
    if (!node) {
        engine::Log::Warning("Tutorial room " + room->name +
                             " cannot be joined to the last room of the chain");
        return false;
    }
    node->mainBranch = true;
    // The chain counts up by one per room: joined to a room at level 2, the new one gets 3.
    node->globalBranchLevel = tree[static_cast<std::size_t>(last)].globalBranchLevel + 1;
    return true;
}

}  // namespace LevelGeneration

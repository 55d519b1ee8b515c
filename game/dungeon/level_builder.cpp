/*
 * Turns the generator's level tree into rooms, corridors, blockers and enemies in the scene, and
 * takes them away again. The tree and `_level._nodes` run in parallel: entry i of one describes
 * entry i of the other, and spawning, populating and cleaning rely on it. A new level goes through
 * SpawnLevel and then SpawnEnemies, because enemies need the navigation mesh that SpawnLevel
 * builds near its end. GenerateReadyToPlayDungeon wraps generation in slowed time and finishes by
 * moving the player into the first room. RespawnLevel rebuilds around the rooms already standing,
 * while AddTutorialRoom changes the tree alone.
 */
#include "game/dungeon/level_builder.h"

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
#include "game/characters/ragdoll.h"
#include "game/core/camera/camera_parent.h"
#include "game/core/effects/effects_service.h"
#include "game/core/effects/spell_indicator.h"
#include "game/core/pool_object.h"
#include "game/world/pickable_item.h"
#include "game/core/game_manager.h"
#include "game/dungeon/dungeon_utils.h"
#include "game/dungeon/exit_blocker.h"
#include "game/dungeon/level_group.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/dungeon/light_probe_baker.h"

namespace LevelGeneration {

namespace {

// Index of an axis direction in directionCorridorDict: +x, -x, +z, -z; -1 for anything else.
int DirectionIndex(const glm::vec2& d) {
    // SpawnLevel fills the corridor slots and CorridorFor reads them through this same mapping, so
    // the order of the four slots matters nowhere else in this code.
    if (RoomExit::SameDirection(d, {1.0f, 0.0f})) return 0;
    if (RoomExit::SameDirection(d, {-1.0f, 0.0f})) return 1;
    if (RoomExit::SameDirection(d, {0.0f, 1.0f})) return 2;
    if (RoomExit::SameDirection(d, {0.0f, -1.0f})) return 3;
    return -1;
}

// The RoomPrefab prototype of a template's root (looking into a nested root template too).
const RoomPrefab* RoomPrefabOf(const engine::Template::Node& node) {
    // The node's own components are tried first, so a RoomPrefab placed directly on the root wins
    // over one in the nested template.
    for (const auto& component : node.components)
        if (const auto* room = dynamic_cast<const RoomPrefab*>(component.get())) return room;
    if (const engine::Template* nested = node.nested.Get()) return RoomPrefabOf(nested->Root());
    return nullptr;
}

// Extends the shape's name with its place in the tree: a main-branch room "Hall" at global level 2
// and local level 0 becomes "Hall - main  ;2 , 0".
void AppendLevelNumbers(std::string& name, const RoomTreeNode& node) {
    name += node.mainBranch ? " - main  ;" : " - secondary  ;";
    name += std::to_string(node.globalBranchLevel);
    name += " , ";
    name += std::to_string(node.localBranchLevel);
}

}  // namespace

// ---- templates ------------------------------------------------------------------------------

void LevelBuilder::BuildRoomObjectIndex() {
    _roomObjects.clear();
    for (const auto& ref : _level.roomPrefabs) {
        const engine::Template* tmpl = ref.Get();
        if (!tmpl) continue;
        const RoomPrefab* room = RoomPrefabOf(tmpl->Root());
        if (!room || !room->Template()) {
            engine::Log::Error("Room object " + ref.Path() + " has no RoomPrefab with a room shape");
            continue;
        }
        // The first room object listed for a shape is kept; a later one for the same shape changes
        // nothing.
        _roomObjects.emplace(room->Template(), tmpl);
    }
    _roomObjectsIndexed = true;
}

// The index is built at the first request and then reused. Null means that no listed room object
// builds this shape; SpawnLevel reports that and skips the room.
const engine::Template* LevelBuilder::RoomObjectFor(const RoomTemplate* shape) {
    if (!_roomObjectsIndexed) BuildRoomObjectIndex();
    const auto it = _roomObjects.find(shape);
    return it == _roomObjects.end() ? nullptr : it->second;
}

const engine::Template* LevelBuilder::CorridorFor(const glm::vec2& direction) const {
    const int index = DirectionIndex(direction);
    // The sign is tested before the cast, since -1 as an unsigned index would point far outside
    // the four slots.
    return index < 0 ? nullptr : directionCorridorDict[static_cast<std::size_t>(index)];
}

// ---- blockers -------------------------------------------------------------------------------

ExitBlocker* LevelBuilder::MakeBlocker() {
    if (!_blockerTemplate) return nullptr;
    engine::GameObject* object =
        engine::Instantiate(*_level.gameObject()->Scene(), *_blockerTemplate, _level.transform());
    // Switched off at once: a pooled blocker must not bar an exit until BlockerStart activates it.
    object->SetActive(false);
    ExitBlocker* blocker = object->GetComponent<ExitBlocker>();
    if (!blocker) {
        engine::Log::Error("Exit blocker " + _blockerTemplate->Path() + " has no ExitBlocker component");
        _level.Remove(object);
    }
    return blocker;
}

void LevelBuilder::PrepareBlockers(const LevelGroup* group) {
    // Blockers of an earlier build of this level (RespawnLevel) are replaced, not kept.
    for (auto& blocker : activeLevelBlockers)
        if (blocker) _level.Remove(blocker->gameObject());
    for (auto& blocker : inactiveLevelBlockers)
        if (blocker) _level.Remove(blocker->gameObject());
    activeLevelBlockers.clear();
    inactiveLevelBlockers.clear();
    // The level group's own blocker template takes precedence over the default one. With neither
    // set, MakeBlocker returns null, the pool stays empty and TakeBlocker has nothing to give.
    _blockerTemplate = group && group->exitBlockerPrefab.Get() ? group->exitBlockerPrefab.Get()
                                                               : _level.defaultExitBlockerPrefab.Get();
    for (int i = 0; i < 4; ++i)
        if (ExitBlocker* blocker = MakeBlocker()) inactiveLevelBlockers.emplace_back(blocker);
}

// Moves one blocker from the inactive to the active list and returns it without starting it. It
// may still be fading out from an earlier stop, which BlockerStart cancels. Null is returned only
// when the pool is empty and no further blocker can be made. Destroyed entries are dropped from
// the back alone, which is enough because blockers are taken from there.
ExitBlocker* LevelBuilder::TakeBlocker(const RoomPrefab& room) {
    while (!inactiveLevelBlockers.empty() && !inactiveLevelBlockers.back()) inactiveLevelBlockers.pop_back();
    if (inactiveLevelBlockers.empty()) {
        // More connected exits than pooled blockers: the pool grows rather than leave one open.
        ExitBlocker* extra = MakeBlocker();
        if (!extra) return nullptr;
        engine::Log::Warning(
            room.gameObject()->Name() +
            " has more connected exits than pooled exit blockers; one more blocker is made.");
        // The extra blocker goes through the inactive list too, so the lines below hand it out
        // like a pooled one and it returns to the pool when stopped.
        inactiveLevelBlockers.emplace_back(extra);
    }
    ExitBlocker* blocker = inactiveLevelBlockers.back().Get();
    activeLevelBlockers.push_back(inactiveLevelBlockers.back());
    inactiveLevelBlockers.pop_back();
    return blocker;
}

// ---- spawning -------------------------------------------------------------------------------

void LevelBuilder::RemoveExitParts(RoomPrefab& room, int exit) {
    const auto exits = room.Exits();
    // Covers the index -1 of a room without a parent exit as well as an index past the object's
    // exits, whose number comes from the room object and not from the shape.
    if (exit < 0 || exit >= static_cast<int>(exits.size())) return;
    for (auto& part : exits[static_cast<std::size_t>(exit)].objectsToDelete) _level.Remove(part.Get());
}

void LevelBuilder::SwapMaterials(engine::GameObject& object, const LevelGroup& group) {
    _renderers.clear();
    object.GetComponentsInChildren<engine::MeshRenderer>(_renderers);
    // Materials are paired by index, so entries beyond the shorter of the two lists have no
    // partner and are ignored.
    const std::size_t count = std::min(_level.swapMaterials.size(), group.dungeonMaterialSwaps.size());
    for (engine::MeshRenderer* renderer : _renderers) {
        const engine::Material* replacement = nullptr;
        // The renderer keeps its material until the loop is over, so swaps do not chain within one
        // call: with A to B and B to C, a renderer using A ends with B. If the same source
        // material is listed twice, the later entry wins.
        for (std::size_t l = 0; l < count; ++l) {
            const MaterialSwap& swap = group.dungeonMaterialSwaps[l];
            if (!swap.empty && renderer->GetMaterial() == _level.swapMaterials[l])
                replacement = &swap.material;
        }
        if (replacement) renderer->SetMaterial(*replacement);
    }
}

void LevelBuilder::ClearLeftovers() {
    if (EffectsService* effects = EffectsService::Instance()) effects->ClearDecals();
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    // Pooled things that lie loose in the level: passing effects, indicators on the floor, broken
    // bodies and unclaimed loot. What hangs on a character (its effects, the hero's orbs held by
    // skills) is not loose and stays.
    const std::vector<engine::Transform*> roots = _level.gameObject()->Scene()->Roots();
    // Only scene roots are looked at, and of those only objects the manager spawned itself; an
    // object authored into the scene stays even if it carries one of these components.
    for (engine::Transform* root : roots) {
        engine::GameObject* object = root->gameObject();
        if (!manager->IsSpawned(root)) continue;
        if (object->GetComponent<PoolObject>() || object->GetComponent<Ragdoll>() ||
            object->GetComponent<PickableItem>() || object->GetComponentInChildren<SpellIndicator>(true))
            manager->Despaw(root);
    }
}

// With `reinstantiateRooms` the rooms are made anew from the tree; without it a room that still
// stands is kept, renamed and moved to its node, and only missing ones are made. Corridors are
// made anew in both cases, so the caller has to remove the old ones first.
void LevelBuilder::SpawnLevel(bool reinstantiateRooms) {
    LevelTreeGenerator* generator = _level.Generator();
    if (!generator) {
        engine::Log::Error("Level generator " + _level.gameObject()->Name() + " has no level settings");
        return;
    }
    ClearLeftovers();
    // A respawn shows the same tree again, so its rooms must not be counted as used a second time.
    if (reinstantiateRooms && _level.IsPlaying()) generator->CommitRepeatCounters();

    // Emptied first, so a direction no longer listed does not keep the template of an earlier
    // build. If a direction is listed twice, the later entry is used.
    directionCorridorDict.fill(nullptr);
    for (const CorridorPrefab& corridor : _level.corridorPrefabs) {
        const int index = DirectionIndex(corridor.direction);
        if (index >= 0) directionCorridorDict[static_cast<std::size_t>(index)] = corridor.prefab.Get();
    }

    if (IBreakablePlacement* breakables = _level.BreakablePlacement()) breakables->PrepareBreakables(_level);

    const LevelGroup* group = _level.GetLevelGroup();
    PrepareBlockers(group);
    const bool swap = group && !_level.swapMaterials.empty() && !group->dungeonMaterialSwaps.empty();

    engine::Scene& scene = *_level.gameObject()->Scene();
    const std::vector<RoomTreeNode>& tree = generator->levelTree;
    // Clearing drops the handles and not the objects, so the rooms of the previous level must be
    // gone by now (CleanSpawnedObjects). Without the clear, resize keeps the existing entries,
    // which is how a respawn finds its rooms.
    if (reinstantiateRooms) _level._nodes.clear();
    _level._nodes.resize(tree.size());
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const RoomTreeNode& node = tree[i];
        // A skipped node still has its empty entry in `_nodes`, which keeps the later indexes in
        // step with the tree.
        if (!node.roomPrefab) continue;
        LevelPrefabSticher::NodeRuntime& runtime = _level._nodes[i];

        RoomPrefab* room = reinstantiateRooms ? nullptr : runtime.spawnedRoom.Get();
        if (!room) {
            const engine::Template* tmpl = RoomObjectFor(node.roomPrefab);
            if (!tmpl) {
                engine::Log::Error("No room object builds the room shape \"" + node.roomPrefab->name + "\"");
                continue;
            }
            room = engine::Instantiate(scene, *tmpl, _level.transform())->GetComponent<RoomPrefab>();
        }
        engine::GameObject& object = *room->gameObject();
        _line = node.roomPrefab->name;
        AppendLevelNumbers(_line, node);
        object.SetName(_line);
        // Node positions are flat, so their y becomes the z of the level's space and the height
        // comes from `globalHeight`. The rotation counts quarter turns and is wrapped before it
        // indexes the table.
        object.transform()->SetLocalPositionAndRotation(
            {node.position.x, node.globalHeight, node.position.y},
            RoomExit::rotationsByQuarters[static_cast<std::size_t>(RoomExit::WrapQuarters(node.rotation))]);
        runtime.spawnedRoom = room;
        runtime.spawnedCorrdiors.clear();

        // Each node builds the corridors to its children, so every link is made once, from the
        // parent's side, and the root needs no special case.
        for (int c : node.childNodes) {
            const RoomTreeNode& child = tree[static_cast<std::size_t>(c)];
            const RoomExit& parentExit =
                node.roomPrefab->exits[static_cast<std::size_t>(child.parentExitIndex)];
            const RoomExit& childExit =
                child.roomPrefab->exits[static_cast<std::size_t>(child.localExitIndex)];
            // The exit's direction is turned with the room, because the corridor template is
            // chosen by where the exit faces in the level and not in the unrotated shape.
            const glm::vec2 d = parentExit.RotatedDirection(node.rotation);
            const glm::vec2 p1 =
                node.position + Utils::Vect3To2Flat(parentExit.RotatedPosition(node.rotation));
            const glm::vec2 p2 =
                child.position + Utils::Vect3To2Flat(childExit.RotatedPosition(child.rotation));
            // The corridor stands halfway between the two exits: exits at (10, 4) and (16, 4) put
            // it at (13, 4). Its height is the child's floor plus the child exit's own height, so
            // a floor at 2 with an exit at 0.5 gives 2.5.
            const glm::vec2 m = (p1 + p2) * 0.5f;
            const glm::vec3 local(m.x, child.globalHeight + childExit.position.y, m.y);
            // Made in place, so that a corridor that bakes its navigation when it appears bakes it
            // where it stands. Its rotation stays the template's: there is one template per direction.
            engine::GameObject* corridor = nullptr;
            if (const engine::Template* corridorTemplate = CorridorFor(d)) {
                const glm::quat rotation = _level.transform()->Rotation() *
                                           engine::Template::PoseSource(corridorTemplate->Root()).rotation;
                corridor =
                    engine::Instantiate(scene, *corridorTemplate, _level.transform()->TransformPoint(local),
                                        rotation, _level.transform());
            }
            RemoveExitParts(*room, child.parentExitIndex);
            if (corridor) {
                corridor->SetName("Corridor");
                corridor->transform()->SetLocalPosition(local);
                if (swap) SwapMaterials(*corridor, *group);
            } else {
                engine::Log::Error("No corridor template for exit direction (" + std::to_string(d.x) + ", " +
                                   std::to_string(d.y) + ")");
            }
            // Recorded even when no corridor could be made, so that entry k of the node's list
            // still belongs to its k-th child. The handle is then empty.
            runtime.spawnedCorrdiors.push_back({d, corridor});
            spawnedCorridors.push_back({d, corridor});
        }
        // The child's side of the link is opened here, when its own node is reached; the parent's
        // side was opened in the loop above. The root has no such exit.
        if (node.localExitIndex >= 0) RemoveExitParts(*room, node.localExitIndex);
        if (swap) SwapMaterials(object, *group);
    }

    // The order is fixed: the rooms' surfaces are built once all rooms and corridors stand,
    // breakables are then placed with the help of that mesh, and light probes are baked last.
    RebuildNavigation();
    if (IBreakablePlacement* breakables = _level.BreakablePlacement()) breakables->PlaceBreakables(_level);
    BakeLightProbes();
}

void LevelBuilder::RebuildNavigation() {
    for (LevelPrefabSticher::NodeRuntime& runtime : _level._nodes)
        if (RoomPrefab* room = runtime.spawnedRoom.Get())
            if (auto* surface = room->gameObject()->GetComponent<engine::NavMeshSurface>())
                surface->BuildNavMesh();
}

void LevelBuilder::BakeLightProbes() {
    for (LightProbeBaker* baker : _level.gameObject()->Scene()->FindObjectsOfType<LightProbeBaker>())
        if (baker->IsActiveAndEnabled() && !baker->IsPendingDestroy()) baker->Bake();
}

void LevelBuilder::SpawnEnemies() {
    LevelTreeGenerator* generator = _level.Generator();
    const LevelGroup* group = _level.GetLevelGroup();
    if (!generator || !group) return;
    const EnemyPopulation::Context context{group->EnemyGroups(), group->WavesMinMax(),
                                           generator->dungeonLevel, _level.transform()};
    const std::vector<RoomTreeNode>& tree = generator->levelTree;
    // Stops at the shorter list, so a tree that has grown since the last spawn does not lead past
    // the spawned rooms.
    for (std::size_t i = 0; i < tree.size() && i < _level._nodes.size(); ++i)
        if (RoomPrefab* room = _level._nodes[i].spawnedRoom.Get())
            _population.PopulateRoom(context, tree[i], *room, _spawnedCharacters);
}

// Puts a character made elsewhere under the level's care: CleanSpawnedObjects then removes it, or
// lets it pass on as an ally. A component that yields no wave enemy is ignored.
void LevelBuilder::AddSpawnedCharacter(engine::Component* enemy) {
    RoomPrefab::WaveMember member(enemy);
    if (member.Get()) _spawnedCharacters.push_back(member);
}

void LevelBuilder::FinishSpawnedLevel() {
    SpawnLevel(true);
    SpawnEnemies();
    if (_level.IsPlaying()) _level.InitializeMinimap();
    // The level stands: the game plays the normal music again.
    if (GameManager* game = GameManager::Instance()) game->OnLevelGenerated();
}

// ---- removing -------------------------------------------------------------------------------

void LevelBuilder::CleanSpawnedCorridors() {
    // Leaves the list itself filled with dead entries; both callers clear it straight afterwards.
    for (SpawnedCorridor& corridor : spawnedCorridors) _level.Remove(corridor.prefab.Get());
}

void LevelBuilder::CleanSpawnedObjects() {
    CleanSpawnedCorridors();
    spawnedCorridors.clear();
    for (LevelPrefabSticher::NodeRuntime& runtime : _level._nodes) {
        if (RoomPrefab* room = runtime.spawnedRoom.Get()) _level.Remove(room->gameObject());
        if (engine::RectTransform* image = runtime.minimapImage.Get()) _level.Remove(image->gameObject());
        for (auto& image : runtime.corridorsMinimapImages)
            if (image) _level.Remove(image->gameObject());
    }
    _level._nodes.clear();
    for (auto& blocker : activeLevelBlockers)
        if (blocker) _level.Remove(blocker->gameObject());
    for (auto& blocker : inactiveLevelBlockers)
        if (blocker) _level.Remove(blocker->gameObject());
    activeLevelBlockers.clear();
    inactiveLevelBlockers.clear();

    // Living allies made from enemies follow the player into the next level.
    const bool keepAllies = GameManager::Instance() != nullptr;
    // The predicate also does the removing. A kept ally stays in the list, so the next cleaning
    // judges it again and removes it if it has died or changed sides by then. An enemy already
    // destroyed just loses its entry.
    std::erase_if(_spawnedCharacters, [&](const RoomPrefab::WaveMember& member) {
        IWaveEnemy* enemy = member.Get();
        if (keepAllies && enemy && enemy->OnPlayerTeam() && !enemy->IsDead()) return false;
        if (enemy) _level.Remove(enemy->WaveObject());
        return true;
    });

    // The node indexes of the room runtime belong to the tree being replaced.
    _level._roomRuntime.ForgetRooms();
    _level._minimap.ForgetCurrentRoom();
}

// ---- the ready-to-play sequence -------------------------------------------------------------

void LevelBuilder::StopActiveBlockers() {
    for (auto& blocker : activeLevelBlockers)
        if (ExitBlocker* b = blocker.Get()) {
            // The blocker rejoins the pool at once although its fade still runs. Handles of
            // destroyed blockers are not carried over.
            b->BlockerStop();
            inactiveLevelBlockers.push_back(blocker);
        }
    activeLevelBlockers.clear();
}

// Produces a level and puts the player into it, or reports that none could be made. Time runs at a
// twentieth of normal speed meanwhile, and both ways out restore the saved scale; a new early
// return has to do the same.
LevelGenerationOutcome LevelBuilder::GenerateReadyToPlayDungeon() {
    _level.FindSceneObjects();  // also when called before the scene's first frame (a restored run)
    oldTimeScale = engine::Time::TimeScale();
    engine::Time::SetTimeScale(0.05f);
    _level._roomRuntime.StopBossRoomFinishProcess();
    StopActiveBlockers();

    LevelGenerationOutcome outcome = LevelGenerationOutcome::NoLevel;
    if (LevelTreeGenerator* generator = _level.Generator()) {
        outcome = generator->LevelGenWithIteration(LevelTreeGenerator::kLevelIterations);
        // Only a complete failure earns the second run; whatever else the generator reports is
        // accepted as it is.
        if (outcome == LevelGenerationOutcome::NoLevel) {
            engine::Log::Warning("Trying once more to generate a level, with a new attempt budget.");
            outcome = generator->LevelGenWithIteration(LevelTreeGenerator::kLevelIterations);
        }
    }
    if (outcome == LevelGenerationOutcome::NoLevel) {
        engine::Log::Error("No dungeon level could be generated for dungeon level " +
                           std::to_string(_level.DungeonLevel()) + ": the scene has no level to play.");
        _level.HideLoadingWindow();
        engine::Time::SetTimeScale(oldTimeScale);
        // Raised last, with the loading window gone and time back at its old scale, so listeners
        // do not run in slowed time.
        _level.OnLevelGenerationFailed.Raise();
        return outcome;
    }

    _level.ResetMinimapRooms();
    for (LevelPrefabSticher::NodeRuntime& runtime : _level._nodes)
        if (RoomPrefab* room = runtime.spawnedRoom.Get()) room->SetEnabled(false);
    // The player and the camera jump while the loading window is still shown.
    PlacePlayer();
    _level.HideLoadingWindow();
    _level.ShowLevelBanner();
    engine::Time::SetTimeScale(oldTimeScale);
    return outcome;
}

void LevelBuilder::PlacePlayer() {
    engine::Transform* player = _level.PlayerTransform();
    RoomPrefab* start = _level.SpawnedRoom(0);
    const std::span<const RoomTreeNode> tree = _level.LevelTree();
    if (!player || !start || tree.empty()) return;
    const glm::vec2 size = tree[0].roomPrefab->size;
    const glm::vec3 centre = start->transform()->Position();
    glm::vec3 target = centre;
    engine::NavMeshHit hit;
    // The search radius is the room's full shorter side, 12 for a room of 20 by 12, measured from
    // its centre.
    if (engine::NavMesh::SamplePosition(centre, std::min(size.x, size.y), &hit))
        target = hit.position;
    else
        engine::Log::Warning("The starting room " + start->gameObject()->Name() +
                             " has no navigation mesh near its centre: the player stands at the centre.");
    // A character moves itself: its body and its next movement step must follow the jump too.
    if (Character* character = player->gameObject()->GetComponent<Character>())
        character->TeleportBody(target);
    player->SetPositionAndRotation(target, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    // A camera following the player starts the level on it instead of gliding across the map.
    for (CameraParent* rig : player->gameObject()->Scene()->FindObjectsOfType<CameraParent>())
        if (rig->target.Get() == player) {
            // Leftover velocity would carry the camera off its new place. Goal() is read only now,
            // after the player has been moved, so that it refers to the new position.
            rig->velocity = glm::vec3(0.0f);
            rig->transform()->SetPosition(rig->Goal());
        }
}

// ---- authoring ------------------------------------------------------------------------------

void LevelBuilder::RespawnLevel() {
    // SpawnLevel only appends to `spawnedCorridors`, so the old corridors and their entries both
    // have to go first. Enemies are not placed again here.
    CleanSpawnedCorridors();
    spawnedCorridors.clear();
    SpawnLevel(false);
    if (_level.IsPlaying()) _level.InitializeMinimap();
    _level.ResetMinimapRooms();
}

// Leaves an empty tree, so the next AddTutorialRoom starts a new chain with a root room.
void LevelBuilder::ClearLevelTree() {
    CleanSpawnedObjects();
    if (LevelTreeGenerator* generator = _level.Generator()) generator->levelTree.clear();
}

// Adds a node to the end of the chain without creating objects; the room appears with the next
// spawn. False means that the tree received no usable room.
bool LevelBuilder::AddTutorialRoom(int index) {
    LevelTreeGenerator* generator = _level.Generator();
    if (!generator) return false;
    const auto& rooms = generator->settings.tutorialRooms;
    // An index out of range and an empty entry both end as null and share the warning below.
    const RoomTemplate* room = index >= 0 && index < static_cast<int>(rooms.size())
                                   ? rooms[static_cast<std::size_t>(index)].Get()
                                   : nullptr;
    if (!room) {
        engine::Log::Warning("There is no tutorial room " + std::to_string(index));
        return false;
    }
    std::vector<RoomTreeNode>& tree = generator->levelTree;
    if (tree.empty()) {
        RoomTreeNode& node = tree.emplace_back();
        node.roomPrefab = room;
        // The first room has no parent, so all its exits are free: a shape with three exits gets
        // 0, 1 and 2.
        for (int i = 0; i < static_cast<int>(room->exits.size()); ++i) node.freeExitsIndexes.push_back(i);
        node.roomRect = LevelTreeGenerator::GetRectFromPosition(*room, node.position, 0);
        node.mainBranch = true;
        return true;
    }
    const int last = static_cast<int>(tree.size()) - 1;
    RoomTreeNode* node = generator->ConnectRoom(*room, last);
    if (!node) {
        engine::Log::Warning("Tutorial room " + room->name +
                             " cannot be joined to the last room of the chain");
        return false;
    }
    node->mainBranch = true;
    // The previous room is read again by index, because adding a node may move the vector's
    // elements and leave an earlier reference dangling. After a room at level 2 the new one gets
    // 3.
    node->globalBranchLevel = tree[static_cast<std::size_t>(last)].globalBranchLevel + 1;
    return true;
}

}  // namespace LevelGeneration

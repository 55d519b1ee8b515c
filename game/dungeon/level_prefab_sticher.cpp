/*
 * Registers the scene's level generator, binds and checks its authored fields, starts the first
 * level and answers questions about rooms and the way between them. Two lists share one node
 * index: the tree generator's levelTree holds the layout, and _nodes holds what stands in the
 * scene, so room queries read both. The tree generator is made on first need, so code reaches the
 * tree through Generator() rather than the member. At start the level is either grown by the
 * builder or chained from the tutorial rooms. Windows and banners leave as events, which keeps the
 * interface out of the building code.
 */
#include "game/dungeon/level_prefab_sticher.h"
#include "game/ui/popup_manager.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/dungeon/exit_blocker.h"

namespace LevelGeneration {

namespace {

// A handle rather than a plain pointer, shared by all instances: Awake sets it and OnDestroy
// clears it.
engine::Handle<LevelPrefabSticher> s_instance;

// World position of exit `exit` of `node`, on the room as built (or from the tree without one).
glm::vec3 ExitPoint(const engine::Transform& level, const RoomTreeNode& node, const RoomPrefab* room, int exit) {
    // The node must have a shape and `exit` must index that shape's exits; neither is checked
    // here, so callers test roomPrefab first.
    const RoomExit& e = node.roomPrefab->exits[static_cast<std::size_t>(exit)];
    // The exit position is local to the room, so the built room's transform already brings in its
    // turn and place.
    if (room) return room->transform()->TransformPoint(e.position);
    // Without a built room the quarter turn has to be applied by hand before the node's offset. A
    // node at (10, 4) with floor height 2 and a turned exit offset of (3, 0, 0) gives the level
    // point (13, 2, 4): the node's y is the level's z.
    const glm::vec3 offset = e.RotatedPosition(node.rotation);
    return level.TransformPoint({node.position.x + offset.x, node.globalHeight + offset.y, node.position.y + offset.z});
}

}  // namespace

// Asks for the Update phase, in which the room runtime is driven.
LevelPrefabSticher::LevelPrefabSticher() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

LevelPrefabSticher::~LevelPrefabSticher() = default;

LevelPrefabSticher* LevelPrefabSticher::Instance() {
    return s_instance.Get();
}

namespace {

// Popup types name a window of the interface's popup manager.
std::string UnknownPopupType(const std::string& name) {
    return "unknown popup type \"" + name + "\" (known: " + PopupManager::KnownTypeNames() + ")";
}

}  // namespace

// The same calls serve reading and writing, so a key added here works in both directions. The
// checks at the end run only when reading; each reports its problem and goes on, so one load can
// list several.
void LevelPrefabSticher::Fields(engine::Binder& b) {
    b("settings", settings);
    b("regenerateOnStart", regenerateOnStart);
    b("roomPrefabs", roomPrefabs);
    b("corridorPrefabs", corridorPrefabs);
    b("swapMaterials", swapMaterials);
    b("levelGroups", levelGroups);
    b("defaultExitBlockerPrefab", defaultExitBlockerPrefab);
    b("playerObject", playerObject);
    b("loadingScreenType", loadingScreenType);
    b("loadingScreenText", loadingScreenText);
    b("enterPopupType", enterPopupType);
    b("enterPopupText", enterPopupText);
    b("enterPopupDuration", enterPopupDuration);
    // Bound element by element so that an unknown popup type is reported at its own element.
    std::size_t bossTypes = bossPopupTypes.size();
    if (b.BeginArray("bossPopupTypes", bossTypes)) {
        // When reading, the binder has just set the count, and the vector must have that size
        // before its elements are bound. When writing, the size is already the vector's own.
        if (b.Reading()) bossPopupTypes.resize(bossTypes);
        for (std::size_t i = 0; i < bossPopupTypes.size(); ++i) {
            b.BeginElement(i);
            b(nullptr, bossPopupTypes[i]);
            if (b.Reading() && !PopupManager::PopupTypeFromName(bossPopupTypes[i]))
                b.Problem(nullptr, UnknownPopupType(bossPopupTypes[i]));
            b.EndElement();
        }
        b.EndArray();
    }
    b("bossPopupTexts", bossPopupTexts);
    b("endRoomPopupTexts", endRoomPopupTexts);
    b("bossPopupTime", bossPopupTime);
    b("bossRoomGenDelay", bossRoomGenDelay);
    b("levelCompleteHeal", levelCompleteHeal);
    b("spawnTravelTimeMinMax", spawnTravelTimeMinMax);
    b("spawnDelay", spawnDelay);
    b("spawnEffectHeight", spawnEffectHeight);
    b("travelSpawnEffect", travelSpawnEffect);
    b("unitSpawnEffect", unitSpawnEffect);
    b("mainSpawnAudio", mainSpawnAudio);
    b("individualSpawnAudio", individualSpawnAudio);
    b("mapArea", mapArea);
    b("roomImagePrefab", roomImagePrefab);
    b("corrdiorImagePrefab", corrdiorImagePrefab);
    b("minimapResolution", minimapResolution);
    b("exploredRoomColor", exploredRoomColor);
    b("knownRoomColor", knownRoomColor);
    b("currentRoomColor", currentRoomColor);
    if (!b.Reading()) return;

    if (settings.Empty()) b.Problem("settings", "the generator needs its level settings");
    if (levelGroups.empty()) b.Problem("levelGroups", "needs at least one level group");
    if (defaultExitBlockerPrefab.Empty()) b.Problem("defaultExitBlockerPrefab", "needs an exit blocker");
    // The comparison is negated so that NaN is reported too; `<= 0` would let it through.
    if (!(minimapResolution > 0.0f)) b.Problem("minimapResolution", "must be > 0");
    if (bossRoomGenDelay < 0.0f) b.Problem("bossRoomGenDelay", "must be >= 0");
    if (!(levelCompleteHeal >= 0.0f && levelCompleteHeal <= 1.0f)) b.Problem("levelCompleteHeal", "must be in 0..1");
    if (spawnTravelTimeMinMax.x < 0.0f || spawnTravelTimeMinMax.y < spawnTravelTimeMinMax.x)
        b.Problem("spawnTravelTimeMinMax", "needs 0 <= x <= y");
    // Exactly one corridor for each of the four exit directions.
    std::array<int, 4> seen{};
    for (const CorridorPrefab& corridor : corridorPrefabs) {
        // Gives each axis its own slot: (1, 0) is 0, (-1, 0) is 1, (0, 1) is 2, and (0, -1) is
        // what remains, 3. The 0.5 thresholds read the sign without comparing floats for equality,
        // and a direction off the axes gives -1 and is not counted.
        const int index = RoomExit::IsAxisDirection(corridor.direction) ? (corridor.direction.x > 0.5f    ? 0
                                                                           : corridor.direction.x < -0.5f ? 1
                                                                           : corridor.direction.y > 0.5f  ? 2
                                                                                                          : 3)
                                                                        : -1;
        if (index < 0)
            b.Problem("corridorPrefabs",
                      "a corridor direction is not one of (1, 0), (-1, 0), (0, 1), (0, -1)");
        else if (++seen[static_cast<std::size_t>(index)] > 1)
            b.Problem("corridorPrefabs", "a direction has more than one corridor");
        if (corridor.prefab.Empty()) b.Problem("corridorPrefabs", "a corridor has no template");
    }
    for (int count : seen)
        if (count == 0) {
            b.Problem("corridorPrefabs", "needs one corridor for each of the four exit directions");
            // One report is enough, however many directions are missing.
            break;
        }
    for (const LevelGroup& group : levelGroups)
        if (!group.dungeonMaterialSwaps.empty() && group.dungeonMaterialSwaps.size() < swapMaterials.size())
            b.Problem("levelGroups",
                      "group \"" + group.name + "\" has fewer material swaps than swapMaterials");
    for (const char* field : {"loadingScreenType", "enterPopupType"}) {
        const std::string& name = std::string_view(field) == "enterPopupType" ? enterPopupType : loadingScreenType;
        if (!PopupManager::PopupTypeFromName(name)) b.Problem(field, UnknownPopupType(name));
    }
}

// ---- lifecycle ------------------------------------------------------------------------------

void LevelPrefabSticher::Awake() {
    // The generator that wakes last replaces an earlier one as the instance.
    s_instance = this;
}

void LevelPrefabSticher::OnDestroy() {
    // Clears the entry only if it is still this generator's, so destroying an older one does not
    // unregister its successor.
    if (s_instance.Get() == this) s_instance.Reset();
}

void LevelPrefabSticher::FindSceneObjects() {
    engine::Scene& scene = *gameObject()->Scene();
    // A player that was set or found before is kept. A failed search leaves the handle empty, so a
    // later call searches again.
    if (!playerTransform && !playerObject.empty())
        if (engine::GameObject* player = scene.Find(playerObject)) playerTransform = player->transform();
    if (!_mapArea && !mapArea.empty())
        if (engine::GameObject* area = scene.Find(mapArea, true))
            _mapArea = area->GetComponent<engine::RectTransform>();
}

void LevelPrefabSticher::Start() {
    // A dungeon scene plays the normal music from its start.
    if (GameManager* game = GameManager::Instance()) game->OnLevelGenerated();
    FindSceneObjects();

    if (regenerateOnStart) {
        // The window is requested before the growing starts, since the next call does its work
        // before it returns.
        ShowLoadingWindow();
        GenerateReadyToPlayDungeon();
        // The ready-to-play sequence shows its own banner; going on would ask for a second one.
        return;
    }
    // A fixed level: the tutorial chain, built once.
    if (LevelTreeGenerator* generator = Generator(); generator && generator->levelTree.empty()) {
        const int count = static_cast<int>(generator->settings.tutorialRooms.size());
        // Each room joins the last one in the chain, so the order of tutorialRooms is the order of
        // the walk. A room that cannot be joined is left out, and the next is tried against the
        // same chain end.
        for (int i = 0; i < count; ++i) AddTutorialRoom(i);
        if (!generator->levelTree.empty()) SpawnLevel(true);
    }
    InitializeMinimap();
    ResetMinimapRooms();
    ShowLevelBanner();
}

// ---- the tree -------------------------------------------------------------------------------

LevelTreeGenerator* LevelPrefabSticher::Generator() {
    // Made once and then kept; as long as the settings are missing, each call tries again and
    // returns null.
    if (!_generator && settings.Get()) {
        _generator = std::make_unique<LevelTreeGenerator>(*settings.Get());
        _generator->SetHost(&_host);
    }
    // Refreshed on every access, so a change through SetPlaying reaches the tree generator the
    // next time anyone asks for it.
    if (_generator) _generator->isPlaying = IsPlaying();
    return _generator.get();
}

// The span looks straight into the generator's tree: do not keep it across a call that grows,
// extends or clears the level.
std::span<const RoomTreeNode> LevelPrefabSticher::LevelTree() {
    LevelTreeGenerator* generator = Generator();
    if (!generator) return {};
    return generator->levelTree;
}

int LevelPrefabSticher::DungeonLevel() {
    LevelTreeGenerator* generator = Generator();
    return generator ? generator->dungeonLevel : 1;
}

void LevelPrefabSticher::SetDungeonLevel(int level) {
    // Without settings there is nowhere to keep the level, so the value is dropped and
    // DungeonLevel() goes on answering 1.
    if (LevelTreeGenerator* generator = Generator()) generator->dungeonLevel = level;
}

bool LevelPrefabSticher::IsPlaying() const {
    // An explicit SetPlaying wins over the scene: -1 means not set, 0 edit mode, 1 playing.
    if (_playingOverride >= 0) return _playingOverride == 1;
    return gameObject() && gameObject()->Scene()->Manager() != nullptr;
}

engine::Event<>& LevelPrefabSticher::OnLevelGenerated() {
    static engine::Event<> none;  // without settings no level is ever generated
    LevelTreeGenerator* generator = Generator();
    return generator ? generator->OnLevelGenerated : none;
}

// The order of the groups matters: if two of them cover level 4, the earlier one is used. The
// pointer leads into levelGroups and must not outlive a change to that list.
const LevelGroup* LevelPrefabSticher::GetLevelGroup() {
    if (levelGroups.empty()) return nullptr;
    const int level = DungeonLevel();
    for (const LevelGroup& group : levelGroups)
        if (group.Covers(level)) return &group;
    return &levelGroups.back();
}

// ---- nodes ----------------------------------------------------------------------------------

LevelPrefabSticher::NodeRuntime* LevelPrefabSticher::Node(int index) {
    // Out-of-range indices, including the -1 used for "no room", give null, so callers can pass
    // them unchecked. The pointer is into _nodes and is lost when that vector is resized.
    if (index < 0 || index >= static_cast<int>(_nodes.size())) return nullptr;
    return &_nodes[static_cast<std::size_t>(index)];
}

const LevelPrefabSticher::NodeRuntime* LevelPrefabSticher::Node(int index) const {
    if (index < 0 || index >= static_cast<int>(_nodes.size())) return nullptr;
    return &_nodes[static_cast<std::size_t>(index)];
}

bool LevelPrefabSticher::Cleared(int node) const {
    const NodeRuntime* n = Node(node);
    // An index without a record counts as not cleared.
    return n && n->cleared;
}

RoomPrefab* LevelPrefabSticher::SpawnedRoom(int node) const {
    const NodeRuntime* n = Node(node);
    return n ? n->spawnedRoom.Get() : nullptr;
}

std::span<const SpawnedCorridor> LevelPrefabSticher::SpawnedCorrdiors(int node) const {
    const NodeRuntime* n = Node(node);
    if (!n) return {};
    return n->spawnedCorrdiors;
}

void LevelPrefabSticher::SetBreakablePlacement(engine::Component* placement) {
    // The interface pointer cannot tell when its component is gone, so a handle to the same
    // component is stored beside it. Both must change together.
    _breakablePlacement = dynamic_cast<IBreakablePlacement*>(placement);
    _breakableOwner = _breakablePlacement ? placement : nullptr;
}

IBreakablePlacement* LevelPrefabSticher::BreakablePlacement() const {
    // The handle is asked first; the raw pointer is handed out only while its owner still exists.
    return _breakableOwner ? _breakablePlacement : nullptr;
}

// ---- helpers --------------------------------------------------------------------------------

void LevelPrefabSticher::Remove(engine::GameObject* object) {
    if (!object) return;
    // Deferred destruction leaves the object in the scene for the rest of the frame, so code
    // running after this call can still meet it.
    if (IsPlaying())
        object->Scene()->Destroy(object);
    else
        object->Scene()->DestroyImmediate(object);
}

void LevelPrefabSticher::ShowPopup(const std::string& type, const std::string& text, bool persistent,
                                   float lifetime) {
    // A disabled type shows nothing, so nothing is asked for (the tutorial's level has no banner).
    if (type == "Disabled" || type == "disabled") return;
    // With no subscribers the request is not even built, and it is not kept for someone who
    // subscribes later.
    if (OnShowPopup.HasSubscribers()) OnShowPopup.Raise(PopupRequest{type, text, persistent, lifetime});
}

void LevelPrefabSticher::ShowLoadingWindow() {
    ShowPopup(loadingScreenType, loadingScreenText, true, 1.0f);
    // Set even if the popup type is disabled or nobody listens, so the matching hide event is
    // still raised.
    loadingWindow = true;
}

void LevelPrefabSticher::HideLoadingWindow() {
    if (!loadingWindow) return;
    // Cleared before the event, so each opening is closed at most once, even if a handler leads
    // back here.
    loadingWindow = false;
    OnHideLoadingWindow.Raise();
}

void LevelPrefabSticher::ShowLevelBanner() {
    const std::string text = enterPopupText + std::to_string(DungeonLevel());
    // Logged before the popup type is looked at, so a disabled banner still leaves its line, such
    // as "Dungeon level 3".
    engine::Log::Info("Level banner: " + text);
    ShowPopup(enterPopupType, text, false, enterPopupDuration);
}

// ---- the level at a glance ------------------------------------------------------------------

int LevelPrefabSticher::RoomCount() {
    return static_cast<int>(LevelTree().size());
}

RoomInfo LevelPrefabSticher::Room(int nodeIndex) {
    RoomInfo info;
    const std::span<const RoomTreeNode> tree = LevelTree();
    if (nodeIndex < 0 || nodeIndex >= static_cast<int>(tree.size())) return info;
    const RoomTreeNode& node = tree[static_cast<std::size_t>(nodeIndex)];
    info.node = nodeIndex;
    // A node without a shape is reported as a normal room.
    info.type = node.roomPrefab ? node.roomPrefab->roomType : RoomType::normal;
    info.cleared = Cleared(nodeIndex);
    info.state = State(nodeIndex);
    info.mainBranch = node.mainBranch;
    info.parentNode = node.parentNode;
    info.rect = node.roomRect;
    info.room = SpawnedRoom(nodeIndex);
    if (info.room) {
        // A built room reports where it really stands, which may differ from the tree if it was
        // moved.
        info.centre = info.room->transform()->Position();
        info.enemiesLeft = info.room->EnemiesLeft();
        info.currentWave = info.room->CurrentWave();
        info.waveCount = info.room->WaveCount();
    } else {
        // Not built: the place comes from the tree, so position (12, 8) at height 3 becomes the
        // local point (12, 3, 8).
        info.centre = transform()->TransformPoint({node.position.x, node.globalHeight, node.position.y});
    }
    return info;
}

int LevelPrefabSticher::NodeOf(const RoomPrefab* room) const {
    // Needed before the search: a node with no built room yields null from its handle and would
    // otherwise match a null `room`.
    if (!room) return -1;
    for (std::size_t i = 0; i < _nodes.size(); ++i)
        if (_nodes[i].spawnedRoom.Get() == room) return static_cast<int>(i);
    return -1;
}

int LevelPrefabSticher::FinalRoom() {
    const std::span<const RoomTreeNode> tree = LevelTree();
    int anywhere = -1;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const RoomTreeNode& node = tree[i];
        if (!node.roomPrefab) continue;
        const RoomType type = node.roomPrefab->roomType;
        if (type != RoomType::boss && type != RoomType::endroom) continue;
        // A main-branch match ends the search, even after a side-branch one. With a boss room at
        // side node 4 and an end room at main node 7, the answer is 7.
        if (node.mainBranch) return static_cast<int>(i);
        if (anywhere < 0) anywhere = static_cast<int>(i);
    }
    return anywhere;
}

// Finds the rooms on the way by climbing parent links from both ends until they meet, then turns
// that list into points. Built and unbuilt rooms can be mixed, as each point falls back to the
// tree on its own.
int LevelPrefabSticher::Route(int from, int to, std::vector<glm::vec3>& points) {
    points.clear();
    const std::span<const RoomTreeNode> tree = LevelTree();
    const int count = static_cast<int>(tree.size());
    if (from < 0 || from >= count || to < 0 || to >= count) return 0;
    auto parentOf = [&](int n) { return tree[static_cast<std::size_t>(n)].parentNode; };
    auto depthOf = [&](int n) {
        int depth = 0;
        // The depth limit ends this count even if the parent links form a loop.
        for (int p = parentOf(n); p >= 0 && depth <= count; p = parentOf(p)) ++depth;
        return depth;
    };
    // The path through the tree: up from `from` to the common ancestor, then down to `to`.
    std::vector<int> up{from};
    std::vector<int> down{to};
    int a = from;
    int b = to;
    int da = depthOf(a);
    int db = depthOf(b);
    // The deeper end climbs first, because the loop below moves both ends together and they can
    // only meet when they start at equal depth.
    while (da > db) { a = parentOf(a); up.push_back(a); --da; }
    while (db > da) { b = parentOf(b); down.push_back(b); --db; }
    while (a != b) {
        a = parentOf(a);
        b = parentOf(b);
        // Must come before the next climb, which would index the tree with -1. No point has been
        // added yet, so the result is empty.
        if (a < 0 || b < 0) return 0;  // not one tree
        up.push_back(a);
        down.push_back(b);
    }
    down.pop_back();  // the common ancestor is already the last of `up`
    // `down` was collected from the target upward, so it is appended in reverse. With 5 under 4
    // under 2, and 6 under 2, `up` is 5, 4, 2 and `down` is 6 after the pop, giving 5, 4, 2, 6. If
    // both ends are the same room, only that room remains.
    up.insert(up.end(), down.rbegin(), down.rend());

    const engine::Transform& level = *transform();
    // The first centre stands alone and each further room adds three points, so a path of 4 rooms
    // gives 10.
    points.push_back(Room(up.front()).centre);
    for (std::size_t i = 1; i < up.size(); ++i) {
        const int here = up[i - 1];
        const int next = up[i];
        const RoomTreeNode& h = tree[static_cast<std::size_t>(here)];
        const RoomTreeNode& n = tree[static_cast<std::size_t>(next)];
        // Exits are read from the shape, so a room without one ends the route here, with the
        // points gathered so far.
        if (!h.roomPrefab || !n.roomPrefab) return static_cast<int>(points.size());
        if (n.parentNode == here) {  // going down: our exit toward the child, the child's toward us
            // The link between two rooms is stored on the child: parentExitIndex counts in the
            // parent's exits, localExitIndex in the child's own. Here `n` is the child, so both
            // indices come from it.
            points.push_back(ExitPoint(level, h, SpawnedRoom(here), n.parentExitIndex));
            points.push_back(ExitPoint(level, n, SpawnedRoom(next), n.localExitIndex));
        } else {  // going up
            // Now `h` is the child, so both indices come from `h`, although the second one picks
            // an exit of `n`.
            points.push_back(ExitPoint(level, h, SpawnedRoom(here), h.localExitIndex));
            points.push_back(ExitPoint(level, n, SpawnedRoom(next), h.parentExitIndex));
        }
        points.push_back(Room(next).centre);
    }
    return static_cast<int>(points.size());
}

}  // namespace LevelGeneration

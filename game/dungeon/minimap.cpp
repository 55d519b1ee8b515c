/*
 * Draws a level's rooms and corridors as UI images and reveals them as the current room changes.
 * Initialize reads the generator's tree together with the level's per-node runtime records, so the
 * rooms and corridors must already be spawned, and it stores handles to the new images in those
 * records. RecalcRoomStates then turns a change of current node into SetState calls, which record
 * each state and show, hide or tint the images. Tree and records share one index: entry i of both
 * describes the same room.
 */
#include "game/dungeon/minimap.h"

#include <string>

#include "engine/assets/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/dungeon/level_prefab_sticher.h"

namespace LevelGeneration {

namespace {

// Null is accepted because SetState passes corridor handles that may hold no image.
void Show(engine::RectTransform* image, bool shown) {
    if (image) image->gameObject()->SetActive(shown);
}

void Colour(engine::RectTransform* image, const glm::vec4& color) {
    if (!image) return;
    if (auto* graphic = image->gameObject()->GetComponent<engine::Image>()) graphic->SetColor(color);
}

}  // namespace

void Minimap::Initialize() {
    LevelTreeGenerator* generator = _level.Generator();
    if (!generator) return;
    engine::RectTransform* area = _level.MapArea();
    engine::Scene& scene = *_level.gameObject()->Scene();
    if (area) {
        // Gone at once, although their destruction waits for the end of the frame.
        const std::vector<engine::Transform*> children = area->transform()->Children();
        // Walks a copy of the child list, so changes to the area's children during the loop cannot
        // disturb it.
        for (engine::Transform* child : children) {
            _level.Remove(child->gameObject());
            if (_level.IsPlaying()) child->gameObject()->SetActive(false);
        }
        // World units times minimapResolution give map units: dimensions of 100 by 80 at
        // resolution 2 make a 200 by 160 area.
        const glm::vec2 size = generator->settings.maxDimensions * _level.minimapResolution;
        area->SetSizeWithCurrentAnchors(engine::RectAxis::Horizontal, size.x);
        area->SetSizeWithCurrentAnchors(engine::RectAxis::Vertical, size.y);
    }
    const glm::vec3 corridorSizes = generator->settings.corridorSizes;
    const std::vector<RoomTreeNode>& tree = generator->levelTree;
    for (std::size_t i = 0; i < tree.size() && i < _level._nodes.size(); ++i) {
        const RoomTreeNode& node = tree[i];
        LevelPrefabSticher::NodeRuntime& runtime = _level._nodes[i];
        RoomPrefab* room = runtime.spawnedRoom.Get();
        if (room) engine::Log::Info(room->gameObject()->Name());
        // Old handles are dropped before the early continue, so a node that gets no image holds
        // none from the previous level.
        runtime.minimapImage.Reset();
        runtime.corridorsMinimapImages.clear();
        if (!area || !_level.roomImagePrefab.Get()) continue;

        engine::GameObject* image =
            engine::Instantiate(scene, *_level.roomImagePrefab.Get(), area->transform());
        // Images start visible whatever the node's state; ResetRooms is what hides them.
        image->SetActive(true);
        auto* rect = image->GetComponent<engine::RectTransform>();
        runtime.minimapImage = rect;
        if (image->transform()->ChildCount() > 0) {
            engine::GameObject* icon = image->transform()->GetChild(0)->gameObject();
            if (room && !room->Icon().empty()) {
                if (auto* iconImage = icon->GetComponent<engine::Image>()) iconImage->SetSprite(room->Icon());
                // glm::quat takes w first, so this is the identity rotation.
                icon->transform()->SetRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            } else {
                icon->SetActive(false);
            }
        }
        if (rect) {
            rect->SetSizeDelta(glm::vec2(node.roomRect.width, node.roomRect.height) *
                               _level.minimapResolution);
            rect->SetAnchoredPosition(node.position * _level.minimapResolution);
        }

        if (!_level.corrdiorImagePrefab.Get()) continue;
        // Corridor k leads to child k, so both lists are walked with one index.
        for (std::size_t k = 0; k < runtime.spawnedCorrdiors.size() && k < node.childNodes.size(); ++k) {
            engine::GameObject* corridorImage =
                engine::Instantiate(scene, *_level.corrdiorImagePrefab.Get(), area->transform());
            auto* corridorRect = corridorImage->GetComponent<engine::RectTransform>();
            // Stored even when null, which keeps image k matched to corridor k.
            runtime.corridorsMinimapImages.emplace_back(corridorRect);
            corridorImage->SetActive(true);
            if (!corridorRect) continue;
            const RoomTreeNode& child = tree[static_cast<std::size_t>(node.childNodes[k])];
            // The parent's exit direction, turned by the room's rotation, tells which axis the
            // corridor runs along.
            const glm::vec2 d =
                node.roomPrefab->exits[static_cast<std::size_t>(child.parentExitIndex)].RotatedDirection(
                    node.rotation);
            // corridorSizes.z is the thickness; x and y are the lengths along the two axes. With
            // sizes (10, 8, 3) and resolution 2, direction (1, 0) gives 20 by 6 and (0, 1) gives 6
            // by 16. The tests against zero are exact, so they rely on the unused component being
            // exactly 0.
            const float width = (d.x == 0.0f ? corridorSizes.z : corridorSizes.x) * _level.minimapResolution;
            const float height = (d.y == 0.0f ? corridorSizes.z : corridorSizes.y) * _level.minimapResolution;
            corridorRect->SetSizeDelta({width, height});
            if (engine::GameObject* corridor = runtime.spawnedCorrdiors[k].prefab.Get()) {
                const glm::vec3 at = corridor->transform()->LocalPosition();
                // The map is a top view: world x and z become map x and y, and height is dropped.
                corridorRect->SetAnchoredPosition(glm::vec2(at.x, at.z) * _level.minimapResolution);
            }
        }
    }
}

void Minimap::ResetRooms() {
    for (int i = 0; i < static_cast<int>(_level._nodes.size()); ++i) SetState(i, RoomState::unknown);
}

RoomState Minimap::State(int node) const {
    const LevelPrefabSticher::NodeRuntime* n = _level.Node(node);
    return n ? n->state : RoomState::unknown;
}

// The state is recorded even when the node has no image, so State stays correct without a drawn
// map.
void Minimap::SetState(int node, RoomState state) {
    LevelPrefabSticher::NodeRuntime* n = _level.Node(node);
    if (!n) return;
    const RoomState old = n->state;
    n->state = state;
    engine::RectTransform* image = n->minimapImage.Get();
    if (!image) return;
    auto showCorridors = [n](bool shown) {
        for (auto& corridor : n->corridorsMinimapImages) Show(corridor.Get(), shown);
    };
    switch (state) {
        case RoomState::unknown:
            Show(image, false);
            showCorridors(false);
            break;
        case RoomState::explored:
            Show(image, true);
            Colour(image, _level.exploredRoomColor);
            // A room that was current already has its corridors showing, so they are only switched
            // on when coming from another state.
            if (old != RoomState::current) showCorridors(true);
            break;
        // Corridors are left as they were: a room coming from unknown keeps them hidden, so its
        // onward connections are not given away.
        case RoomState::known:
            Show(image, true);
            Colour(image, _level.knownRoomColor);
            break;
        case RoomState::current:
            Show(image, true);
            Colour(image, _level.currentRoomColor);
            showCorridors(true);
            break;
    }
}

// Makes `node` the current room; a negative value means no room is current. The map panel is
// hidden while the current room is not cleared. From an all-unknown map where room 0 has children
// 1 and 2, entering 0 makes it current and 1 and 2 known; entering 1 then makes 0 explored and
// leaves 2 known.
void Minimap::RecalcRoomStates(int node) {
    if (engine::RectTransform* area = _level.MapArea())
        if (engine::Transform* panel = area->transform()->Parent())
            panel->gameObject()->SetActive(node < 0 || _level.Cleared(node));
    // Calling again for the same node, for instance once it is cleared, must not demote it to
    // explored.
    if (node != previousCurrentNode) {
        if (previousCurrentNode >= 0) SetState(previousCurrentNode, RoomState::explored);
        previousCurrentNode = node;
    }
    const LevelTreeGenerator* generator = _level._generator.get();
    if (node < 0 || !generator || node >= static_cast<int>(generator->levelTree.size())) return;
    const RoomTreeNode& n = generator->levelTree[static_cast<std::size_t>(node)];
    // Only unknown neighbours are raised to known, so an explored room never falls back.
    if (n.parentNode >= 0 && State(n.parentNode) == RoomState::unknown)
        SetState(n.parentNode, RoomState::known);
    SetState(node, RoomState::current);
    for (int child : n.childNodes)
        if (State(child) == RoomState::unknown) SetState(child, RoomState::known);
}

engine::RectTransform* Minimap::RoomImage(int node) const {
    const LevelPrefabSticher::NodeRuntime* n = _level.Node(node);
    return n ? n->minimapImage.Get() : nullptr;
}

// The span views the node's own list, which Initialize clears and refills, so it must not be kept
// across that call.
std::span<const engine::Handle<engine::RectTransform>> Minimap::CorridorImages(int node) const {
    const LevelPrefabSticher::NodeRuntime* n = _level.Node(node);
    if (!n) return {};
    return n->corridorsMinimapImages;
}

}  // namespace LevelGeneration

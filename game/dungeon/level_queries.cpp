// LevelPrefabSticher: the read-only view of the current level — its rooms, the room that
// completes it and the way from one room to another.
#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/dungeon/level_prefab_sticher.h"

namespace LevelGeneration {

namespace {

// World position of exit `exit` of `node`, on the room as built (or from the tree without one).
glm::vec3 ExitPoint(const engine::Transform& level, const RoomTreeNode& node, const RoomPrefab* room, int exit) {
    const RoomExit& e = node.roomPrefab->exits[static_cast<std::size_t>(exit)];
    if (room) return room->transform()->TransformPoint(e.position);
    // node.position is a flat point whose y is the level's z, so the offset's z is added to it,
    // while the offset's y is added to globalHeight.
    const glm::vec3 offset = e.RotatedPosition(node.rotation);
    return level.TransformPoint({node.position.x + offset.x, node.globalHeight + offset.y, node.position.y + offset.z});
}

}  // namespace

int LevelPrefabSticher::RoomCount() {
    return static_cast<int>(LevelTree().size());
}

// An index outside the tree gives a default RoomInfo. Wave and enemy fields are read only from a
// spawned room; without one they keep their defaults and the centre comes from the tree.
RoomInfo LevelPrefabSticher::Room(int nodeIndex) {
    RoomInfo info;
    const std::span<const RoomTreeNode> tree = LevelTree();
    if (nodeIndex < 0 || nodeIndex >= static_cast<int>(tree.size())) return info;
    const RoomTreeNode& node = tree[static_cast<std::size_t>(nodeIndex)];
    info.node = nodeIndex;
    info.type = node.roomPrefab ? node.roomPrefab->roomType : RoomType::normal;
    info.cleared = Cleared(nodeIndex);
    info.state = State(nodeIndex);
    info.mainBranch = node.mainBranch;
    info.parentNode = node.parentNode;
    info.rect = node.roomRect;
    info.room = SpawnedRoom(nodeIndex);
    if (info.room) {
        info.centre = info.room->transform()->Position();
        info.enemiesLeft = info.room->EnemiesLeft();
        info.currentWave = info.room->CurrentWave();
        info.waveCount = info.room->WaveCount();
    } else {
        info.centre = transform()->TransformPoint({node.position.x, node.globalHeight, node.position.y});
    }
    return info;
}

int LevelPrefabSticher::NodeOf(const RoomPrefab* room) const {
    // Without this test a null room would match the first node whose spawnedRoom.Get() is null.
    if (!room) return -1;
    for (std::size_t i = 0; i < _nodes.size(); ++i)
        if (_nodes[i].spawnedRoom.Get() == room) return static_cast<int>(i);
    return -1;
}

// The first boss or end room on the main branch wins; failing that, the first one off it, or -1
// when the tree has neither.
int LevelPrefabSticher::FinalRoom() {
    const std::span<const RoomTreeNode> tree = LevelTree();
    int anywhere = -1;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const RoomTreeNode& node = tree[i];
        if (!node.roomPrefab) continue;
        const RoomType type = node.roomPrefab->roomType;
        if (type != RoomType::boss && type != RoomType::endroom) continue;
        if (node.mainBranch) return static_cast<int>(i);
        if (anywhere < 0) anywhere = static_cast<int>(i);
    }
    return anywhere;
}

// Fills `points` with the starting centre, then three points per step: the exit left, the exit
// entered and the next centre. Three steps give 1 + 3 * 3 = 10 points; from == to gives one
// centre. A bad index or two unconnected nodes give 0 and an empty list.
int LevelPrefabSticher::Route(int from, int to, std::vector<glm::vec3>& points) {
    points.clear();
    const std::span<const RoomTreeNode> tree = LevelTree();
    const int count = static_cast<int>(tree.size());
    if (from < 0 || from >= count || to < 0 || to >= count) return 0;
    auto parentOf = [&](int n) { return tree[static_cast<std::size_t>(n)].parentNode; };
    auto depthOf = [&](int n) {
        int depth = 0;
        // A negative parent marks a root and ends the walk; the bound on depth ends it if parent
        // links form a loop.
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
    // Once both ends are equally deep, the loop below can climb in step and stop at the nearest
    // common ancestor.
    while (da > db) { a = parentOf(a); up.push_back(a); --da; }
    while (db > da) { b = parentOf(b); down.push_back(b); --db; }
    while (a != b) {
        a = parentOf(a);
        b = parentOf(b);
        if (a < 0 || b < 0) return 0;  // not one tree
        up.push_back(a);
        down.push_back(b);
    }
    down.pop_back();  // the common ancestor is already the last of `up`
    // Example: going from 3 (parent 1) to 5 (parent 4, whose parent is 1), `up` is 3, 1 and `down`
    // is 5, 4, so the path becomes 3, 1, 4, 5.
    up.insert(up.end(), down.rbegin(), down.rend());

    const engine::Transform& level = *transform();
    points.push_back(Room(up.front()).centre);
    for (std::size_t i = 1; i < up.size(); ++i) {
        const int here = up[i - 1];
        const int next = up[i];
        const RoomTreeNode& h = tree[static_cast<std::size_t>(here)];
        const RoomTreeNode& n = tree[static_cast<std::size_t>(next)];
        // A node without a template cuts the route short; the points gathered so far are kept.
        if (!h.roomPrefab || !n.roomPrefab) return static_cast<int>(points.size());
        if (n.parentNode == here) {  // going down: our exit toward the child, the child's toward us
            // Both indices of a joint are stored on the child: parentExitIndex counts in the
            // parent's exits, localExitIndex in the child's own. Going up, the child is `h`, so
            // both are read from it.
            points.push_back(ExitPoint(level, h, SpawnedRoom(here), n.parentExitIndex));
            points.push_back(ExitPoint(level, n, SpawnedRoom(next), n.localExitIndex));
        } else {  // going up
            points.push_back(ExitPoint(level, h, SpawnedRoom(here), h.localExitIndex));
            points.push_back(ExitPoint(level, n, SpawnedRoom(next), h.parentExitIndex));
        }
        points.push_back(Room(next).centre);
    }
    return static_cast<int>(points.size());
}

}  // namespace LevelGeneration

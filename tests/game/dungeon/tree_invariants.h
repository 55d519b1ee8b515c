/*
 * Checks a finished level tree against the generator's own settings and returns text for the first
 * rule it finds broken. The checks run from structure to geometry to content: starting room, main
 * chain, secondary chains, then each room's footprint, exits and link to its parent, then
 * overlaps, corridors, spread and special rooms. The order matters, because the main length found
 * early bounds the secondary checks, and parent indices are verified before they are used to look
 * up rooms. The tree is only read, so a test can call this after any generation.
 */
#pragma once
// The layout rules every accepted level tree keeps, checked from the outside: a description of the
// first rule broken, or an empty string.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "game/dungeon/dungeon_utils.h"
#include "game/dungeon/level_tree_generator.h"

namespace DungeonTest {

using namespace LevelGeneration;

// The tolerance is absolute and inclusive, for positions and sizes that went through float
// arithmetic. A NaN fails the comparison, so it is reported as a mismatch.
inline bool Near(float a, float b) { return std::fabs(a - b) <= 1e-3f; }

// Compares template addresses, not contents: an equal copy of a listed template does not count.
inline bool Lists(const std::vector<engine::AssetRef<RoomTemplate>>& list, const RoomTemplate* room) {
    for (const auto& ref : list)
        if (ref.Get() == room) return true;
    return false;
}

// `checkSpread`: false for a fallback tree, which is allowed to exceed maxDimensions.
inline std::string TreeViolation(const LevelTreeGenerator& g, bool checkSpread = true) {
    const auto& tree = g.levelTree;
    const LevelGeneratorSettings& s = g.settings;
    std::ostringstream out;
    // Writes the parts one after another into the shared stream and returns the whole text. Each
    // call has to be returned at once, since a second call would append to the first message.
    auto fail = [&out](auto&&... parts) {
        (out << ... << parts);
        return out.str();
    };
    // Signed, to compare directly with the node indices, where -1 means none.
    const int n = static_cast<int>(tree.size());
    // Has to come first, as the starting room is read from index 0 next.
    if (n == 0) return "empty tree";

    // The starting room.
    const RoomTreeNode& start = tree[0];
    if (start.parentNode != -1 || start.localExitIndex != -1 || start.parentExitIndex != -1 || !start.mainBranch ||
        start.position != glm::vec2(0) || start.globalHeight != 0.0f || start.localBranchLevel != 0 ||
        start.globalBranchLevel != 0 || start.specialRoom != -1)
        return "the starting room is not a root at the origin";
    if (!Lists(s.startingRooms, start.roomPrefab)) return "the starting room's template is not a starting room";

    // The main branch: nodes 1..L in a chain, then only secondary rooms.
    int mainLength = 0;
    while (1 + mainLength < n && tree[static_cast<std::size_t>(1 + mainLength)].mainBranch) ++mainLength;
    // The upper limit is exclusive: with limits (4, 6) the branch may have 4 or 5 rooms.
    if (mainLength < s.mainBranchLengthMinMax.x || mainLength >= s.mainBranchLengthMinMax.y)
        return fail("main branch of ", mainLength, " rooms");
    // Main room k sits at index 1 + k and its parent at index k. In a branch of 5, index 5 must
    // have parent 4, both levels 4 and the end flag, and no earlier main room may have that flag.
    for (int k = 0; k < mainLength; ++k) {
        const RoomTreeNode& node = tree[static_cast<std::size_t>(1 + k)];
        if (node.parentNode != k || node.localBranchLevel != k || node.globalBranchLevel != k ||
            node.finalNodeInBranch != (k == mainLength - 1))
            return fail("main room ", 1 + k, " has wrong links or branch levels");
    }

    // Secondary branches: each starts from a main room that is neither the start, the first nor
    // the last main room, and continues as a chain.
    int branches = 0;
    for (int i = 1 + mainLength; i < n; ++i) {
        const RoomTreeNode& node = tree[static_cast<std::size_t>(i)];
        if (node.mainBranch) return fail("main room ", i, " after the secondary branches began");
        // A room ends its branch if the tree stops there or the next room restarts at level 0.
        // Local levels 0, 1, 0 are two branches, whose end flags must read false, true, true.
        const bool last = i + 1 == n || tree[static_cast<std::size_t>(i + 1)].localBranchLevel == 0;
        if (node.finalNodeInBranch != last) return fail("room ", i, " has a wrong branch end flag");
        if (node.localBranchLevel == 0) {
            ++branches;
            const int p = node.parentNode;
            // Main rooms occupy indices 1 to `mainLength`, so this allows parents 2 to
            // `mainLength` - 1. With 5 main rooms these are 2, 3 and 4.
            if (p < 2 || p >= mainLength) return fail("secondary branch at ", i, " starts from room ", p);
            // A secondary branch takes over the global level of the main room it leaves, and its
            // later rooms keep that value while the local level goes on rising.
            if (node.globalBranchLevel != tree[static_cast<std::size_t>(p)].globalBranchLevel)
                return fail("room ", i, " has the wrong global branch level");
        } else {
            const RoomTreeNode& previous = tree[static_cast<std::size_t>(i - 1)];
            if (node.parentNode != i - 1 || previous.localBranchLevel != node.localBranchLevel - 1 ||
                node.globalBranchLevel != previous.globalBranchLevel)
                return fail("secondary room ", i, " is not chained to the room before it");
        }
    }
    // The limit is exclusive here too, so 3 allows up to two branches. The `max` makes a setting
    // of 0 behave like 1: no branches, rather than a failure for every tree.
    if (branches >= std::max(1, s.secondaryBranchesCountMinMax.y)) return fail(branches, " secondary branches");

    for (int i = 0; i < n; ++i) {
        const RoomTreeNode& node = tree[static_cast<std::size_t>(i)];
        const RoomTemplate& room = *node.roomPrefab;
        if (!room.AllowsRotation(node.rotation) || node.rotation < 0 || node.rotation > 3)
            return fail("room ", i, " has a rotation its template does not allow");
        const glm::vec2 size = room.RotatedSize(node.rotation);
        // A node's position is the centre of its footprint, while the rectangle starts at its
        // lowest corner. A 10 by 6 room at (20, 0) must have its corner at (15, -3).
        const Rect rect{node.position.x - size.x / 2, node.position.y - size.y / 2, size.x, size.y};
        if (!Near(rect.x, node.roomRect.x) || !Near(rect.y, node.roomRect.y) || rect.width != node.roomRect.width ||
            rect.height != node.roomRect.height)
            return fail("room ", i, " has a rectangle that is not its footprint");

        // Every exit is either free, the one toward the parent, or used by exactly one child.
        std::vector<int> uses(room.exits.size(), 0);
        if (!std::is_sorted(node.freeExitsIndexes.begin(), node.freeExitsIndexes.end()))
            return fail("room ", i, " has free exits out of order");
        // The tally adds the free exits, the exit to the parent and those used by children, and
        // each must end at exactly 1. A 0 is an exit that was lost, a 2 one that was used and
        // still listed as free, or used twice.
        for (int e : node.freeExitsIndexes) ++uses[static_cast<std::size_t>(e)];
        if (node.localExitIndex >= 0) ++uses[static_cast<std::size_t>(node.localExitIndex)];
        int previousChild = i;
        // Starting from `i` and demanding growth means that children come after their parent, in
        // order and without duplicates. The range test stands before the lookup, so a bad index is
        // reported instead of read.
        for (int c : node.childNodes) {
            if (c <= previousChild || c >= n || tree[static_cast<std::size_t>(c)].parentNode != i)
                return fail("room ", i, " lists child ", c, " wrongly");
            previousChild = c;
            ++uses[static_cast<std::size_t>(tree[static_cast<std::size_t>(c)].parentExitIndex)];
        }
        for (int u : uses)
            if (u != 1) return fail("room ", i, " has an exit used ", u, " times");

        // The starting room has no parent, so the link checks below do not apply to it.
        if (node.parentNode < 0) continue;
        const RoomTreeNode& parent = tree[static_cast<std::size_t>(node.parentNode)];
        // The other half of the link: the loop above proves that listed children name this room as
        // parent, this that no child is left out of the list.
        if (std::find(parent.childNodes.begin(), parent.childNodes.end(), i) == parent.childNodes.end())
            return fail("room ", i, " is missing from its parent's children");
        if (parent.roomPrefab == node.roomPrefab) return fail("room ", i, " has its parent's template");
        const RoomExit& pe = parent.roomPrefab->exits[static_cast<std::size_t>(node.parentExitIndex)];
        const RoomExit& ce = room.exits[static_cast<std::size_t>(node.localExitIndex)];
        const glm::vec2 d = pe.RotatedDirection(parent.rotation);
        if (ce.RotatedDirection(node.rotation) != -d) return fail("room ", i, " does not face its parent's exit");
        const glm::vec2 p1 = parent.position + Utils::Vect3To2Flat(pe.RotatedPosition(parent.rotation));
        const glm::vec2 p2 = node.position + Utils::Vect3To2Flat(ce.RotatedPosition(node.rotation));
        // The corridor length depends on the axis the exit faces, and `d` gives it its sign. With
        // corridor sizes (4, 6) and an exit facing (-1, 0), the gap is (-4, 0). The zero matters
        // as well: the two exits must line up sideways.
        const glm::vec2 gap = d * (d.x != 0 ? s.corridorSizes.x : s.corridorSizes.y);
        if (!Near(p2.x - p1.x, gap.x) || !Near(p2.y - p1.y, gap.y))
            return fail("room ", i, " is not one corridor length from its parent's exit");
        // Rooms are raised or lowered so that their openings meet. A parent at height 0 with its
        // exit at 2, joined to a child's exit at 0.5, needs the child at 1.5.
        if (!Near(node.globalHeight + ce.RotatedPosition(node.rotation).y,
                  parent.globalHeight + pe.RotatedPosition(parent.rotation).y))
            return fail("room ", i, "'s opening is not at its parent's opening height");
    }

    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (tree[static_cast<std::size_t>(i)].roomRect.Overlaps(tree[static_cast<std::size_t>(j)].roomRect))
                return fail("rooms ", i, " and ", j, " overlap");

    // One corridor per child, a thin strip across the gap between the two exits, crossing nothing.
    std::vector<CorridorRect> corridors;
    LevelTreeGenerator::GetCorridorRects(tree, corridors);
    // Every room but the first hangs from one parent, hence one corridor fewer than rooms.
    if (static_cast<int>(corridors.size()) != n - 1) return "not one corridor per joined room";
    for (const CorridorRect& c : corridors) {
        // The strip can run along either axis, so its longer side is taken as the length.
        const float along = std::max(c.rect.width, c.rect.height);
        const float across = std::min(c.rect.width, c.rect.height);
        const RoomTreeNode& child = tree[static_cast<std::size_t>(c.child)];
        // The child's exit faces opposite to the parent's but lies on the same axis, which is
        // enough to choose the length.
        const glm::vec2 d = child.roomPrefab->exits[static_cast<std::size_t>(child.localExitIndex)]
                                .RotatedDirection(child.rotation);
        const float length = d.x != 0 ? s.corridorSizes.x : s.corridorSizes.y;
        if (child.parentNode != c.parent || !Near(along, 0.9f * length) || !Near(across, 0.0f))
            return fail("corridor ", c.parent, "-", c.child, " is not the strip between its exits");
    }
    if (LevelTreeGenerator::CorridorsCross(tree, corridors)) return "a corridor crosses a room or a corridor";
    // Tests the rectangles directly, next to the generator's own answer above. The two rooms a
    // corridor joins are included, so a strip may not reach into them either.
    for (const CorridorRect& c : corridors) {
        for (int i = 0; i < n; ++i)
            if (c.rect.Overlaps(tree[static_cast<std::size_t>(i)].roomRect))
                return fail("corridor ", c.parent, "-", c.child, " crosses room ", i);
    }

    if (checkSpread) {
        // Reversed extremes, so the first room replaces both. The spread is measured between room
        // centres, not outer walls, and a spread equal to the limit passes.
        glm::vec2 lo(1e30f), hi(-1e30f);
        for (const RoomTreeNode& node : tree) {
            lo = glm::min(lo, node.position);
            hi = glm::max(hi, node.position);
        }
        if (hi.x - lo.x > s.maxDimensions.x || hi.y - lo.y > s.maxDimensions.y) return "spread beyond maxDimensions";
    }

    // Special rooms: counts, and where each may stand.
    using P = SpecialRoomBranchPlacement;
    for (int k = 0; k < static_cast<int>(s.specialRooms.size()); ++k) {
        const SpecialRoom& kind = s.specialRooms[static_cast<std::size_t>(k)];
        // The zero test guards the modulo. A period of -1 divides every level and so counts as on
        // period, which is why the ordinary branch end below also asks for a period above 0.
        const bool onPeriod = kind.everyNthLevel != 0 && g.dungeonLevel % kind.everyNthLevel == 0;
        // With period 3 on level 6, ordinary branch ends are excluded and the every-Nth kind is
        // allowed. On level 4 it is the other way round.
        const bool excluded = (kind.placement == P::branch_end_normal && kind.everyNthLevel > 0 && onPeriod) ||
                              (kind.placement == P::branch_end_everyNthLevel && !onPeriod);
        int placed = 0;
        for (int i = 0; i < n; ++i) {
            const RoomTreeNode& node = tree[static_cast<std::size_t>(i)];
            if (node.specialRoom != k) continue;
            ++placed;
            const int d = kind.minDistanceFromStart;
            // The minimum distance holds back main rooms only; a secondary room passes at any
            // level.
            const bool mainOk = !node.mainBranch || node.localBranchLevel >= d;
            bool ok = false;
            switch (kind.placement) {
                case P::both: ok = mainOk; break;
                case P::main: ok = node.mainBranch && mainOk; break;
                case P::secondary: ok = !node.mainBranch; break;
                // Both branch-end kinds share one rule for where they stand, as the period was
                // already settled by `excluded`.
                case P::branch_end_normal:
                case P::branch_end_everyNthLevel: ok = node.finalNodeInBranch && mainOk; break;
            }
            if (!ok) return fail("special room \"", kind.name, "\" at room ", i, " stands where it may not");
            if (node.specialRoomPrefab < 0 || kind.roomPrefabs[static_cast<std::size_t>(node.specialRoomPrefab)].Get() !=
                                                  node.roomPrefab)
                return fail("room ", i, " is not the special template it was drawn as");
        }
        // An excluded kind must be absent even if its minimum count is above 0. Otherwise both
        // limits are inclusive, unlike those for branch lengths.
        if (excluded ? placed != 0 : (placed < kind.countMinMax.x || placed > kind.countMinMax.y))
            return fail(placed, " rooms of special kind \"", kind.name, "\" on level ", g.dungeonLevel);
    }
    // Begins at 1 because the starting room was checked against its own list. A special template
    // placed without being counted is caught here, unless it is also a normal room.
    for (int i = 1; i < n; ++i) {
        const RoomTreeNode& node = tree[static_cast<std::size_t>(i)];
        if (node.specialRoom < 0 && !Lists(s.normalRooms, node.roomPrefab))
            return fail("room ", i, " is neither a normal room nor a counted special room");
    }
    // The empty string tells the caller that every check passed.
    return {};
}

}  // namespace DungeonTest

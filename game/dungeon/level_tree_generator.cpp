/*
 * Grows a random tree of rooms slot by slot and retries until one passes the layout checks.
 * LevelGenWithIteration drives GenerateLevelTree, which refreshes the special-room chances for
 * each slot, draws a template and has ConnectRoom append it to levelTree. Nodes refer to each
 * other by index, which stays valid because an attempt only appends. The counters and chances
 * inside settings.specialRooms are working state that each attempt resets or recomputes, while
 * repeatCounters carries over between levels and changes through CommitRepeatCounters. Trees that
 * are merely too large are copied aside, and one of them may serve when every attempt has failed.
 */
#include "game/dungeon/level_tree_generator.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/dungeon/dungeon_utils.h"

namespace LevelGeneration {

namespace {

// Signed, so sizes can be compared with int indices, -1 markers and random bounds without mixing
// signedness.
int Size(const auto& container) { return static_cast<int>(container.size()); }

}  // namespace

LevelTreeGenerator::LevelTreeGenerator(const LevelGeneratorSettings& s) : settings(s) {
    dungeonLevel = settings.dungeonLevel;
    for (SpecialRoom& special : settings.specialRooms) {
        if (!special.minimizeRepeating) continue;
        // Both counter lists run parallel to roomPrefabs: entry i counts the uses of template i.
        special.repeatCounters.assign(special.roomPrefabs.size(), 0);
        special.newRepeatCounters.assign(special.roomPrefabs.size(), 0);
    }
    levelTree.reserve(32);
    _spareNodes.reserve(32);
}

// ---- geometry -------------------------------------------------------------------------------

Rect LevelTreeGenerator::GetRectFromPosition(const RoomTemplate& room, const glm::vec2& position,
                                             int rotation) {
    const glm::vec2 size = room.RotatedSize(rotation);
    // `position` is the centre of the room, while Rect starts at its minimum corner: a 10 by 6
    // room at (0, 0) gives Rect{-5, -3, 10, 6}.
    const glm::vec2 min = position - size / 2.0f;
    return Rect{min.x, min.y, size.x, size.y};
}

// Solves for the child's centre so that its exit lies one corridor beyond the parent's exit. Along
// one axis: parent at 0 with its exit at 5, corridor 4 and a child exit at -3 from the child's
// centre give 0 + 5 + 3 + 4 = 12, so the child's exit is at 9, 4 away from 5.
glm::vec2 LevelTreeGenerator::GetPositionFromConnectedExits(const RoomTemplate& room,
                                                            const RoomTreeNode& parent, int roomExit,
                                                            int parentExit, int rotation) const {
    const RoomExit& pe = parent.roomPrefab->exits[static_cast<std::size_t>(parentExit)];
    const RoomExit& ce = room.exits[static_cast<std::size_t>(roomExit)];
    const glm::vec2 exitOnParent = Utils::Vect3To2Flat(pe.RotatedPosition(parent.rotation));
    const glm::vec2 exitOnRoom = Utils::Vect3To2Flat(ce.RotatedPosition(rotation));
    const glm::vec2 d = pe.RotatedDirection(parent.rotation);
    return parent.position + exitOnParent - exitOnRoom +
           glm::vec2(d.x * settings.corridorSizes.x, d.y * settings.corridorSizes.y);
}

// Gives the rectangle a room would take before any node exists for it, so ConnectRoom can test a
// placement without touching the tree.
Rect LevelTreeGenerator::GetRectFromConnectedExits(const RoomTemplate& room, const RoomTreeNode& parent,
                                                   int roomExit, int parentExit, int rotation) const {
    return GetRectFromPosition(room, GetPositionFromConnectedExits(room, parent, roomExit, parentExit, rotation),
                               rotation);
}

// The parent is tested like every other node, so a placement that folds back onto it is refused
// too.
bool LevelTreeGenerator::CheckRoomCollisions(const Rect& rect) const {
    for (const RoomTreeNode& node : levelTree)
        if (node.roomRect.Overlaps(rect)) return false;
    return true;
}

// ---- nodes ----------------------------------------------------------------------------------

RoomTreeNode& LevelTreeGenerator::AppendNode() {
    if (_spareNodes.empty()) {
        // Room enough for the exits of any ordinary template, so reused nodes never grow.
        RoomTreeNode& fresh = levelTree.emplace_back();
        fresh.childNodes.reserve(8);
        fresh.freeExitsIndexes.reserve(8);
        return fresh;
    }
    // The spare node still carries the values of an earlier attempt, so every field must be reset
    // before it is handed out.
    levelTree.push_back(std::move(_spareNodes.back()));
    _spareNodes.pop_back();
    RoomTreeNode& node = levelTree.back();
    // Assigning a fresh RoomTreeNode would replace the two vectors and lose their storage. They
    // are moved out first, emptied, which keeps their capacity, and put back after the reset.
    std::vector<int> children = std::move(node.childNodes);
    std::vector<int> freeExits = std::move(node.freeExitsIndexes);
    node = RoomTreeNode{};
    children.clear();
    freeExits.clear();
    node.childNodes = std::move(children);
    node.freeExitsIndexes = std::move(freeExits);
    return node;
}

// Moves the nodes out so their buffers survive for AppendNode, then drops the moved-from shells.
// References and pointers to nodes of the old tree are invalid afterwards.
void LevelTreeGenerator::RecycleTree() {
    for (RoomTreeNode& node : levelTree) _spareNodes.push_back(std::move(node));
    levelTree.clear();
}

void LevelTreeGenerator::DiscardCurrentTree() {
    // Only the first _discardedCount entries are current; later ones are leftovers of earlier
    // runs, kept for their storage. levelTree is copied, not moved, so it still holds the
    // attempt's tree afterwards.
    if (_discardedCount < _discardedTrees.size())
        _discardedTrees[_discardedCount] = levelTree;  // copy-assign keeps the old buffers
    else
        _discardedTrees.push_back(levelTree);
    ++_discardedCount;
}

// Works in two passes: it first lists every placement that fits, then draws one with equal weight,
// so nothing is changed until a fit is certain. A template that fits in more ways does not become
// likelier here, since the template was already chosen by the caller.
RoomTreeNode* LevelTreeGenerator::ConnectRoom(const RoomTemplate& room, int parentIndex) {
    if (parentIndex < 0 || parentIndex >= Size(levelTree)) return nullptr;
    _options.clear();
    {
        const RoomTreeNode& parent = levelTree[static_cast<std::size_t>(parentIndex)];
        for (int pe : parent.freeExitsIndexes) {
            // Negated because the child's exit has to point back at the parent's: an exit facing
            // (1, 0) needs a partner facing (-1, 0).
            const glm::vec2 facing =
                -parent.roomPrefab->exits[static_cast<std::size_t>(pe)].RotatedDirection(parent.rotation);
            for (int q = 0; q < 4; ++q) {
                if (!room.AllowsRotation(q)) continue;
                for (int ce = 0; ce < Size(room.exits); ++ce) {
                    if (!RoomExit::SameDirection(room.exits[static_cast<std::size_t>(ce)].RotatedDirection(q),
                                                 facing))
                        continue;
                    if (CheckRoomCollisions(GetRectFromConnectedExits(room, parent, ce, pe, q)))
                        _options.push_back({ce, pe, q});
                }
            }
        }
    }
    // Leaving here, before the parent's lists are edited, lets the caller try another template on
    // the same parent.
    if (_options.empty()) return nullptr;
    const ConnectOption option = _options[static_cast<std::size_t>(engine::Random::Range(0, Size(_options)))];

    // Everything read from the parent before the append (which may move the nodes).
    glm::vec2 position;
    float globalHeight;
    {
        RoomTreeNode& parent = levelTree[static_cast<std::size_t>(parentIndex)];
        position = GetPositionFromConnectedExits(room, parent, option.roomExit, option.parentExit, option.rotation);
        const RoomExit& pe = parent.roomPrefab->exits[static_cast<std::size_t>(option.parentExit)];
        const RoomExit& ce = room.exits[static_cast<std::size_t>(option.roomExit)];
        // Brings both exits to the same height. With the parent at 2, its exit at 1 and the
        // child's exit at 3, the child's floor is 2 - 3 + 1 = 0, and both exits end up at 3.
        globalHeight = parent.globalHeight - ce.RotatedPosition(option.rotation).y +
                       pe.RotatedPosition(parent.rotation).y;
        // The current size is the index the new node will get, which holds only as long as
        // AppendNode is the next change to levelTree.
        parent.childNodes.push_back(Size(levelTree));
        auto& freeExits = parent.freeExitsIndexes;
        // The exit is sure to be found, because the option was built from this same list. Removing
        // it keeps a second room from being joined to it.
        freeExits.erase(std::find(freeExits.begin(), freeExits.end(), option.parentExit));
    }

    RoomTreeNode& node = AppendNode();
    // The node keeps a pointer to the template, not a copy, so the template must outlive the tree.
    node.roomPrefab = &room;
    node.parentNode = parentIndex;
    node.localExitIndex = option.roomExit;
    node.parentExitIndex = option.parentExit;
    node.rotation = option.rotation;
    // The joined exit is left out, so later rooms can only attach to the remaining ones.
    for (int i = 0; i < Size(room.exits); ++i)
        if (i != option.roomExit) node.freeExitsIndexes.push_back(i);
    node.position = position;
    node.roomRect = GetRectFromPosition(room, position, option.rotation);
    node.globalHeight = globalHeight;
    return &node;
}

// ---- special rooms --------------------------------------------------------------------------

bool LevelTreeGenerator::FillRemainingValidRoomCount(SpecialRoom& special, int mainBranchLength,
                                                     std::span<const int> secondaryBranchLengths) {
    // A kind with nothing left to place is a success, not a dead end: its chance drops to 0 but
    // the result is true.
    if (special.remainingCount <= 0) {
        special.chance = 0.0f;
        return true;
    }
    using P = SpecialRoomBranchPlacement;
    const int d = special.minDistanceFromStart;
    const int period = special.everyNthLevel;
    // Shared exit for kinds that have no slot left; the zero chance keeps the slot loop, which
    // ignores the return value, from picking them.
    auto none = [&special] {
        special.remainingPossibleRooms = 0;
        special.chance = 0.0f;
        return false;
    };

    int slots = 0;
    switch (special.placement) {
        case P::both:
        case P::main:
            // Counts the main-branch slots from index d on, then takes off those already filled.
            // With length 8 and d = 3 there are 5; once the rooms at levels 3 and 4 are placed, 3
            // remain.
            slots = mainBranchLength - d;
            if (slots > 0)
                for (const RoomTreeNode& node : levelTree)
                    if (node.mainBranch && node.localBranchLevel >= d) --slots;
            break;
        case P::branch_end_normal:
            if (period >= 0 && IsMultipleOfPeriod(dungeonLevel, period)) return none();
            break;
        case P::branch_end_everyNthLevel:
            if (!IsMultipleOfPeriod(dungeonLevel, period)) return none();
            break;
        case P::secondary:
            break;
    }
    // For `both`, `slots` already holds the main-branch count and the secondary slots are added to
    // it; for `secondary` it starts at 0.
    if (special.placement == P::both || special.placement == P::secondary) {
        for (int length : secondaryBranchLengths) slots += length - d;
        if (slots > 0)
            for (const RoomTreeNode& node : levelTree)
                if (!node.mainBranch && node.localBranchLevel >= d) --slots;
    }
    if (special.placement == P::branch_end_normal || special.placement == P::branch_end_everyNthLevel) {
        int finals = 0;
        for (const RoomTreeNode& node : levelTree)
            if (node.finalNodeInBranch) ++finals;
        // Each branch has one end, and the main branch adds one more. With 3 secondary branches
        // and one end already placed, 3 + 1 - 1 = 3 ends are open.
        slots = Size(secondaryBranchLengths) + 1 - finals;
    }
    if (slots <= 0) return none();
    special.remainingPossibleRooms = slots;
    // Spreads the owed rooms evenly over the open slots, the current one included: 2 owed over 5
    // slots give 0.4. When as many are owed as slots remain, the chance reaches 1 and leaves
    // normal rooms no share in a slot where the kind is eligible.
    special.chance = static_cast<float>(special.remainingCount) / static_cast<float>(slots);
    return true;
}

// Looks only at the position of the slot and the dungeon level. Whether any rooms of the kind are
// still owed is expressed by its chance, so an eligible kind can still have no weight.
bool LevelTreeGenerator::IsEligible(const SpecialRoom& special, int branch, int slot, int branchLength,
                                    int mainBranchLength) const {
    using P = SpecialRoomBranchPlacement;
    const bool onMain = branch == 0;
    const int d = special.minDistanceFromStart;
    // Slots count from 0, so a main branch of length 6 ends at slot 5, and that end qualifies only
    // if d is at most 5.
    const bool branchEnd = onMain ? (slot >= d && slot == mainBranchLength - 1) : slot == branchLength - 1;
    const bool nthLevel = IsMultipleOfPeriod(dungeonLevel, special.everyNthLevel);
    switch (special.placement) {
        case P::both: return onMain ? slot >= d : true;
        case P::main: return onMain && slot >= d;
        case P::secondary: return !onMain;
        case P::branch_end_normal: return branchEnd && (special.everyNthLevel < 0 || !nthLevel);
        case P::branch_end_everyNthLevel: return branchEnd && nthLevel;
    }
    // Reached only when placement holds none of the values listed above.
    return false;
}

// All entries are equally likely. A null result, from an empty list or an entry without a
// template, costs the caller one of its attempts for the slot.
const RoomTemplate* LevelTreeGenerator::DrawNormalRoom() {
    const auto& rooms = settings.normalRooms;
    if (rooms.empty()) return nullptr;
    return rooms[static_cast<std::size_t>(engine::Random::Range(0, Size(rooms)))].Get();
}

int LevelTreeGenerator::DrawSpecialRoomPrefab(const SpecialRoom& special) {
    const int count = Size(special.roomPrefabs);
    if (count == 0) return -1;
    // Also draws plainly when the counters no longer match the template list in length, since the
    // settings can change between levels and the indices would then not line up.
    if (!special.minimizeRepeating || !isPlaying || Size(special.newRepeatCounters) != count)
        return engine::Random::Range(0, count);
    // The least used templates, counting this tree's own picks.
    const int least = *std::min_element(special.newRepeatCounters.begin(), special.newRepeatCounters.end());
    // With counters {2, 1, 1} the least is 1, the list becomes {1, 2}, and one of those two
    // templates is drawn evenly.
    _leastUsed.clear();
    for (int i = 0; i < count; ++i)
        if (special.newRepeatCounters[static_cast<std::size_t>(i)] == least) _leastUsed.push_back(i);
    return _leastUsed[static_cast<std::size_t>(engine::Random::Range(0, Size(_leastUsed)))];
}

// ---- one attempt ----------------------------------------------------------------------------

bool LevelTreeGenerator::SpreadExceedsMaxDimensions() const {
    // The bounds start the wrong way round, so the first node replaces both of them.
    glm::vec2 min(2147483648.0f), max(-2147483648.0f);
    for (const RoomTreeNode& node : levelTree) {
        min = glm::min(min, node.position);
        max = glm::max(max, node.position);
    }
    // The spread is measured between room centres, so the rooms themselves may reach past the
    // limit. A spread exactly equal to maxDimensions still fits.
    return max.x - min.x > settings.maxDimensions.x || max.y - min.y > settings.maxDimensions.y;
}

// An early return leaves the partly grown tree in levelTree; the next attempt recycles it. The
// order of the random draws matters, as moving one changes the levels a given seed produces.
int LevelTreeGenerator::GenerateLevelTree() {
    using engine::Random;
    if (_host) _host->CleanSpawnedObjects();

    // All lengths are drawn before any room is placed, because the special-room chances depend on
    // the total number of slots. Range leaves out its upper bound, as the index draws below rely
    // on, so a range of 5 to 8 gives 5, 6 or 7.
    const int mainLength = Random::Range(settings.mainBranchLengthMinMax.x, settings.mainBranchLengthMinMax.y);
    const int secondaryCount =
        Random::Range(settings.secondaryBranchesCountMinMax.x, settings.secondaryBranchesCountMinMax.y);
    _secondaryLengths.clear();
    for (int i = 0; i < secondaryCount; ++i) {
        const int length =
            Random::Range(settings.secondaryBranchLengthMinMax.x, settings.secondaryBranchLengthMinMax.y);
        _secondaryLengths.push_back(length);
    }

    RecycleTree();
    if (settings.startingRooms.empty()) return LevelTreeResult::SlotFailed;
    const int startIndex = Random::Range(0, Size(settings.startingRooms));
    const RoomTemplate* start = settings.startingRooms[static_cast<std::size_t>(startIndex)].Get();
    if (!start) return LevelTreeResult::SlotFailed;
    _rotations.clear();
    for (int q = 0; q < 4; ++q)
        if (start->AllowsRotation(q)) _rotations.push_back(q);
    const int rotation = _rotations[static_cast<std::size_t>(Random::Range(0, Size(_rotations)))];
    {
        RoomTreeNode& node = AppendNode();
        node.roomPrefab = start;
        node.rotation = rotation;
        // The starting room has no parent, so all its exits are free.
        for (int i = 0; i < Size(start->exits); ++i) node.freeExitsIndexes.push_back(i);
        node.roomRect = GetRectFromPosition(*start, node.position, rotation);
        node.mainBranch = true;
    }

    using P = SpecialRoomBranchPlacement;
    // Decides how many rooms of each kind this attempt owes. Kinds that the dungeon level rules
    // out get 0, otherwise the final check would fail every attempt over rooms that can't be
    // placed. The + 1 makes the upper count reachable: limits of 1 and 2 give 1 or 2.
    for (SpecialRoom& special : settings.specialRooms) {
        const bool nthLevel = IsMultipleOfPeriod(dungeonLevel, special.everyNthLevel);
        if (special.placement == P::branch_end_normal && special.everyNthLevel > 0 && nthLevel)
            special.remainingCount = 0;
        else if (special.placement == P::branch_end_everyNthLevel && !nthLevel)
            special.remainingCount = 0;
        else
            special.remainingCount = Random::Range(special.countMinMax.x, special.countMinMax.y + 1);
        // Starting again from the committed counts drops the picks of a failed attempt.
        if (special.minimizeRepeating) special.newRepeatCounters = special.repeatCounters;
    }

    // Index 0 is the starting room, so the first main-branch slot grows from it.
    int lastPlaced = 0;
    for (int branch = 0; branch <= secondaryCount; ++branch) {
        const int length = branch == 0 ? mainLength : _secondaryLengths[static_cast<std::size_t>(branch - 1)];
        for (int slot = 0; slot < length; ++slot) {
            // Repeated for each slot, since every placement changes both the rooms owed and the
            // slots left. The redraws within one slot share these chances.
            for (SpecialRoom& special : settings.specialRooms)
                FillRemainingValidRoomCount(special, mainLength, _secondaryLengths);

            // A branch is a chain, each room hanging on the one placed before it; only the first
            // slot of a secondary branch picks another parent.
            int parent = lastPlaced;
            if (branch > 0 && slot == 0) {
                _parentCandidates.clear();
                for (int i = 0; i < Size(levelTree); ++i) {
                    const RoomTreeNode& node = levelTree[static_cast<std::size_t>(i)];
                    if (node.mainBranch && !node.freeExitsIndexes.empty() && !node.finalNodeInBranch &&
                        node.localBranchLevel != 0)
                        _parentCandidates.push_back(i);
                }
                // A main branch of length 2 always ends here if a secondary branch has slots to
                // fill: slot 0 is excluded by its level and slot 1 by being the last.
                if (_parentCandidates.empty()) return LevelTreeResult::NoSecondaryParent;
                parent = _parentCandidates[static_cast<std::size_t>(Random::Range(0, Size(_parentCandidates)))];
            }

            _eligible.clear();
            float sum = 0.0f;
            for (int i = 0; i < Size(settings.specialRooms); ++i) {
                SpecialRoom& special = settings.specialRooms[static_cast<std::size_t>(i)];
                if (!IsEligible(special, branch, slot, length, mainLength)) continue;
                // Lays the eligible kinds end to end on a weight line, and normal rooms get what
                // is left up to 1. Chances of 0.25 and 0.5 cover 0 to 0.25 and 0.25 to 0.75,
                // leaving normal rooms 0.25.
                special.chanceSum = sum;
                sum += special.chance;
                _eligible.push_back(i);
            }
            const float pNormal = sum < 1.0f ? 1.0f - sum : 0.0f;

            RoomTreeNode* placed = nullptr;
            int kind = -1;
            int prefabIndex = -1;
            for (int attempt = 0; attempt < kSlotAttempts && !placed; ++attempt) {
                const RoomTemplate* room = nullptr;
                // Reset on each attempt, so a special pick that did not fit is not credited to the
                // room placed after it.
                kind = -1;
                prefabIndex = -1;
                if (pNormal > 0.0f && Random::Value() < pNormal) {
                    room = DrawNormalRoom();
                } else {
                    // A second draw, scaled to the length of the line: with sum 0.75, a draw of
                    // 0.5 gives v = 0.375, which falls in the second interval of 0.25 to 0.75.
                    const float unit = Random::Value();
                    const float v = sum * unit;
                    for (int i : _eligible) {
                        const SpecialRoom& special = settings.specialRooms[static_cast<std::size_t>(i)];
                        // Both ends of an interval count and the loop does not stop at a hit, so
                        // on a shared boundary the later kind wins.
                        if (special.chance > 0.0f && special.chanceSum <= v && v <= special.chanceSum + special.chance)
                            kind = i;
                    }
                    if (kind >= 0) {
                        const SpecialRoom& special = settings.specialRooms[static_cast<std::size_t>(kind)];
                        prefabIndex = DrawSpecialRoomPrefab(special);
                        if (prefabIndex >= 0) room = special.roomPrefabs[static_cast<std::size_t>(prefabIndex)].Get();
                    } else {
                        // An empty weight line (the unit draw returned 1.0): an ordinary room.
                        room = DrawNormalRoom();
                    }
                }
                // Refusing the parent's own template keeps two equal rooms from being joined
                // directly. Such a draw still uses up an attempt.
                if (!room || room == levelTree[static_cast<std::size_t>(parent)].roomPrefab) continue;
                placed = ConnectRoom(*room, parent);
            }
            if (!placed) return LevelTreeResult::SlotFailed;

            // Counts change only once the room is in the tree, so failed attempts use up neither
            // the owed rooms nor the repeat counters.
            if (kind >= 0) {
                SpecialRoom& special = settings.specialRooms[static_cast<std::size_t>(kind)];
                --special.remainingCount;
                if (special.minimizeRepeating && isPlaying && prefabIndex < Size(special.newRepeatCounters))
                    ++special.newRepeatCounters[static_cast<std::size_t>(prefabIndex)];
                placed->specialRoom = kind;
                placed->specialRoomPrefab = prefabIndex;
            }
            placed->mainBranch = branch == 0;
            placed->finalNodeInBranch = slot == length - 1;
            // Rooms of a secondary branch inherit the level of the main-branch room they start
            // from. A branch leaving main slot 3 has global level 3 throughout, while its local
            // level runs 0, 1, 2.
            placed->globalBranchLevel =
                branch == 0 ? slot : levelTree[static_cast<std::size_t>(parent)].globalBranchLevel;
            placed->localBranchLevel = slot;
            lastPlaced = Size(levelTree) - 1;
        }
    }

    // The chances make the owed rooms likely, not certain, so a fully grown tree can still fall
    // short and is rejected here.
    for (const SpecialRoom& special : settings.specialRooms)
        if (special.remainingCount > 0) return LevelTreeResult::SpecialRoomsLeft;

    // Comes after the special-room check, so a tree that is set aside is complete. Its corridors
    // have not been checked yet, which is why the fallback has to do it.
    if (SpreadExceedsMaxDimensions()) {
        DiscardCurrentTree();
        return LevelTreeResult::TooLarge;
    }

    GetCorridorRects(levelTree, _corridors);
    if (CorridorsCross(levelTree, _corridors)) return LevelTreeResult::CorridorsCross;
    return LevelTreeResult::Accepted;
}

// ---- corridors ------------------------------------------------------------------------------

void LevelTreeGenerator::GetCorridorRects(std::span<const RoomTreeNode> tree, std::vector<CorridorRect>& out) {
    out.clear();
    for (int n = 0; n < Size(tree); ++n) {
        const RoomTreeNode& node = tree[static_cast<std::size_t>(n)];
        for (int c : node.childNodes) {
            const RoomTreeNode& child = tree[static_cast<std::size_t>(c)];
            // parentExitIndex and localExitIndex are both read from the child, but the first
            // counts in the parent's exits and the second in the child's.
            const glm::vec2 p1 =
                node.position + Utils::Vect3To2Flat(node.roomPrefab->exits[static_cast<std::size_t>(child.parentExitIndex)]
                                                        .RotatedPosition(node.rotation));
            const glm::vec2 p2 =
                child.position + Utils::Vect3To2Flat(child.roomPrefab->exits[static_cast<std::size_t>(child.localExitIndex)]
                                                         .RotatedPosition(child.rotation));
            Rect r = Utils::RectFromDragPoints(p1, p2);
            // Trims 5% off each end: a corridor from x = 5 to 9 becomes 5.2 to 8.8. CorridorsCross
            // also tests the two rooms a corridor joins, so the trimmed ends keep it clear of the
            // exits where it meets them.
            r.x += 0.05f * r.width;
            r.width *= 0.9f;
            r.y += 0.05f * r.height;
            r.height *= 0.9f;
            out.push_back({n, c, r});
        }
    }
}

bool LevelTreeGenerator::CorridorsCross(std::span<const RoomTreeNode> tree,
                                        std::span<const CorridorRect> corridors) {
    for (const CorridorRect& corridor : corridors) {
        for (const RoomTreeNode& node : tree)
            if (corridor.rect.Overlaps(node.roomRect)) return true;
        // A corridor is told apart from itself by comparing rectangles, not indices, because the
        // list being searched contains it as well.
        for (const CorridorRect& other : corridors)
            if (!(other.rect == corridor.rect) && corridor.rect.Overlaps(other.rect)) return true;
    }
    return false;
}

// ---- the retry loop -------------------------------------------------------------------------

void LevelTreeGenerator::FinishLevel() {
    // The level is spawned before the event is raised, so subscribers run with SpawnLevel already
    // done. Resetting the count gives up the set-aside trees but keeps their storage.
    if (_host) _host->SpawnLevel();
    _discardedCount = 0;
    if (OnLevelGenerated.HasSubscribers()) OnLevelGenerated.Raise();
}

LevelGenerationOutcome LevelTreeGenerator::LevelGenWithIteration(int maxIterations) {
    _discardedCount = 0;
    _attemptResults.clear();
    // A negative budget cast to size_t would ask for a huge reservation.
    if (maxIterations > 0) _attemptResults.reserve(static_cast<std::size_t>(maxIterations));
    // GenerateLevelTree cleans up as well, but with a budget of 0 or less it never runs and this
    // call is the only one.
    if (_host) _host->CleanSpawnedObjects();

    for (int attempt = 1; attempt <= maxIterations; ++attempt) {
        const int result = GenerateLevelTree();
        _attemptResults.push_back(result);
        if (result == LevelTreeResult::Accepted) {
            // Built in a kept buffer: a warm retry loop allocates nothing, this line included.
            char digits[16];
            // to_chars writes no terminating zero, so the digits are appended as the range up to
            // written.ptr.
            const auto written = std::to_chars(digits, digits + sizeof digits, attempt);
            _logLine.assign("Level generated in ");
            _logLine.append(digits, written.ptr);
            _logLine.append(" attempts.");
            engine::Log::Info(_logLine);
            FinishLevel();
            return LevelGenerationOutcome::Generated;
        }
    }

    // Only a tree whose corridors cross nothing can be built.
    _fallbackCandidates.clear();
    // These trees were set aside before any corridor check. Indices are collected first so that
    // the pick is even among the usable ones.
    for (int i = 0; i < static_cast<int>(_discardedCount); ++i) {
        const auto& tree = _discardedTrees[static_cast<std::size_t>(i)];
        GetCorridorRects(tree, _corridors);
        if (!CorridorsCross(tree, _corridors)) _fallbackCandidates.push_back(i);
    }
    if (!_fallbackCandidates.empty()) {
        const int pick = _fallbackCandidates[static_cast<std::size_t>(
            engine::Random::Range(0, Size(_fallbackCandidates)))];
        // Must come before FinishLevel, so that levelTree holds the chosen tree and not the last
        // failed attempt when the host spawns the level.
        levelTree = _discardedTrees[static_cast<std::size_t>(pick)];
        FinishLevel();
        engine::Log::Error(
            "Level generation exceeded iteration limit. Choosing valid level that exceeds provided dimension "
            "limits.");
        return LevelGenerationOutcome::Fallback;
    }

    engine::Log::Error("Level generation exceeded iteration limit. No valid level was generated.");
    // Everything is emptied before the host is told, so it finds no leftover of the last attempt
    // in levelTree.
    _discardedCount = 0;
    RecycleTree();
    if (_host) _host->NoLevelGenerated();
    return LevelGenerationOutcome::NoLevel;
}

// Recounts from the nodes instead of taking over newRepeatCounters, because those belong to the
// last attempt and a fallback tree may come from an earlier one. Calling it twice for one level
// counts its rooms twice, and the special kinds must keep their order since generation, as nodes
// store their index.
void LevelTreeGenerator::CommitRepeatCounters() {
    for (int k = 0; k < Size(settings.specialRooms); ++k) {
        SpecialRoom& special = settings.specialRooms[static_cast<std::size_t>(k)];
        if (!special.minimizeRepeating) continue;
        // Fits the counters to the current template list; existing counts stay and added templates
        // start at 0.
        special.repeatCounters.resize(special.roomPrefabs.size(), 0);
        for (const RoomTreeNode& node : levelTree)
            if (node.specialRoom == k && node.specialRoomPrefab >= 0 &&
                node.specialRoomPrefab < Size(special.repeatCounters))
                ++special.repeatCounters[static_cast<std::size_t>(node.specialRoomPrefab)];
        // Brings the working counters back in step with the committed ones. With {1, 0} committed
        // and one room using template 1, both lists become {1, 1}.
        special.newRepeatCounters = special.repeatCounters;
    }
}

}  // namespace LevelGeneration

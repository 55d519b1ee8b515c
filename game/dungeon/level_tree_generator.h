#pragma once
// LevelTreeGenerator: grows the tree of rooms of one dungeon level from room templates, checks it
// against the layout rules and retries a bounded number of times. Pure code over data: no scene is
// needed (the scene side plugs in through LevelTreeHost). Every draw uses the global
// engine::Random, so a seeded run grows the same levels.
//
// One attempt (GenerateLevelTree):
//  - draws the main branch length L, the number n of secondary branches and their lengths B;
//  - places a starting room at (0, 0) with an allowed random rotation;
//  - draws how many rooms of each special room kind the level gets;
//  - grows the main branch from the starting room, then each secondary branch from a main-branch
//    room that has a free exit, is not the branch's last room and is neither the starting room
//    nor the first main-branch room;
//  - for each slot, spreads the special rooms still owed over the slots still able to take them
//    (FillRemainingValidRoomCount), draws a normal or special template and tries to join it to a
//    free exit of the parent (ConnectRoom), up to kSlotAttempts times;
//  - checks that every special room was placed, that the spread of room centres fits
//    maxDimensions, and that no corridor crosses a room or another corridor.
// Joined exits face each other across one straight corridor of corridorSizes.x (exits along x) or
// corridorSizes.y (exits along z); a child's floor height follows the two exits' heights.
//
// Rules that keep every level sound:
//  - a slot whose weight line is empty takes a normal room even when the unit draw returns 1.0
//    (no template of an earlier slot is reused, so no special room is ever placed uncounted);
//  - a special room kind whose chance is 0 is never picked, even on a shared interval boundary;
//  - minimizeRepeating picks see the picks made earlier in the same tree (newRepeatCounters starts
//    each attempt as repeatCounters and counts only rooms actually placed), and
//    CommitRepeatCounters counts the rooms of the tree that was spawned, fallback trees included;
//  - a fallback tree (one that was only too large) is taken only if its corridors cross nothing;
//  - when no level can be generated, levelTree is left empty and NoLevel is returned.
// The whole retry loop allocates nothing per attempt once its buffers have grown.
#include <span>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/event.h"
#include "game/dungeon/level_generator_settings.h"
#include "game/dungeon/level_tree_host.h"
#include "game/dungeon/rect.h"
#include "game/dungeon/room_tree_node.h"

namespace LevelGeneration {

// Result codes of one attempt.
struct LevelTreeResult {
    static constexpr int Accepted = 0;
    static constexpr int SpecialRoomsLeft = 1;   // a special kind still has remainingCount > 0
    static constexpr int SlotFailed = 2;         // kSlotAttempts attempts failed to fill one slot
    static constexpr int NoSecondaryParent = 3;  // no main-branch room can start a secondary branch
    static constexpr int CorridorsCross = 4;     // a corridor crosses a room or another corridor
    static constexpr int TooLarge = 10;          // centres spread beyond maxDimensions; tree kept
};

// What the retry loop produced.
enum class LevelGenerationOutcome {
    Generated,  // an attempt was accepted
    Fallback,   // every attempt failed; a tree that was only too large was taken
    NoLevel,    // every attempt failed and no fallback was usable: levelTree is empty
};

// The rectangle between the two joined exits of a parent and a child, shrunk to its middle 90%.
struct CorridorRect {
    int parent = -1;  // node index
    int child = -1;   // node index
    Rect rect;
};

class LevelTreeGenerator {
public:
    // Attempts per slot before the tree is given up (result SlotFailed).
    static constexpr int kSlotAttempts = 50;
    // The attempt budget the dungeon uses for one level.
    static constexpr int kLevelIterations = 500;

    // Copies the settings (special rooms with minimizeRepeating get zeroed repeat counters).
    explicit LevelTreeGenerator(const LevelGeneratorSettings& settings);

    // ---- authored values (may be changed between levels) ----
    LevelGeneratorSettings settings;
    // Current dungeon level: selects the every-Nth-level special rooms.
    int dungeonLevel = 1;
    // False in edit mode: minimizeRepeating kinds then draw their templates plainly.
    bool isPlaying = true;

    // ---- runtime ----
    // The accepted tree, or the tree of the current or last attempt.
    std::vector<RoomTreeNode> levelTree;
    // Complete trees that were only too large, since the retry loop started.
    std::span<const std::vector<RoomTreeNode>> DiscardedTrees() const {
        return {_discardedTrees.data(), _discardedCount};
    }
    // Result code of every attempt of the last LevelGenWithIteration, in order.
    const std::vector<int>& AttemptResults() const { return _attemptResults; }
    // Raised (without arguments) once a generated level has been spawned.
    engine::Event<> OnLevelGenerated;

    void SetHost(LevelTreeHost* host) { _host = host; }

    // The retry loop: up to `maxIterations` attempts; logs "Level generated in N attempts." on
    // success, and an error when the budget runs out (then a fallback tree, or no level).
    LevelGenerationOutcome LevelGenWithIteration(int maxIterations);
    // One attempt; a LevelTreeResult code.
    int GenerateLevelTree();

    // Refreshes `special`'s remainingPossibleRooms and chance for the current slot, given the main
    // branch length and the secondary branch lengths of the tree being grown. False when no slot
    // can take the kind any more.
    bool FillRemainingValidRoomCount(SpecialRoom& special, int mainBranchLength,
                                     std::span<const int> secondaryBranchLengths);
    // Whether `special` may take slot `slot` of branch `branch` (0: the main branch) whose length
    // is `branchLength`.
    bool IsEligible(const SpecialRoom& special, int branch, int slot, int branchLength,
                    int mainBranchLength) const;

    // Joins `room` to a free exit of node `parentIndex` at a random one of the placements whose
    // exits face each other and whose rectangle collides with no room. The new node is appended
    // to levelTree (valid until the next append); null when no placement fits (nothing changes).
    // Branch fields are left to the caller.
    RoomTreeNode* ConnectRoom(const RoomTemplate& room, int parentIndex);

    glm::vec2 GetPositionFromConnectedExits(const RoomTemplate& room, const RoomTreeNode& parent,
                                            int roomExit, int parentExit, int rotation) const;
    static Rect GetRectFromPosition(const RoomTemplate& room, const glm::vec2& position, int rotation);
    Rect GetRectFromConnectedExits(const RoomTemplate& room, const RoomTreeNode& parent, int roomExit,
                                   int parentExit, int rotation) const;
    // True when no node's roomRect overlaps `rect`.
    bool CheckRoomCollisions(const Rect& rect) const;

    // The corridor rectangles of `tree`, for each node in order and each child in connection order.
    static void GetCorridorRects(std::span<const RoomTreeNode> tree, std::vector<CorridorRect>& out);
    // True when some corridor overlaps a room, or another corridor with a different rectangle.
    static bool CorridorsCross(std::span<const RoomTreeNode> tree, std::span<const CorridorRect> corridors);

    // Adds the template uses of the current levelTree to each minimizeRepeating kind's
    // repeatCounters (call once the level is spawned in play).
    void CommitRepeatCounters();

private:
    struct ConnectOption {
        int roomExit;
        int parentExit;
        int rotation;
    };

    RoomTreeNode& AppendNode();
    void RecycleTree();
    void DiscardCurrentTree();
    // Template for a normal room, or null when there is none.
    const RoomTemplate* DrawNormalRoom();
    // Template index of `special` for the current pick; -1 when it has no usable template.
    int DrawSpecialRoomPrefab(const SpecialRoom& special);
    bool SpreadExceedsMaxDimensions() const;
    void FinishLevel();

    LevelTreeHost* _host = nullptr;
    std::vector<RoomTreeNode> _spareNodes;            // nodes of earlier attempts, buffers kept
    std::vector<std::vector<RoomTreeNode>> _discardedTrees;
    std::size_t _discardedCount = 0;
    std::vector<int> _attemptResults;
    // Working buffers, reused by every attempt.
    std::vector<int> _secondaryLengths;
    std::vector<int> _eligible;
    std::vector<int> _parentCandidates;
    std::vector<int> _leastUsed;
    std::vector<int> _rotations;
    std::vector<ConnectOption> _options;
    std::vector<CorridorRect> _corridors;
    std::vector<int> _fallbackCandidates;
    std::string _logLine;
};

}  // namespace LevelGeneration

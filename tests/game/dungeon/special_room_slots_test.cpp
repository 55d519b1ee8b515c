// Where special rooms may go: the free-slot count and chance of each placement, eligibility of a
// slot, and the every-Nth-level periods.
#include <gtest/gtest.h>

#include <vector>

#include "game/dungeon/level_tree_generator.h"
#include "tests/game/dungeon/dungeon_test_rooms.h"

namespace {

using namespace LevelGeneration;
using namespace DungeonTest;
using P = SpecialRoomBranchPlacement;

// One row of a hand-written tree. `Generator` copies `main`, `local` and `final` into a node's
// `mainBranch`, `localBranchLevel` and `finalNodeInBranch`. The starting room and the first main
// room both have local level 0, so the main rows below begin with two equal entries.
struct NodeSpec {
    bool main;
    int local;
    bool final;
};

// Start room and the first three rooms of a main branch still being grown.
const std::vector<NodeSpec> kMainGrowing = {{true, 0, false}, {true, 0, false}, {true, 1, false}, {true, 2, false}};
// A finished main branch of five rooms and a secondary branch of two.
const std::vector<NodeSpec> kSecondaryGrown = {{true, 0, false}, {true, 0, false}, {true, 1, false},
                                               {true, 2, false}, {true, 3, false}, {true, 4, true},
                                               {false, 0, false}, {false, 1, true}};

// Builds generators around hand-written trees, so slot counting and eligibility can be checked
// without growing a level. One template serves as both starting and normal room, as the expected
// results depend on branch and level, not on shape.
class SpecialRoomSlotsTest : public ::testing::Test {
protected:
    // The settings refer to the `room` member, so `room` has to be filled in here and live as long
    // as the generators a test makes from them.
    SpecialRoomSlotsTest() {
        room = Crossing("room", 10);
        settings.startingRooms = Refs({&room});
        settings.normalRooms = Refs({&room});
    }

    // Returns a generator whose tree looks as if growth had stopped after the given rows. Just the
    // template, branch and level fields are filled in. Positions, exits and parent links keep
    // their defaults, so such a tree suits slot counting but not layout checks.
    LevelTreeGenerator Generator(const std::vector<NodeSpec>& tree, int dungeonLevel) {
        LevelTreeGenerator g(settings);
        g.dungeonLevel = dungeonLevel;
        for (const NodeSpec& row : tree) {
            RoomTreeNode node;
            node.roomPrefab = &room;
            node.mainBranch = row.main;
            node.localBranchLevel = row.local;
            node.finalNodeInBranch = row.final;
            g.levelTree.push_back(node);
        }
        return g;
    }

    // Makes a special room kind for one case. A `period` of -1 stands for no period. The leftover
    // 7 matches no expected slot count in the table, so a case passes only if the call under test
    // really writes its result.
    static SpecialRoom Kind(P placement, int period, int minDistance, int remaining) {
        SpecialRoom s;
        s.name = "kind";
        s.placement = placement;
        s.everyNthLevel = period;
        s.minDistanceFromStart = minDistance;
        s.remainingCount = remaining;
        s.remainingPossibleRooms = 7;  // a stale value from an earlier slot
        return s;
    }

    RoomTemplate room;
    LevelGeneratorSettings settings;
};

// Each row is a tree in mid-growth with the planned branch lengths, and the expected count is what
// those lengths still leave open. The chance is the rooms still to place divided by that count,
// and a count of zero gives false and chance 0.
TEST_F(SpecialRoomSlotsTest, FreeSlotsAndChancePerPlacement) {
    // `mainLength` and `secondary` are planned lengths, while `tree` holds the rooms already
    // placed. `possible` and `chance` are what the call must leave in the kind.
    struct Case {
        const char* what;
        P placement;
        int period, minDistance, remaining, level, mainLength;
        std::vector<int> secondary;
        const std::vector<NodeSpec>* tree;
        bool result;
        int possible;
        float chance;
    };
    // Worked through for "both d2": the main branch gives 5 - 2 = 3, less the one placed room at
    // level 2, so 2. The secondary branches give (3 - 2) + (2 - 2) = 1. That makes 3 slots, and
    // one room left to place has chance 1/3.
    const Case cases[] = {
        // both: (L - d) minus main rooms at level >= d (start room included when d <= 0),
        // plus sum(B - d) minus secondary rooms at level >= d.
        {"both d0", P::both, -1, 0, 2, 1, 5, {3, 2}, &kMainGrowing, true, 6, 2.0f / 6},
        {"both d2", P::both, -1, 2, 1, 1, 5, {3, 2}, &kMainGrowing, true, 3, 1.0f / 3},
        {"both, negative main count cancels", P::both, -1, 3, 1, 1, 1, {5}, &kMainGrowing, false, 0, 0},
        {"both, negative main count still added", P::both, -1, 3, 1, 1, 1, {6}, &kMainGrowing, true, 1, 1},
        {"both, a used-up main count is not reduced further", P::both, -1, 2, 1, 1, 2, {3, 2}, &kSecondaryGrown, true, 1, 1},
        {"both, secondary rooms counted", P::both, -1, 1, 1, 1, 5, {3, 2}, &kSecondaryGrown, true, 2, 0.5f},
        {"main", P::main, -1, 0, 1, 1, 5, {3}, &kMainGrowing, true, 1, 1},
        {"main, branch full", P::main, -1, 0, 1, 1, 4, {3}, &kMainGrowing, false, 0, 0},
        {"secondary", P::secondary, -1, 1, 1, 1, 5, {3, 2}, &kSecondaryGrown, true, 2, 0.5f},
        {"secondary, no branches", P::secondary, -1, 0, 1, 1, 5, {}, &kMainGrowing, false, 0, 0},
        // branch ends: (branches + 1) minus rooms that end a branch.
        {"end normal, off period", P::branch_end_normal, 3, 0, 1, 4, 5, {3, 2}, &kSecondaryGrown, true, 1, 1},
        {"end normal, on period", P::branch_end_normal, 3, 0, 1, 3, 5, {3, 2}, &kSecondaryGrown, false, 0, 0},
        {"end normal, no period", P::branch_end_normal, -1, 0, 1, 3, 5, {3, 2}, &kMainGrowing, true, 3, 1.0f / 3},
        {"end normal, period 0 is no period", P::branch_end_normal, 0, 0, 1, 3, 5, {3}, &kMainGrowing, true, 2, 0.5f},
        {"end nth, on period", P::branch_end_everyNthLevel, 3, 0, 2, 6, 5, {3, 2}, &kMainGrowing, true, 3, 2.0f / 3},
        {"end nth, off period", P::branch_end_everyNthLevel, 3, 0, 1, 4, 5, {3, 2}, &kMainGrowing, false, 0, 0},
        {"end nth, period 0 never", P::branch_end_everyNthLevel, 0, 0, 1, 3, 5, {3}, &kMainGrowing, false, 0, 0},
    };
    for (const Case& c : cases) {
        LevelTreeGenerator g = Generator(*c.tree, c.level);
        SpecialRoom kind = Kind(c.placement, c.period, c.minDistance, c.remaining);
        // Has to run before the next two checks, because it writes the count and the chance into
        // `kind`. The kind is made anew for each row, so no result carries over.
        EXPECT_EQ(g.FillRemainingValidRoomCount(kind, c.mainLength, c.secondary), c.result) << c.what;
        EXPECT_EQ(kind.remainingPossibleRooms, c.possible) << c.what;
        EXPECT_FLOAT_EQ(kind.chance, c.chance) << c.what;
    }
}

// With no rooms left to place, the call zeroes the chance and leaves the slot count alone. The
// result is still true, so true does not mean that the kind can be drawn.
TEST_F(SpecialRoomSlotsTest, AKindWithNothingLeftHasNoChanceButKeepsItsLastSlotCount) {
    LevelTreeGenerator g = Generator(kMainGrowing, 1);
    SpecialRoom kind = Kind(P::both, -1, 0, 0);
    // Starts away from zero, so the check below shows that the chance was reset.
    kind.chance = 0.4f;
    EXPECT_TRUE(g.FillRemainingValidRoomCount(kind, 5, std::vector<int>{3}));
    EXPECT_EQ(kind.chance, 0.0f);
    EXPECT_EQ(kind.remainingPossibleRooms, 7);
}

// Slots count from 0, so the last slot of a branch of 5 is 4. Branch 0 is the main one and higher
// numbers are secondary. The minimum distance binds main slots only: a secondary end at slot 2 is
// accepted even with a distance of 9.
TEST_F(SpecialRoomSlotsTest, EligibilityOfSlots) {
    struct Case {
        const char* what;
        P placement;
        int period, minDistance, level;
        int branch, slot, branchLength;
        bool eligible;
    };
    const int mainLength = 5;
    const Case cases[] = {
        {"both, main before min distance", P::both, -1, 2, 1, 0, 1, 5, false},
        {"both, main at min distance", P::both, -1, 2, 1, 0, 2, 5, true},
        {"both, any secondary slot", P::both, -1, 2, 1, 1, 0, 3, true},
        {"main, main at min distance", P::main, -1, 2, 1, 0, 2, 5, true},
        {"main, never secondary", P::main, -1, 0, 1, 2, 1, 3, false},
        {"secondary, never main", P::secondary, -1, 0, 1, 0, 3, 5, false},
        {"secondary, first secondary slot", P::secondary, -1, 3, 1, 1, 0, 3, true},
        {"end normal, main last slot", P::branch_end_normal, 3, 2, 4, 0, 4, 5, true},
        {"end normal, main not last", P::branch_end_normal, 3, 2, 4, 0, 3, 5, false},
        {"end normal, main last but before min distance", P::branch_end_normal, 3, 5, 4, 0, 4, 5, false},
        {"end normal, secondary last slot", P::branch_end_normal, 3, 9, 4, 1, 2, 3, true},
        {"end normal, secondary not last", P::branch_end_normal, 3, 0, 4, 1, 1, 3, false},
        {"end normal, on period", P::branch_end_normal, 3, 0, 6, 0, 4, 5, false},
        {"end normal, no period", P::branch_end_normal, -1, 0, 6, 0, 4, 5, true},
        {"end nth, on period", P::branch_end_everyNthLevel, 3, 0, 6, 0, 4, 5, true},
        {"end nth, off period", P::branch_end_everyNthLevel, 3, 0, 5, 0, 4, 5, false},
        {"end nth, secondary last on period", P::branch_end_everyNthLevel, 3, 0, 3, 2, 0, 1, true},
    };
    for (const Case& c : cases) {
        // The tree stays empty: the expected answers follow from the kind, the dungeon level and
        // the slot passed in, not from rooms already placed.
        LevelTreeGenerator g = Generator({}, c.level);
        const SpecialRoom kind = Kind(c.placement, c.period, c.minDistance, 1);
        EXPECT_EQ(g.IsEligible(kind, c.branch, c.slot, c.branchLength, mainLength), c.eligible) << c.what;
    }
}

// Checks that eligibility and the slot count agree on the period. If they drifted apart, a kind
// could have a chance on a level where every slot refuses it, or the reverse.
TEST_F(SpecialRoomSlotsTest, PeriodsSplitTheLevelsBetweenTheTwoBranchEndPlacements) {
    // Period 3: ordinary branch ends on 1, 2, 4, 5, 7, 8; the every-Nth kind on 3, 6, 9.
    for (int level = 1; level <= 9; ++level) {
        const bool nth = level % 3 == 0;
        LevelTreeGenerator g = Generator(kMainGrowing, level);
        SpecialRoom normal = Kind(P::branch_end_normal, 3, 0, 1);
        SpecialRoom everyNth = Kind(P::branch_end_everyNthLevel, 3, 0, 1);
        // Slot 4 of 5 on the main branch is its last, and the minimum distance is 0, so the period
        // alone decides the answer.
        EXPECT_EQ(g.IsEligible(normal, 0, 4, 5, 5), !nth) << level;
        EXPECT_EQ(g.IsEligible(everyNth, 0, 4, 5, 5), nth) << level;
        // One secondary branch plus the main one gives two branch ends, and none is placed yet in
        // this tree. The count is therefore above zero whenever the period allows the kind.
        EXPECT_EQ(g.FillRemainingValidRoomCount(normal, 5, std::vector<int>{2}), !nth) << level;
        EXPECT_EQ(g.FillRemainingValidRoomCount(everyNth, 5, std::vector<int>{2}), nth) << level;
    }
}

}  // namespace

// Growing whole level trees: the layout rules over thousands of seeded trees (the game's own rooms
// and a synthetic set that uses every placement), the result code of each way an attempt fails,
// and the spread of repeated special templates.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/dungeon/dungeon_content.h"
#include "game/dungeon/level_tree_generator.h"
#include "tests/game/dungeon/dungeon_test_rooms.h"
#include "tests/game/dungeon/tree_invariants.h"

namespace {

using namespace LevelGeneration;
using namespace DungeonTest;

// Grows `levels` levels per dungeon level with seeds 1..levels and checks every tree.
void CheckManyTrees(const LevelGeneratorSettings& settings, int firstLevel, int lastLevel, int levels,
                    std::map<int, int>* mainLengths = nullptr) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    int fallbacks = 0;
    for (int level = firstLevel; level <= lastLevel; ++level) {
        LevelTreeGenerator g(settings);
        g.dungeonLevel = level;
        for (int seed = 1; seed <= levels; ++seed) {
            // The factor is far larger than the range of dungeon levels, so no two pairs of seed
            // and level share a random seed: seed 1 gives 7920 on level 1 and 7921 on level 2,
            // seed 2 starts at 15839.
            engine::Random::Seed(static_cast<std::uint64_t>(seed * 7919 + level));
            const LevelGenerationOutcome outcome = g.LevelGenWithIteration(LevelTreeGenerator::kLevelIterations);
            ASSERT_NE(outcome, LevelGenerationOutcome::NoLevel) << "level " << level << " seed " << seed;
            fallbacks += outcome == LevelGenerationOutcome::Fallback;
            // A fallback is picked from trees that were discarded as too large, so the flag passed
            // here is true for an outcome of Generated and false for a fallback.
            ASSERT_EQ(TreeViolation(g, outcome == LevelGenerationOutcome::Generated), "")
                << "level " << level << " seed " << seed;
            const auto& results = g.AttemptResults();
            if (outcome == LevelGenerationOutcome::Generated) {
                // Acceptance ends the retries, so it can only be the last code. As the generator
                // is reused, this also shows that each call starts its list of results anew.
                ASSERT_EQ(results.back(), LevelTreeResult::Accepted);
                for (std::size_t i = 0; i + 1 < results.size(); ++i) ASSERT_NE(results[i], LevelTreeResult::Accepted);
            }
            if (mainLengths) {
                int main = 0;
                for (const RoomTreeNode& node : g.levelTree) main += node.mainBranch;
                ++(*mainLengths)[main - 1];
            }
            // Committed after each tree, as if the level had been played, so that the next seed's
            // choice among the templates of a minimizeRepeating kind starts from the updated
            // counts.
            g.CommitRepeatCounters();
        }
    }
    engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
    // Integer division gives one tree in twenty, and the bound itself is excluded: six levels of
    // 500 seeds allow at most 149 fallbacks, two levels of 1000 at most 99.
    EXPECT_LT(fallbacks, (lastLevel - firstLevel + 1) * levels / 20) << "fallbacks should be rare";
}

TEST(LevelTreeGenerationTest, TheGamesOwnRoomsGrowValidTreesOnEveryKindOfLevel) {
    engine::AssetDatabase db(QUILLO_TEST_CONTENT);
    RegisterDungeonContent(db);
    const LevelGeneratorSettings* settings = db.Load<LevelGeneratorSettings>(kLevelGeneratorSettingsPath);
    ASSERT_NE(settings, nullptr);
    // Levels 1 to 6: end rooms on 1, 2, 4, 5 and boss rooms on 3 and 6.
    CheckManyTrees(*settings, 1, 6, 500);
}

// Rooms of several sizes, exit layouts, rotation rules and floor heights, and special kinds on every
// placement.
class SyntheticRoomsTest : public ::testing::Test {
public:
    // An exit is a local position with its outward direction and has to lie on the room's edge:
    // the corridor template is 6 by 20, which puts its +z exit at z = 10 and its +x exit at x = 3.
    SyntheticRoomsTest() {
        start = Crossing("start", 12);
        small = Crossing("small", 8);
        large = Crossing("large", 16);
        corridor = Room("corridor", {6, 20}, {{{0, 0, 10}, kPlusZ}, {{0, 0, -10}, kMinusZ}, {{3, 0, 5}, kPlusX}}, true);
        ramp = Room("ramp", {10, 14}, {{{0, 0, -7}, kMinusZ}, {{0, 2.5f, 7}, kPlusZ}, {{-5, 1, 0}, kMinusX}}, true);
        fixedCorner = Room("fixed_corner", {12, 12}, {{{-6, 0, 2}, kMinusX}, {{4, 0, 6}, kPlusZ}, {{6, 0, -4}, kPlusX}});
        halfTurn = Room("half_turn", {18, 8}, {{{-9, 0, 0}, kMinusX}, {{9, 0, 0}, kPlusX}, {{0, 0, 4}, kPlusZ}});
        halfTurn.rotatableBy180 = true;
        elite = Crossing("elite", 10);
        guard = Crossing("guard", 14);
        vaultA = Room("vault_a", {8, 10}, {{{0, 0, -5}, kMinusZ}, {{0, 0, 5}, kPlusZ}}, true);
        vaultB = Room("vault_b", {10, 8}, {{{-5, 0, 0}, kMinusX}, {{5, 0, 0}, kPlusX}}, true);
        exitRoom = Room("exit", {10, 10}, {{{0, 0, -5}, kMinusZ}}, true, RoomType::endroom);

        // The main branch range excludes its upper end. A pair of equal numbers, as in some counts
        // below, asks for exactly that many.
        settings.maxDimensions = {160, 160};
        settings.mainBranchLengthMinMax = {3, 6};
        settings.secondaryBranchesCountMinMax = {0, 4};
        settings.secondaryBranchLengthMinMax = {1, 4};
        settings.corridorSizes = {4, 6, 3};
        settings.startingRooms = Refs({&start});
        settings.normalRooms = Refs({&small, &large, &corridor, &ramp, &fixedCorner, &halfTurn});
        auto kind = [](std::string name, std::vector<engine::AssetRef<RoomTemplate>> rooms, glm::ivec2 count,
                       SpecialRoomBranchPlacement placement, int period, int minDistance, bool minimize) {
            SpecialRoom s;
            s.name = std::move(name);
            s.roomPrefabs = std::move(rooms);
            s.countMinMax = count;
            s.placement = placement;
            s.everyNthLevel = period;
            s.minDistanceFromStart = minDistance;
            s.minimizeRepeating = minimize;
            return s;
        };
        using P = SpecialRoomBranchPlacement;
        // The order matters: nodes and tests name a kind by its index here, and a failure case
        // takes the Vault as specialRooms[2]. The exit room's single exit joins it to its parent,
        // so nothing can follow it.
        settings.specialRooms = {
            kind("Elite", Refs({&elite}), {0, 2}, P::both, -1, 2, false),
            kind("Guard", Refs({&guard}), {1, 1}, P::main, -1, 1, false),
            kind("Vault", Refs({&vaultA, &vaultB}), {0, 1}, P::secondary, -1, 0, true),
            kind("Exit", Refs({&exitRoom}), {1, 1}, P::branch_end_normal, -1, 2, false),
        };
    }

    // The settings hold the addresses of these templates, so they are declared first and outlive
    // the settings. They are public because the case functions below reach them through a plain
    // fixture reference.
    RoomTemplate start, small, large, corridor, ramp, fixedCorner, halfTurn, elite, guard, vaultA, vaultB, exitRoom;
    LevelGeneratorSettings settings;
};

TEST_F(SyntheticRoomsTest, EveryPlacementKeepsTheLayoutRules) {
    std::map<int, int> mainLengths;
    CheckManyTrees(settings, 1, 2, 1000, &mainLengths);
    // A main branch range of [3, 6) gives 3, 4 or 5 rooms after the starting room.
    EXPECT_EQ(mainLengths.size(), 3u);
    // operator[] inserts a missing key with the value 0, so these lookups have to come after the
    // size check above.
    EXPECT_GT(mainLengths[3], 0);
    EXPECT_GT(mainLengths[4], 0);
    EXPECT_GT(mainLengths[5], 0);
}

TEST_F(SyntheticRoomsTest, EachWayAnAttemptFailsHasItsResultCode) {
    struct Case {
        const char* what;
        void (*change)(LevelGeneratorSettings&, SyntheticRoomsTest&);
        int result;
    };
    const Case cases[] = {
        {"a room owed to a secondary branch that the level does not have",
         [](LevelGeneratorSettings& s, SyntheticRoomsTest&) {
             // No secondary branch is grown, yet one Vault is owed and that kind is placed on
             // secondary branches alone, so the tree ends with a special room left over.
             s.secondaryBranchesCountMinMax = {0, 0};
             s.specialRooms[2].countMinMax = {1, 1};
         },
         LevelTreeResult::SpecialRoomsLeft},
        {"the only normal room is the starting room's own template",
         [](LevelGeneratorSettings& s, SyntheticRoomsTest& t) {
             // Two crossings have opposite exits and would fit each other, so the slot fails
             // because of the template and not the geometry. The special kinds are cleared so that
             // none can fill the slot instead.
             s.normalRooms = Refs({&t.start});
             s.specialRooms.clear();
         },
         LevelTreeResult::SlotFailed},
        {"a main branch of one room cannot hold a secondary branch",
         [](LevelGeneratorSettings& s, SyntheticRoomsTest&) {
             // With three main rooms the parent is the middle one, as a later test shows, so
             // neither the room next to the start nor the last one qualifies. A branch of one or
             // two rooms has no others.
             s.mainBranchLengthMinMax = {1, 2};
             s.secondaryBranchesCountMinMax = {1, 2};
             s.specialRooms.clear();
         },
         LevelTreeResult::NoSecondaryParent},
        {"a main branch of two rooms cannot hold a secondary branch either",
         [](LevelGeneratorSettings& s, SyntheticRoomsTest&) {
             s.mainBranchLengthMinMax = {2, 3};
             s.secondaryBranchesCountMinMax = {1, 2};
             s.specialRooms.clear();
         },
         LevelTreeResult::NoSecondaryParent},
        {"room centres spread beyond maxDimensions",
         [](LevelGeneratorSettings& s, SyntheticRoomsTest&) {
             // The start's exit lies 6 from its centre and the small room's 4 from its own, so
             // even these two centres are at least 10 apart before the corridor is added, far
             // beyond a limit of 1.
             s.maxDimensions = {1, 1};
             s.mainBranchLengthMinMax = {2, 3};  // too short to run into a dead end
             s.secondaryBranchesCountMinMax = {0, 0};
             s.specialRooms.clear();
         },
         LevelTreeResult::TooLarge},
    };
    for (const Case& c : cases) {
        // Each case changes its own copy. GenerateLevelTree makes a single attempt without
        // retries, and twenty seeds show that the result does not hang on chance.
        LevelGeneratorSettings changed = settings;
        c.change(changed, *this);
        LevelTreeGenerator g(changed);
        for (int seed = 1; seed <= 20; ++seed) {
            engine::Random::Seed(static_cast<std::uint64_t>(seed));
            EXPECT_EQ(g.GenerateLevelTree(), c.result) << c.what << ", seed " << seed;
        }
        // Trees that are merely too large are kept, one for each failed attempt, so the count has
        // to match the twenty seeds above; the other failures keep nothing.
        EXPECT_EQ(g.DiscardedTrees().size(), c.result == LevelTreeResult::TooLarge ? 20u : 0u) << c.what;
        EXPECT_FALSE(g.levelTree.empty()) << "a failed attempt leaves its tree: " << c.what;
    }
}

TEST_F(SyntheticRoomsTest, AMainBranchOfThreeRoomsTakesASecondaryBranchOnlyFromItsMiddleRoom) {
    settings.mainBranchLengthMinMax = {3, 4};
    settings.secondaryBranchesCountMinMax = {1, 2};
    settings.specialRooms.clear();
    LevelTreeGenerator g(settings);
    for (int seed = 1; seed <= 200; ++seed) {
        engine::Random::Seed(static_cast<std::uint64_t>(seed));
        if (g.GenerateLevelTree() != LevelTreeResult::Accepted) continue;
        // Node 0 is the start, 1 to 3 are the main branch and 4 is the first room of the secondary
        // branch, so the middle main room is node 2.
        ASSERT_GT(g.levelTree.size(), 4u);
        EXPECT_EQ(g.levelTree[4].parentNode, 2) << "seed " << seed;
    }
}

// Four rooms that can only be joined as S-A-B-D or S-B-A-D. In the first chain D lands across the
// corridor between S and A (no room overlaps, but the corridor is crossed); the second is clean.
class CrossedCorridorTest : public ::testing::Test {
protected:
    // In the first chain, with corridors of length 4, S sits at the origin with its exit at x = 1,
    // so A's left exit is at 5 and its centre at (10, 0). A's upper exit at (9, 1) puts B at (9,
    // 6), and B's left exit at (8, 6) puts D at (3, 1). D covers x 2 to 4 and y -5 to 7, across
    // the S-A corridor that runs along y = 0 from x = 1 to 5.
    CrossedCorridorTest() {
        s = Room("S", {2, 2}, {{{1, 0, 0}, kPlusX}});
        a = Room("A", {10, 2}, {{{-5, 0, 0}, kMinusX}, {{-1, 0, 1}, kPlusZ}});
        b = Room("B", {2, 2}, {{{0, 0, -1}, kMinusZ}, {{-1, 0, 0}, kMinusX}});
        d = Room("D", {2, 12}, {{{1, 0, 5}, kPlusX}});
        settings.maxDimensions = {100, 100};
        settings.mainBranchLengthMinMax = {3, 4};
        settings.secondaryBranchesCountMinMax = {0, 0};
        // Equal ends fix the corridor length at 4. In the second chain B stands at (6, 0), A at
        // (7, -6) and D at (-3, -11), clear of both earlier corridors.
        settings.corridorSizes = {4, 4, 2};
        settings.startingRooms = Refs({&s});
        settings.normalRooms = Refs({&a, &b, &d});
    }

    bool CrossingChain(const LevelTreeGenerator& g) const {
        return g.levelTree.size() == 4 && g.levelTree[1].roomPrefab == &a && g.levelTree[2].roomPrefab == &b &&
               g.levelTree[3].roomPrefab == &d;
    }

    RoomTemplate s, a, b, d;
    LevelGeneratorSettings settings;
};

TEST_F(CrossedCorridorTest, ARoomAcrossAnEarlierCorridorRejectsTheTree) {
    LevelTreeGenerator g(settings);
    int crossing = 0, clean = 0;
    for (int seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(static_cast<std::uint64_t>(seed));
        const int result = g.GenerateLevelTree();
        ASSERT_EQ(g.levelTree.size(), 4u);
        if (CrossingChain(g)) {
            EXPECT_EQ(result, LevelTreeResult::CorridorsCross) << "seed " << seed;
            EXPECT_EQ(g.levelTree[3].position, glm::vec2(3, 1));
            ++crossing;
        } else {
            EXPECT_EQ(result, LevelTreeResult::Accepted) << "seed " << seed;
            ++clean;
        }
    }
    EXPECT_GT(crossing, 0);
    EXPECT_GT(clean, 0);
}

TEST(CorridorRectsTest, CorridorsAreShrunkStripsAndOnlyDifferentOnesAreCompared) {
    const RoomTemplate room = Crossing("room", 2, false);
    // Two nodes joined along x: a corridor from (1, 0) to (5, 0), kept to its middle 90%.
    std::vector<RoomTreeNode> tree(2);
    tree[0].roomPrefab = tree[1].roomPrefab = &room;
    tree[0].roomRect = {-1, -1, 2, 2};
    tree[0].childNodes = {1};
    tree[1].parentNode = 0;
    tree[1].parentExitIndex = 0;  // +x of the first
    tree[1].localExitIndex = 1;   // -x of the second
    tree[1].position = {6, 0};
    tree[1].roomRect = {5, -1, 2, 2};
    std::vector<CorridorRect> corridors;
    LevelTreeGenerator::GetCorridorRects(tree, corridors);
    ASSERT_EQ(corridors.size(), 1u);
    EXPECT_EQ(corridors[0].parent, 0);
    EXPECT_EQ(corridors[0].child, 1);
    // The gap from 1 to 5 is 4 long and loses 5% at each end: it starts at 1 + 0.2 = 1.2 and is
    // 3.6 wide. The strip therefore does not touch its own two rooms.
    EXPECT_NEAR(corridors[0].rect.x, 1.2f, 1e-6f);
    EXPECT_NEAR(corridors[0].rect.width, 3.6f, 1e-6f);
    EXPECT_EQ(corridors[0].rect.height, 0.0f);
    EXPECT_FALSE(LevelTreeGenerator::CorridorsCross(tree, corridors));

    struct Case {
        const char* what;
        Rect other;        // a second corridor
        Rect extraRoom;    // a third room (zero size: none)
        bool cross;
    };
    // The first strip runs from x = 1.2 to 4.8 at y = 0. A crossing needs a true overlap on both
    // axes, so contact is not enough: {3, 0, 0, 4} starts on the line, while {3, -2, 0, 4} reaches
    // from y = -2 to 2 and cuts through.
    const Case cases[] = {
        {"a parallel corridor on the same line", {2, 0, 1, 0}, {}, false},
        {"a crossing corridor", {3, -2, 0, 4}, {}, true},
        {"a corridor ending on the line", {3, 0, 0, 4}, {}, false},
        {"a room across the corridor", {}, {2, -1, 2, 2}, true},
        {"a room flush beside the corridor", {}, {2, 0, 2, 2}, false},
    };
    for (const Case& c : cases) {
        std::vector<RoomTreeNode> t = tree;
        std::vector<CorridorRect> list = corridors;
        // A strip may have one side of zero length, so either side marks it as present. It gets
        // the same parent and child as the first corridor, so only its rectangle makes it a
        // different one.
        if (c.other.width > 0 || c.other.height > 0) list.push_back({0, 1, c.other});
        if (c.extraRoom.width > 0) {
            RoomTreeNode extra;
            extra.roomPrefab = &room;
            extra.roomRect = c.extraRoom;
            t.push_back(extra);
        }
        EXPECT_EQ(LevelTreeGenerator::CorridorsCross(t, list), c.cross) << c.what;
    }
    // A corridor is not compared with itself or an identical copy, even one with an area.
    const std::vector<CorridorRect> twins = {{0, 1, {2, -0.5f, 1, 1}}, {0, 1, {2, -0.5f, 1, 1}}};
    // The twins are squares of side 1 that would overlap if they were compared, and they stand
    // between the two rooms, so a false result means the pair was skipped.
    EXPECT_FALSE(LevelTreeGenerator::CorridorsCross(tree, twins));
}

TEST(RepeatedSpecialRoomsTest, MinimizeRepeatingSpreadsTemplatesWithinAndAcrossLevels) {
    const RoomTemplate start = Crossing("start", 10);
    const RoomTemplate hall = Crossing("hall", 12), hall2 = Crossing("hall2", 14);
    const RoomTemplate shrineA = Crossing("shrine_a", 8), shrineB = Crossing("shrine_b", 9),
                       shrineC = Crossing("shrine_c", 11);
    LevelGeneratorSettings settings;
    settings.maxDimensions = {500, 500};
    settings.mainBranchLengthMinMax = {5, 6};
    settings.secondaryBranchesCountMinMax = {0, 0};
    settings.startingRooms = Refs({&start});
    settings.normalRooms = Refs({&hall, &hall2});
    SpecialRoom shrines;
    shrines.name = "Shrine";
    shrines.roomPrefabs = Refs({&shrineA, &shrineB, &shrineC});
    shrines.placement = SpecialRoomBranchPlacement::main;
    shrines.minDistanceFromStart = 1;
    shrines.minimizeRepeating = true;

    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    // Two rooms of the kind in one level are never the same template while another is unused.
    shrines.countMinMax = {2, 2};
    settings.specialRooms = {shrines};
    for (int seed = 1; seed <= 50; ++seed) {
        // A new generator for each seed starts with unused counters, so this part tests the spread
        // inside a single level.
        LevelTreeGenerator g(settings);
        engine::Random::Seed(static_cast<std::uint64_t>(seed));
        ASSERT_EQ(g.LevelGenWithIteration(50), LevelGenerationOutcome::Generated);
        std::set<const RoomTemplate*> used;
        for (const RoomTreeNode& node : g.levelTree)
            if (node.specialRoom == 0) used.insert(node.roomPrefab);
        EXPECT_EQ(used.size(), 2u) << "seed " << seed;
    }
    // One room per level: three levels in a row use the three templates.
    settings.specialRooms[0].countMinMax = {1, 1};
    // Now a single generator grows all nine levels, because the counters that spread templates
    // across levels live in it and are updated by CommitRepeatCounters.
    LevelTreeGenerator g(settings);
    engine::Random::Seed(5);
    std::map<const RoomTemplate*, int> uses;
    for (int level = 1; level <= 9; ++level) {
        ASSERT_EQ(g.LevelGenWithIteration(50), LevelGenerationOutcome::Generated);
        g.CommitRepeatCounters();
        for (const RoomTreeNode& node : g.levelTree)
            if (node.specialRoom == 0) ++uses[node.roomPrefab];
        // After every third level the uses must be even: one each after level 3, two after 6 and
        // three after 9. In between, some template is ahead of another.
        if (level % 3 == 0) {
            ASSERT_EQ(uses.size(), 3u);
            for (const auto& [room, count] : uses) EXPECT_EQ(count, level / 3) << room->name << " after " << level;
        }
    }
    EXPECT_EQ(g.settings.specialRooms[0].repeatCounters, (std::vector<int>{3, 3, 3}));
    engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
}

TEST(LevelTreeDeterminismTest, ASeedGrowsTheSameLevel) {
    engine::AssetDatabase db(QUILLO_TEST_CONTENT);
    RegisterDungeonContent(db);
    const LevelGeneratorSettings* settings = db.Load<LevelGeneratorSettings>(kLevelGeneratorSettingsPath);
    ASSERT_NE(settings, nullptr);
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);
    // Each call builds its own generator and seeds the shared random source just before growing,
    // so nothing is carried over from the previous call.
    auto grow = [&](std::uint64_t seed) {
        LevelTreeGenerator g(*settings);
        engine::Random::Seed(seed);
        g.LevelGenWithIteration(LevelTreeGenerator::kLevelIterations);
        std::vector<std::tuple<std::string, glm::vec2, int>> layout;
        for (const RoomTreeNode& node : g.levelTree) layout.emplace_back(node.roomPrefab->name, node.position, node.rotation);
        return std::make_pair(g.AttemptResults(), layout);
    };
    EXPECT_EQ(grow(42), grow(42));
    // Just the layouts are compared here: two seeds may well give the same list of attempt codes,
    // such as a single Accepted.
    EXPECT_NE(grow(42).second, grow(43).second);
    engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
}

}  // namespace

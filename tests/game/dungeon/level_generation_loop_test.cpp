// The bounded retry loop: what it logs, what it asks of the scene, the fallback to a tree that was
// only too large, and the clear failure when no level can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/dungeon/level_tree_generator.h"
#include "tests/game/dungeon/dungeon_test_rooms.h"
#include "tests/game/dungeon/tree_invariants.h"

namespace {

using namespace LevelGeneration;
using namespace DungeonTest;

// Records the calls of the generator, in order, with the number of log lines written so far.
class RecordingHost : public LevelTreeHost {
public:
    // Holds references only, so the generator and the log capture must outlive the host. The tests
    // declare both before it, and locals are destroyed in reverse order.
    RecordingHost(LevelTreeGenerator& g, const engine::LogCapture& log) : _g(g), _log(log) {}
    void CleanSpawnedObjects() override { calls.push_back("clean"); }
    // Takes its readings inside the call, because they can change before the run returns: a log
    // line may follow the spawn, and the discarded trees are dropped before the announcement.
    void SpawnLevel() override {
        calls.push_back("spawn");
        logLinesAtSpawn = static_cast<int>(_log.Entries().size());
        treeAtSpawn = static_cast<int>(_g.levelTree.size());
        for (const auto& tree : _g.DiscardedTrees()) {
            std::vector<CorridorRect> corridors;
            LevelTreeGenerator::GetCorridorRects(tree, corridors);
            // The bool adds 0 or 1, so this counts trees with a crossing, not the crossings
            // themselves.
            crossingDiscarded += LevelTreeGenerator::CorridorsCross(tree, corridors);
        }
    }
    void NoLevelGenerated() override { calls.push_back("none"); }

    std::vector<std::string> calls;
    // Stays at -1 until a spawn happens, which keeps "never spawned" apart from the 0 that the
    // fallback test expects.
    int logLinesAtSpawn = -1;
    int treeAtSpawn = -1;
    int crossingDiscarded = 0;

private:
    LevelTreeGenerator& _g;
    const engine::LogCapture& _log;
};

// The settings refer to the room members by address, so the rooms must live as long as the
// settings and any generator using them.
class LevelGenerationLoopTest : public ::testing::Test {
protected:
    LevelGenerationLoopTest() {
        start = Crossing("start", 12);
        hall = Crossing("hall", 10);
        cross = Crossing("cross", 14);
        settings.maxDimensions = {200, 200};
        settings.mainBranchLengthMinMax = {3, 5};
        settings.secondaryBranchesCountMinMax = {0, 2};
        settings.secondaryBranchLengthMinMax = {1, 3};
        // The rooms must be filled in first, since Ref builds each asset path from the room's name
        // at this moment.
        settings.startingRooms = Refs({&start});
        settings.normalRooms = Refs({&hall, &cross});
    }

    RoomTemplate start, hall, cross;
    LevelGeneratorSettings settings;
};

TEST_F(LevelGenerationLoopTest, AnAcceptedTreeIsSpawnedLoggedAndAnnounced) {
    // Half the trees are too large: some attempts fail before one is accepted.
    settings.maxDimensions = {30, 30};
    LevelTreeGenerator g(settings);
    engine::LogCapture log;
    RecordingHost host(g, log);
    g.SetHost(&host);
    int announced = 0, treeWhenAnnounced = 0;
    // Starts at a value other than the expected 0, so the check fails if the callback does not
    // run.
    std::size_t discardedWhenAnnounced = 99;
    g.OnLevelGenerated.Subscribe([&] {
        ++announced;
        treeWhenAnnounced = static_cast<int>(g.levelTree.size());
        discardedWhenAnnounced = g.DiscardedTrees().size();
    });
    engine::Random::Seed(11);

    ASSERT_EQ(g.LevelGenWithIteration(500), LevelGenerationOutcome::Generated);
    const auto& results = g.AttemptResults();
    // Stops here on an empty list, as calling back() on one is undefined.
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back(), LevelTreeResult::Accepted);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Info);
    EXPECT_EQ(log.Entries()[0].message, "Level generated in " + std::to_string(results.size()) + " attempts.");
    // One clean-up for the level, one per attempt, then the spawn.
    std::vector<std::string> expected(results.size() + 1, "clean");
    // With three attempts the list is four "clean" and then "spawn". Comparing the whole list
    // fixes the order and also rules out a "none".
    expected.push_back("spawn");
    EXPECT_EQ(host.calls, expected);
    EXPECT_EQ(announced, 1);
    // Equal sizes show that the tree was already complete at the spawn and kept its size until the
    // announcement.
    EXPECT_EQ(treeWhenAnnounced, host.treeAtSpawn);
    EXPECT_EQ(discardedWhenAnnounced, 0u) << "discarded trees are dropped before the announcement";
    EXPECT_EQ(TreeViolation(g), "");
}

TEST_F(LevelGenerationLoopTest, WhenEveryTreeIsTooLargeOneOfThemIsTakenAndTheErrorFollowsTheSpawn) {
    // Smaller than the smallest room, whose side is 10, so no complete tree can fit.
    settings.maxDimensions = {1, 1};
    LevelTreeGenerator g(settings);
    engine::LogCapture log;
    RecordingHost host(g, log);
    g.SetHost(&host);
    int announced = 0;
    g.OnLevelGenerated.Subscribe([&] { ++announced; });
    engine::Random::Seed(3);

    ASSERT_EQ(g.LevelGenWithIteration(6), LevelGenerationOutcome::Fallback);
    // The whole budget of six is spent, as a tree that is too large does not end the loop.
    EXPECT_EQ(g.AttemptResults(), std::vector<int>(6, LevelTreeResult::TooLarge));
    EXPECT_EQ(TreeViolation(g, false), "") << "the fallback is a complete tree";
    EXPECT_TRUE(g.DiscardedTrees().empty());
    EXPECT_EQ(announced, 1);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].message,
              "Level generation exceeded iteration limit. Choosing valid level that exceeds provided dimension "
              "limits.");
    EXPECT_EQ(host.logLinesAtSpawn, 0) << "the level is spawned before the error is logged";
}

TEST_F(LevelGenerationLoopTest, NoLevelAtAllIsAClearFailureWithAnEmptyTree) {
    settings.normalRooms = Refs({&start});  // never joinable to the starting room
    LevelTreeGenerator g(settings);
    engine::LogCapture log;
    RecordingHost host(g, log);
    g.SetHost(&host);
    int announced = 0;
    g.OnLevelGenerated.Subscribe([&] { ++announced; });
    engine::Random::Seed(4);

    EXPECT_EQ(g.LevelGenWithIteration(5), LevelGenerationOutcome::NoLevel);
    // Each attempt fails before its tree is complete, so nothing is left to fall back on and the
    // outcome is NoLevel, not Fallback.
    EXPECT_EQ(g.AttemptResults(), std::vector<int>(5, LevelTreeResult::SlotFailed));
    EXPECT_TRUE(g.levelTree.empty());
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(host.calls.back(), "none");
    EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "spawn"), 0);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].level, engine::LogLevel::Error);
    EXPECT_EQ(log.Entries()[0].message, "Level generation exceeded iteration limit. No valid level was generated.");

    // The next level starts afresh and succeeds once the data allows it.
    g.settings.normalRooms = Refs({&hall, &cross});
    EXPECT_EQ(g.LevelGenWithIteration(500), LevelGenerationOutcome::Generated);
    // The counter still held 0 from the failed run, so 1 means that only the successful run was
    // announced.
    EXPECT_EQ(announced, 1);
}

TEST_F(LevelGenerationLoopTest, NoAttemptsMeansNoLevel) {
    // Needs neither a host nor a seed, because no attempt is made.
    LevelTreeGenerator g(settings);
    engine::LogCapture log;
    EXPECT_EQ(g.LevelGenWithIteration(0), LevelGenerationOutcome::NoLevel);
    EXPECT_TRUE(g.AttemptResults().empty());
    EXPECT_TRUE(log.Contains("No valid level was generated."));
}

TEST(LevelGenerationFallbackTest, AFallbackTreeWithCrossingCorridorsIsNeverTaken) {
    // The rooms of the crossed-corridor case: S-A-B-D crosses the S-A corridor, S-B-A-D does not;
    // with tiny maxDimensions both kinds of tree are discarded as too large.
    const RoomTemplate s = Room("S", {2, 2}, {{{1, 0, 0}, kPlusX}});
    // Traced in x and z for S-A-B-D with S at (0, 0): its corridor runs from (1, 0) to (5, 0),
    // which puts A at (10, 0), B at (9, 6) and D at (3, 1). D then covers x 2 to 4 and z -5 to 7,
    // right across that first corridor.
    const RoomTemplate a = Room("A", {10, 2}, {{{-5, 0, 0}, kMinusX}, {{-1, 0, 1}, kPlusZ}});
    // Traced for S-B-A-D: B stands at (6, 0), A at (7, -6) and D at (-3, -11), so D lies well away
    // from the S-B corridor.
    const RoomTemplate b = Room("B", {2, 2}, {{{0, 0, -1}, kMinusZ}, {{-1, 0, 0}, kMinusX}});
    // Its only exit faces plus X, as does that of S, and no room here may rotate. D therefore
    // cannot follow S and ends any chain it joins.
    const RoomTemplate d = Room("D", {2, 12}, {{{1, 0, 5}, kPlusX}});
    LevelGeneratorSettings settings;
    settings.maxDimensions = {1, 1};
    settings.mainBranchLengthMinMax = {3, 4};
    // Without secondary branches each tree is a single chain, so the order of its rooms decides
    // whether it crosses.
    settings.secondaryBranchesCountMinMax = {0, 0};
    settings.corridorSizes = {4, 4, 2};
    settings.startingRooms = Refs({&s});
    settings.normalRooms = Refs({&a, &b, &d});

    engine::LogCapture log;
    int sawCrossing = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        LevelTreeGenerator g(settings);
        RecordingHost host(g, log);
        g.SetHost(&host);
        engine::Random::Seed(static_cast<std::uint64_t>(seed));
        ASSERT_EQ(g.LevelGenWithIteration(16), LevelGenerationOutcome::Fallback) << "seed " << seed;
        // Node 1 is the room joined to S. Finding B there, compared by address, means the chain
        // that does not cross was chosen.
        EXPECT_EQ(g.levelTree[1].roomPrefab, &b) << "seed " << seed;
        std::vector<CorridorRect> corridors;
        LevelTreeGenerator::GetCorridorRects(g.levelTree, corridors);
        EXPECT_FALSE(LevelTreeGenerator::CorridorsCross(g.levelTree, corridors)) << "seed " << seed;
        // Adds at most 1 per seed, so it counts seeds that discarded a crossing tree, however many
        // such trees each had.
        sawCrossing += host.crossingDiscarded > 0;
    }
    // Without this the test could pass with no crossing tree ever offered to the fallback.
    EXPECT_GT(sawCrossing, 0) << "crossing trees were among the discarded ones";
}

}  // namespace

// A warm generator grows trees without touching the heap: every list it fills is kept and reused.
#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/dungeon/dungeon_content.h"
#include "game/dungeon/level_tree_generator.h"
#include "tests/support/allocation_counter.h"

namespace {

using namespace LevelGeneration;

TEST(LevelTreeAllocationTest, WarmRetryLoopsAllocateNothing) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    engine::AssetDatabase db(QUILLO_TEST_CONTENT);
    RegisterDungeonContent(db);
    const LevelGeneratorSettings* loaded = db.Load<LevelGeneratorSettings>(kLevelGeneratorSettingsPath);
    ASSERT_NE(loaded, nullptr);
    // Trees that are only too large are kept as copies for the fallback; that path is left out here.
    LevelGeneratorSettings settings = *loaded;
    settings.maxDimensions = {1e6f, 1e6f};
    LevelTreeGenerator g(settings);
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);

    for (int seed = 1; seed <= 300; ++seed) {
        engine::Random::Seed(static_cast<std::uint64_t>(seed));
        g.dungeonLevel = 1 + seed % 6;
        ASSERT_EQ(g.LevelGenWithIteration(LevelTreeGenerator::kLevelIterations), LevelGenerationOutcome::Generated);
    }
    long long allocations = 0;
    int attempts = 0;
    for (int seed = 301; seed <= 500; ++seed) {
        engine::Random::Seed(static_cast<std::uint64_t>(seed));
        g.dungeonLevel = 1 + seed % 6;
        AllocationScope scope;
        g.LevelGenWithIteration(LevelTreeGenerator::kLevelIterations);
        allocations += scope.Count();
        attempts += static_cast<int>(g.AttemptResults().size());
    }
    engine::Log::SetMinimumLevel(engine::LogLevel::Debug);
    EXPECT_EQ(allocations, 0) << "over " << attempts << " attempts";
}

}  // namespace

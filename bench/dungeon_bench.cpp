// Dungeon benchmarks: one level tree grown with its full retry loop (up to 500 attempts), over a
// new seed and dungeon level each iteration, from the game's own rooms. Counters: "attempts"
// (attempts per tree), "allocs" (heap allocations per tree once warm; trees kept for the
// too-large fallback are copies, so a rare one may show).
#include <cstdint>

#include <benchmark/benchmark.h>

#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/dungeon/dungeon_content.h"
#include "game/dungeon/level_tree_generator.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world/headless_world.h"

namespace {

using namespace LevelGeneration;

void LevelTree(benchmark::State& state) {
    HeadlessWorld world;
    const LevelGeneratorSettings* settings = world.Content().Load<LevelGeneratorSettings>(kLevelGeneratorSettingsPath);
    if (!settings) {
        state.SkipWithError("the dungeon generator settings do not load");
        return;
    }
    LevelTreeGenerator generator(*settings);
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);  // one info line per tree otherwise

    std::uint64_t seed = 1;
    auto grow = [&] {
        engine::Random::Seed(seed);
        generator.dungeonLevel = 1 + static_cast<int>(seed % 6);
        ++seed;
        benchmark::DoNotOptimize(generator.LevelGenWithIteration(LevelTreeGenerator::kLevelIterations));
        generator.CommitRepeatCounters();
    };
    for (int i = 0; i < 200; ++i) grow();  // warm: every buffer at its working size

    long long attempts = 0;
    long long allocations = 0;
    for (auto _ : state) {
        AllocationScope count;  // this tree's allocations only, not the harness's loop
        grow();
        allocations += count.Count();
        attempts += static_cast<long long>(generator.AttemptResults().size());
    }
    const double trees = static_cast<double>(state.iterations());
    state.counters["attempts"] = static_cast<double>(attempts) / trees;
    state.counters["allocs"] = static_cast<double>(allocations) / trees;
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
}

}  // namespace

BENCHMARK(LevelTree)->Name("Dungeon/LevelTree")->Unit(benchmark::kMicrosecond);

// Horde/Step/N: one physics step (one frame of 0.02 s: the spawner, the managed update of the hero
// and N enemies with their AI, the physics world's step) in the Horde scene, once all N enemies of
// a horde of grunts, archers and heavies are out and crowd the hero. Nobody takes damage (the hero
// nor the horde), so the same population fights on for the whole run. The warm-up runs until every
// kind in the horde has attacked and 100 steps in a row made no allocation and no new object
// (pooled effects, projectiles) — see bench/warm_up.h. Counters:
//   allocs   heap allocations per step once warm (operator new, Bullet's and Detour's allocators)
//   alive    share of the horde still alive after the last step
//   died     characters of the horde that died during the timed steps: no damage is taken, but in
//            the largest crowds a character is now and then pushed off the ground and falls
//   warm     steps the warm-up took; settled: 1 when it ended with allocation-free steps (0: it
//            gave up, see allocs)
#include <benchmark/benchmark.h>

#include "bench/horde_arena.h"
#include "tests/support/allocation_counter.h"

namespace {

using bench::HordeArena;

void HordeStep(benchmark::State& state) {
    HordeArena arena(static_cast<int>(state.range(0)));
    if (!arena.Ready()) {
        state.SkipWithError("the Horde scene did not load or its spawner created nobody");
        return;
    }
    if (!arena.Warm()) {
        state.SkipWithError("a kind of the horde never attacked");
        return;
    }
    const int killedBefore = arena.Killed();
    long long allocations = 0;
    long long steps = 0;
    for (auto _ : state) {
        AllocationScope count;
        arena.Frame();
        allocations += count.Count();
        ++steps;
    }
    state.counters["allocs"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
    state.counters["alive"] = arena.Alive();
    state.counters["died"] = arena.Killed() - killedBefore;
    state.counters["released"] = arena.Released();
    state.counters["warm"] = arena.WarmedUp().frames;
    state.counters["settled"] = arena.WarmedUp().settled ? 1.0 : 0.0;
}

}  // namespace

BENCHMARK(HordeStep)->Name("Horde/Step")->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);

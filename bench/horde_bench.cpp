// Horde/Step/N: one physics step (one frame of 0.02 s: the spawner, the managed update of the hero
// and N enemies with their AI, the physics world's step) in the Horde scene, once all N enemies of
// a horde of grunts, archers and heavies are out and crowd the hero. The hero takes no damage, so
// the fight goes on for the whole run. Counters:
//   allocs   heap allocations per step once warm (operator new)
//   alive    share of the horde still alive after the last step (a sanity check)
#include <string>

#include <benchmark/benchmark.h>

#include "engine/core/scene.h"
#include "game/ai/horde_data.h"
#include "game/ai/horde_spawner.h"
#include "game/characters/character.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world/headless_world.h"

namespace {

constexpr float kStep = 0.02f;

// `count` enemies over the scene's eight spawn points, all released within the first steps.
std::string HordeJson(int count) {
    const char* kinds[] = {"characters/grunt.json",  "characters/grunt.json", "characters/archer.json",
                           "characters/grunt.json",  "characters/heavy.json", "characters/grunt.json",
                           "characters/archer.json", "characters/grunt.json"};
    std::string entries;
    for (int i = 0; i < 8; ++i) {
        const int amount = count / 8 + (i < count % 8 ? 1 : 0);
        if (!entries.empty()) entries += ", ";
        entries += std::string(R"({"_character": ")") + kinds[i] + R"(", "_amount": )" +
                   std::to_string(amount) + R"(, "_startDelay": 0, "_spawnRate": 0})";
    }
    return R"({"type": "HordeData", "_characters": [)" + entries + "]}";
}

class HordeArena {
public:
    // Characters are made from their data's template, which loads through the program's
    // database: the scene's content goes there too.
    explicit HordeArena(int count) {
        _world.AddFile("horde/bench_horde.json", HordeJson(count));
        if (!_world.BuildScene("scenes/Horde.json")) return;
        engine::Scene& scene = _world.Scene();
        _spawner = scene.FindObjectOfType<HordeSpawner>();
        if (_spawner) _spawner->SetTestHorde(_world.Content().Load<HordeData>("horde/bench_horde.json"));
        for (Character* c : scene.FindObjectsOfType<Character>()) c->SetDamageProtection(true);  // the hero
        Frame();  // everything starts
    }

    bool Ready() const { return _spawner && _spawner->TotalCount() > 0; }
    void Frame() { _world.Engine().Frame(kStep); }

    double Alive() const {
        if (!_spawner || _spawner->TotalCount() == 0) return 0.0;
        return 1.0 -
               static_cast<double>(_spawner->KilledCount()) / static_cast<double>(_spawner->TotalCount());
    }
    double Released() const { return _spawner ? static_cast<double>(_spawner->ReleasedCount()) : 0.0; }

private:
    HeadlessWorld _world{{.seed = 7, .database = HeadlessWorld::Database::Main}};
    HordeSpawner* _spawner = nullptr;
};

void HordeStep(benchmark::State& state) {
    HordeArena arena(static_cast<int>(state.range(0)));
    if (!arena.Ready()) {
        state.SkipWithError("the Horde scene did not load or its spawner created nobody");
        return;
    }
    // Warm: all out and at the hero, every kind has attacked once (the heavies arrive last and their
    // first slams fill the effect pools), buffers grown: 25 s of play.
    for (int i = 0; i < 1500; ++i) arena.Frame();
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
    state.counters["released"] = arena.Released();
}

}  // namespace

BENCHMARK(HordeStep)->Name("Horde/Step")->Arg(200)->Unit(benchmark::kMicrosecond);

// Dungeon benchmark: a whole level built in a headless scene from the game's content — the tree
// with its retry loop, rooms and corridors instantiated, exits opened, materials swapped, the
// blocker pool, the navigation mesh of every room and corridor, the light probes, the rooms'
// enemy waves (every enemy made, placed on the mesh and left inactive) and the player placed on
// the mesh — over a new seed each iteration. The previous level's removal at the end of the frame
// is left out of the timing. Counters: "rooms" (rooms per level), "tiles" (navigation tiles built
// per level), "enemies" (enemies made per level). Dungeon/BuildLevelNoEnemies is the same build
// with the level groups' enemies taken away, for the share of the population. Dungeon/BuildLevel
// builds the generator's starting level; Dungeon/BuildLevel/L builds dungeon level L (its own
// level group: materials, enemies and their numbers).
#include <cstdint>

#include <benchmark/benchmark.h>

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/nav/nav_mesh.h"
#include "engine/nav/nav_mesh_world.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "tests/support/world/headless_world.h"

namespace {

using namespace LevelGeneration;

void Build(benchmark::State& state, bool enemies, int dungeonLevel) {
    engine::Log::SetMinimumLevel(engine::LogLevel::Warning);  // a few info lines per level otherwise
    {
        HeadlessWorld world({.navigation = true});
        const engine::Template* tmpl = world.LoadTemplate("templates/dungeon/generator.json");
        if (!tmpl) {
            state.SkipWithError("the dungeon generator template does not load");
            engine::Log::SetMinimumLevel(engine::LogLevel::Info);
            return;
        }
        engine::Scene& scene = world.Scene();
        world.Create("Player");
        LevelPrefabSticher* generator = engine::Instantiate(scene, *tmpl)->GetComponent<LevelPrefabSticher>();
        generator->regenerateOnStart = false;
        if (!enemies)
            for (LevelGroup& group : generator->levelGroups) group.enemies = {};

        std::uint64_t seed = 1;
        auto level = [&] {
            if (dungeonLevel > 0) generator->SetDungeonLevel(dungeonLevel);
        };
        long long rooms = 0, tiles = 0, made = 0;
        auto build = [&] {
            engine::Random::Seed(seed++);
            level();
            benchmark::DoNotOptimize(generator->GenerateReadyToPlayDungeon());
            rooms += static_cast<long long>(generator->LevelTree().size());
            tiles += engine::NavMesh::World().LastBuiltTileCount();
            made += static_cast<long long>(generator->SpawnedCharacters().size());
        };
        for (int i = 0; i < 3; ++i) {  // warm: templates resolved, pools and buffers grown
            build();
            scene.ProcessPendingDestroys();
        }
        rooms = tiles = made = 0;
        for (auto _ : state) {
            build();
            state.PauseTiming();
            scene.ProcessPendingDestroys();
            state.ResumeTiming();
        }
        const double levels = static_cast<double>(state.iterations());
        state.counters["rooms"] = static_cast<double>(rooms) / levels;
        state.counters["tiles"] = static_cast<double>(tiles) / levels;
        state.counters["enemies"] = static_cast<double>(made) / levels;
    }
    engine::Log::SetMinimumLevel(engine::LogLevel::Info);
}

void BuildLevel(benchmark::State& state) { Build(state, true, 0); }
void BuildLevelAt(benchmark::State& state) { Build(state, true, static_cast<int>(state.range(0))); }
void BuildLevelNoEnemies(benchmark::State& state) { Build(state, false, 0); }

}  // namespace

BENCHMARK(BuildLevel)->Name("Dungeon/BuildLevel")->Unit(benchmark::kMillisecond);
BENCHMARK(BuildLevelAt)->Name("Dungeon/BuildLevel")->Arg(1)->Arg(3)->Arg(6)->Arg(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildLevelNoEnemies)->Name("Dungeon/BuildLevelNoEnemies")->Unit(benchmark::kMillisecond);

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
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/scene.h"
#include "game/ai/horde_data.h"
#include "game/ai/horde_spawner.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world/headless_world.h"
#include "bench/warm_up.h"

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
        Frame();  // everything starts
    }

    // Warms the scene up: every character is kept from damage as it comes out and watched for its
    // first attack; done when the whole horde is out, every kind has attacked and the step has
    // settled (see WarmUp).
    bool Warm() {
        engine::Scene& scene = _world.Scene();
        std::set<const CharacterData*> kinds, attacked;
        std::set<Character*> watched;
        std::vector<std::pair<Character*, engine::EventToken>> tokens;
        const GameManager* manager = GameManager::Instance();
        const Character* hero = manager ? manager->Player() : nullptr;
        auto observe = [&] {
            // Once the whole horde is out and watched, there is nobody new to look for.
            if (_spawner->ReleasedCount() == _spawner->TotalCount() &&
                static_cast<int>(watched.size()) >= _spawner->TotalCount())
                return;
            for (Character* c : scene.FindObjectsOfType<Character>()) {
                c->SetDamageProtection(true);
                if (c == hero || !c->Data() || !watched.insert(c).second) continue;
                const CharacterData* kind = c->Data();
                kinds.insert(kind);
                tokens.emplace_back(c, c->OnAttack.Subscribe(
                                           [&attacked, kind](const Tolvern::FightSystem::Move*) { attacked.insert(kind); }));
            }
        };
        auto ready = [&] {
            return _spawner->ReleasedCount() == _spawner->TotalCount() && !kinds.empty() &&
                   attacked.size() == kinds.size();
        };
        observe();
        const WarmUpResult result = WarmUp(scene, [&] { Frame(); }, observe, ready, 100, 4000);
        for (auto& [c, token] : tokens) c->OnAttack.Unsubscribe(token);
        _warm = result;
        return !kinds.empty() && attacked.size() == kinds.size();
    }
    const WarmUpResult& WarmedUp() const { return _warm; }

    bool Ready() const { return _spawner && _spawner->TotalCount() > 0; }
    void Frame() { _world.Engine().Frame(kStep); }

    double Alive() const {
        if (!_spawner || _spawner->TotalCount() == 0) return 0.0;
        return 1.0 -
               static_cast<double>(_spawner->KilledCount()) / static_cast<double>(_spawner->TotalCount());
    }
    int Killed() const { return _spawner ? _spawner->KilledCount() : 0; }
    double Released() const { return _spawner ? static_cast<double>(_spawner->ReleasedCount()) : 0.0; }

private:
    HeadlessWorld _world{{.seed = 7, .database = HeadlessWorld::Database::Main}};
    HordeSpawner* _spawner = nullptr;
    WarmUpResult _warm;
};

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

// World/Breakables/50: one frame (1/60 s: the managed loop, a physics step) while fifty broken
// crates of the game's own content (templates/world/crate_crypt.json, depth 3: up to eight pieces
// each) throw their pieces to the ground. When the pieces of a volley have landed, a new volley of
// fifty is made and broken outside the timing, so every timed frame has pieces in the air.
// Counters:
//   allocs   heap allocations per frame once warm (operator new and Bullet's allocator)
//   pieces   pieces of one volley (all of them in the air when it is broken)
//   frames   frames a volley flies (a sanity check: about half a second)
#include <vector>

#include <BulletCollision/btBulletCollisionCommon.h>
#include <benchmark/benchmark.h>
#include <glm/vec3.hpp>

#include "engine/assets/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/scene.h"
#include "game/world/breakable_object.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world/headless_world.h"

namespace {

constexpr int kCrates = 50;
constexpr float kFrame = 1.0f / 60.0f;

class BreakableYard {
public:
    BreakableYard() {
        _world.StartGameManager("setup.json");
        _world.AddBox("Floor", {0, -0.5f, 0}, {60, 1, 60}, 3);
        _crate = _world.LoadTemplate("templates/world/crate_crypt.json");
        _crates.reserve(kCrates);
    }
    bool Loaded() const { return _crate != nullptr; }

    // Fifty fresh crates, started (their pieces built), then broken.
    void NewVolley() {
        for (const auto& crate : _crates)
            if (BreakableObject* b = crate.Get()) _world.Scene().Destroy(b->gameObject());
        _crates.clear();
        for (int i = 0; i < kCrates; ++i) {
            const glm::vec3 at(static_cast<float>(i % 10) * 2.5f - 11.0f, 0.0f,
                               static_cast<float>(i / 10) * 2.5f - 5.0f);
            engine::GameObject* o = engine::Instantiate(_world.Scene(), *_crate, at, glm::quat(1, 0, 0, 0));
            _crates.emplace_back(o->GetComponent<BreakableObject>());
        }
        Frame();  // they start: pieces built
        for (const auto& crate : _crates) crate->Break();
    }

    bool Flying() const {
        for (const auto& crate : _crates)
            if (crate && crate->Exploding()) return true;
        return false;
    }
    // Counted right after a break, before any frame: every piece of the volley.
    int PiecesInTheAir() const {
        int n = 0;
        for (const auto& crate : _crates)
            if (crate)
                for (const auto& piece : crate->ShatterPieces()) n += piece.hitGround ? 0 : 1;
        return n;
    }

    void Frame() { _world.Engine().Frame(kFrame); }

private:
    HeadlessWorld _world{{.seed = 3}};
    const engine::Template* _crate = nullptr;
    std::vector<engine::Handle<BreakableObject>> _crates;
};

void BreakablesFlying(benchmark::State& state) {
    static const bool counting = [] {
        btAlignedAllocSetCustom(AllocationCounter::Malloc, AllocationCounter::Free);
        return true;
    }();
    (void)counting;
    {
        BreakableYard yard;
        if (!yard.Loaded()) {
            state.SkipWithError("the crate template does not load");
            return;
        }
        // Warm: a whole volley flown, and the first frames of the next one.
        yard.NewVolley();
        while (yard.Flying()) yard.Frame();
        yard.NewVolley();
        const int pieces = yard.PiecesInTheAir();
        yard.Frame();

        long long allocations = 0, frames = 0, volleys = 1;
        for (auto _ : state) {
            if (!yard.Flying()) {
                state.PauseTiming();
                ++volleys;
                yard.NewVolley();
                state.ResumeTiming();
            }
            AllocationScope count;
            yard.Frame();
            allocations += count.Count();
            ++frames;
        }
        state.counters["allocs"] =
            frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
        state.counters["pieces"] = pieces;
        state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(volleys);
    }
}

}  // namespace

BENCHMARK(BreakablesFlying)->Name("World/Breakables/50")->Unit(benchmark::kMicrosecond);

// Characters/Step/N: one physics step (one frame of 0.02 s: the managed update of N characters, the
// physics world's step) with N characters walking and colliding in a walled room of 24 x 24 m.
// Every character walks on a slowly turning heading, so they keep running into the walls and into
// each other. Counters:
//   allocs   heap allocations per step once warm (operator new, Bullet's and Detour's allocators)
//   warm     steps the warm-up took; settled: 1 when it ended with allocation-free steps
// Nobody takes damage, so the population stays the same.
//   grounded share of the characters standing on the floor after the last step (a sanity check)
#include <cmath>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "game/characters/character.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world/headless_world.h"
#include "bench/warm_up.h"

namespace {

constexpr float kStep = 0.02f;
// The inner wall faces lie at plus and minus this value, so the walkable square is 24 m on a side.
constexpr float kHalfRoom = 12.0f;

const char* kSetup = R"({
  "_gravityMultiplier": 2.0, "_maximumGravity": -30.0, "_globalDrag": 1.0,
  "_deathTypes": [{"_name": "DeathFall"}],
  "_terrainLayer": [3], "_obstacleLayer": [4, 6, 7, 8],
  "_teams": [{"_name": "Player", "_selfLayer": {"_layerIndex": 6}, "_targetsLayer": [7]},
             {"_name": "Enemy", "_selfLayer": {"_layerIndex": 7}, "_targetsLayer": [6]}]
})";
const char* kData = R"({
  "_stats": {"_health": 10, "_damage": 1, "_forwardSpeed": 3.5, "_rotationSpeed": 10, "_movementDrag": 8},
  "_defaultTeam": {"_index": 1}
})";
const char* kWalker = R"({"name": "Walker", "components": [
  {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
  {"type": "CapsuleCollider", "radius": 0.4, "height": 1.9, "center": [0, 0.95, 0]},
  {"type": "Character", "_data": "characters/bench.json",
   "_collisionSettings": {"_top": 1.5, "_bottom": 0.4, "_radius": 0.4, "_stepHeight": 0.3}}]})";
class CharacterRoom {
public:
    explicit CharacterRoom(int count) {
        _world.AddFile("setup.json", kSetup);
        _world.AddFile("characters/bench.json", kData);
        _world.AddFile("templates/bench/walker.json", kWalker);

        _world.StartGameManager();
        _world.AddBox("Box", {0, -0.5f, 0}, {2 * kHalfRoom + 2, 1, 2 * kHalfRoom + 2}, 3);
        _world.AddBox("Box", {kHalfRoom + 0.5f, 1, 0}, {1, 2, 2 * kHalfRoom}, 4);
        _world.AddBox("Box", {-kHalfRoom - 0.5f, 1, 0}, {1, 2, 2 * kHalfRoom}, 4);
        _world.AddBox("Box", {0, 1, kHalfRoom + 0.5f}, {2 * kHalfRoom, 2, 1}, 4);
        _world.AddBox("Box", {0, 1, -kHalfRoom - 0.5f}, {2 * kHalfRoom, 2, 1}, 4);

        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        const float spacing = (2 * kHalfRoom - 2) / static_cast<float>(side);
        for (int i = 0; i < count; ++i) {
            const glm::vec3 at(-kHalfRoom + 1 + spacing * (0.5f + static_cast<float>(i % side)), 0.0f,
                               -kHalfRoom + 1 + spacing * (0.5f + static_cast<float>(i / side)));
            engine::GameObject* o = _world.Place("templates/bench/walker.json", at);
            _characters.push_back(o->GetComponent<Character>());
            _characters.back()->SetDamageProtection(true);  // the population stays the same
            _headings.push_back(engine::Random::Range(0.0f, 6.2831853f));
        }
        Frame();  // everything starts
    }

    // The controllers' part of a frame: every character walks on its turning heading.
    void Drive() {
        for (std::size_t i = 0; i < _characters.size(); ++i) {
            _headings[i] += 0.02f;
            _characters[i]->Move({std::cos(_headings[i]), std::sin(_headings[i])});
        }
    }

    void Frame() { _world.Engine().Frame(kStep); }
    engine::Scene& Scene() { return _world.Scene(); }

    double Grounded() const {
        int grounded = 0;
        for (const Character* c : _characters) grounded += c->IsGrounded() ? 1 : 0;
        return static_cast<double>(grounded) / static_cast<double>(_characters.size());
    }

private:
    HeadlessWorld _world{{.seed = 7, .shippedFiles = false}};
    std::vector<Character*> _characters;
    std::vector<float> _headings;
};

void CharactersStep(benchmark::State& state) {
    CharacterRoom room(static_cast<int>(state.range(0)));
    // Warm: everyone walking and colliding until the step settles (bench/warm_up.h).
    room.Drive();
    const WarmUpResult warm =
        WarmUp(room.Scene(), [&] { room.Frame(); }, [&] { room.Drive(); }, [] { return true; }, 100, 3000);
    long long allocations = 0;
    long long steps = 0;
    for (auto _ : state) {
        room.Drive();
        AllocationScope count;
        room.Frame();
        allocations += count.Count();
        ++steps;
    }
    state.counters["allocs"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
    state.counters["grounded"] = room.Grounded();
    state.counters["warm"] = warm.frames;
    state.counters["settled"] = warm.settled ? 1.0 : 0.0;
}

}  // namespace

BENCHMARK(CharactersStep)->Name("Characters/Step")->Arg(10)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

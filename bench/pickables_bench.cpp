// World/Pickables/N: one frame (0.02 s, one physics step) of a room with N pickables lying about:
// two thirds are equipment resting on the floor, floating up and down over the glow of their level;
// the rest are coins thrown again with a random force every time they land, so that flights and
// bounces (rays down to the terrain and along the way against walls) are always going on.
// Counters:
//   allocs   heap allocations per frame once warm
//   flying   pickables in flight after the last frame (a sanity check)
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "game/progression/inventory_item.h"
#include "game/world/pickable_item.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world/headless_world.h"

namespace {

constexpr float kStep = 0.02f;
// The walls' inner faces stand at plus and minus 10, and the floor is 22 wide, so it reaches 1 m
// further on each side and runs under the walls.
constexpr float kHalfRoom = 10.0f;

// The layer numbers here must agree with the rest of the file: 3 is given to the floor box, 4 to
// the walls, and 5 is the layer of both pickable templates.
const char* kSetup = R"({
  "_gravityMultiplier": 2.0, "_maximumGravity": -30.0, "_deathTypes": [{"_name": "DeathFall"}],
  "_terrainLayer": [3], "_obstacleLayer": [4], "_defaultObstacleLayer": {"_layerIndex": 4},
  "_interactableLayer": {"_layerIndex": 5},
  "_teams": [{"_name": "Player", "_selfLayer": {"_layerIndex": 6}, "_targetsLayer": [7]}],
  "_pickableSettings": {"_floatTop": 0.75, "_floatBottom": 0.4, "_floatSpeed": 0.8, "_bounciness": 0.45,
                        "_maxBounces": 2, "_forcesDrag": 0.1},
  "_equipmentLevelSettings": {"_levels": [{"_name": "Rare", "_pickableParticles": "templates/bench/glow.json"}]}
})";
// At 10 particles a second living at most 1.4 s, about 14 are alive at once, which stays under the
// cap of 16.
const char* kGlow = R"({"name": "Glow", "components": [
  {"type": "ParticleSystem", "looping": true, "playOnEnable": true, "duration": 1, "startLifetime": [0.8, 1.4],
   "startSpeed": [0.3, 0.7], "startSize": [0.06, 0.12], "rateOverTime": 10, "maxParticles": 16,
   "shape": "Cone", "radius": 0.45, "angle": 5, "simulationSpace": "World"}]})";
const char* kWeaponPickable = R"({"name": "Sword pickable", "layer": 5,
  "components": [{"type": "PickableItem"}, {"type": "SphereCollider", "radius": 0.45}],
  "children": [{"name": "Blade", "components": [{"type": "MeshFilter", "mesh": "Box", "size": [0.05, 1, 0.1]},
                                               {"type": "MeshRenderer"}]}]})";
// Two spheres: the wide one is a trigger, the 0.2 one is solid.
const char* kCoinPickable = R"({"name": "Coins pickable", "layer": 5,
  "components": [{"type": "EventPickable", "_autoPickup": true, "_playerOnly": true,
                            "_onPick": [{"target": "#", "type": "PickableCoin", "method": "Pickup"}]},
                 {"type": "PickableCoin", "coinAmount": 5},
                 {"type": "SphereCollider", "radius": 0.75, "isTrigger": true}, {"type": "SphereCollider", "radius": 0.2}],
  "children": [{"name": "Coin", "components": [{"type": "MeshFilter", "mesh": "Cylinder", "radius": 0.09},
                                              {"type": "MeshRenderer"}]}]})";
// Level index 0 selects the one entry of _levels in the setup, and with it the glow template; the
// coins below name no level.
const char* kWeapon = R"({"type": "WeaponItem", "_name": "Sword", "_showParticleEffects": true,
  "_pickableObject": "templates/bench/sword_pickable.json", "_level": {"_index": 0}})";
const char* kCoins = R"({"type": "ConsumableItem", "_name": "Coins", "_floatEffect": false,
  "_pickableObject": "templates/bench/coins_pickable.json"})";

// The draws share one generator, so changing their order or number changes every later throw and
// position.
glm::vec3 Throw() {
    const float x = engine::Random::Range(-2.0f, 2.0f);
    const float z = engine::Random::Range(-2.0f, 2.0f);
    const float y = engine::Random::Range(3.0f, 5.0f);
    return {x, y, z};
}

class PickableRoom {
public:
    // The files are registered before the manager starts and before the items load, because they
    // refer to each other by path. The floor and walls are in place before anything is spawned.
    explicit PickableRoom(int count) {
        _world.AddFile("setup.json", kSetup);
        _world.AddFile("templates/bench/glow.json", kGlow);
        _world.AddFile("templates/bench/sword_pickable.json", kWeaponPickable);
        _world.AddFile("templates/bench/coins_pickable.json", kCoinPickable);
        _world.AddFile("items/sword.json", kWeapon);
        _world.AddFile("items/coins.json", kCoins);
        _world.StartGameManager();
        _world.AddBox("Floor", {0, -0.5f, 0}, {2 * kHalfRoom + 2, 1, 2 * kHalfRoom + 2}, 3);
        _world.AddBox("Wall", {kHalfRoom + 0.5f, 1, 0}, {1, 2, 2 * kHalfRoom}, 4);
        _world.AddBox("Wall", {-kHalfRoom - 0.5f, 1, 0}, {1, 2, 2 * kHalfRoom}, 4);
        _world.AddBox("Wall", {0, 1, kHalfRoom + 0.5f}, {2 * kHalfRoom, 2, 1}, 4);
        _world.AddBox("Wall", {0, 1, -kHalfRoom - 0.5f}, {2 * kHalfRoom, 2, 1}, 4);
        const InventoryItem* sword = _world.Content().Load<InventoryItem>("items/sword.json");
        _coins = _world.Content().Load<InventoryItem>("items/coins.json");
        for (int i = 0; i < count; ++i) {
            // Keeps 1 m clear of the walls, more than the largest collider radius of 0.75.
            const glm::vec3 at(engine::Random::Range(-kHalfRoom + 1, kHalfRoom - 1), 0.5f,
                               engine::Random::Range(-kHalfRoom + 1, kHalfRoom - 1));
            // With a count of 100 this picks i = 2, 5, ... 98: 33 coins, leaving 67 swords.
            if (i % 3 == 2) {
                _thrown.push_back(_coins->SpawnItem(at, Throw()));
            } else {
                sword->SpawnItem(at, glm::vec3(0.0f));
            }
        }
        Frame();
    }

    // What gameplay does between frames: coins that landed are thrown again.
    void Throwing() {
        // Reuses the landed pickable instead of spawning another, so the population stays constant
        // and the pointers in _thrown remain the ones to ask. Coins still in flight are left
        // alone.
        for (PickableItem* p : _thrown)
            if (!p->InFlight()) p->SetItem(_coins, Throw());
    }

    void Frame() { _world.Engine().Frame(kStep); }

    double Flying() const {
        int n = 0;
        for (const PickableItem* p : _thrown) n += p->InFlight() ? 1 : 0;
        return n;
    }

private:
    // Declared first and so destroyed last: the pointers below refer to things that live in this
    // world.
    HeadlessWorld _world{{.seed = 7, .shippedFiles = false}};
    const InventoryItem* _coins = nullptr;
    std::vector<PickableItem*> _thrown;
};

void WorldPickables(benchmark::State& state) {
    PickableRoom room(static_cast<int>(state.range(0)));
    // 200 frames of 0.02 s are 4 s of simulated time, spent before the timed loop starts.
    for (int i = 0; i < 200; ++i) {  // warm: every coin has landed and been thrown again
        room.Throwing();
        room.Frame();
    }
    long long allocations = 0;
    long long frames = 0;
    for (auto _ : state) {
        // A new scope each iteration counts just the throws and the frame, leaving out the
        // harness's own work between iterations.
        AllocationScope count;
        room.Throwing();
        room.Frame();
        allocations += count.Count();
        ++frames;
    }
    // An average, so a rare allocation shows as a fraction: 5 over 1000 frames gives 0.005.
    state.counters["allocs"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["flying"] = room.Flying();
}

}  // namespace

BENCHMARK(WorldPickables)->Name("World/Pickables")->Arg(100)->Unit(benchmark::kMicrosecond);

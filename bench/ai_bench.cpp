// AI/Step/N: one physics step (one frame of 0.02 s: the managed update — every AI controller's
// decision, detection, attack and agent routines and every character's movement — the navigation
// agents' steps and the physics world's step) with N AI characters in one headless scene on a baked
// 60 x 60 m floor with pillars. Four targets walk on slowly turning headings, so the AI keep
// re-planning their chases, reaching their targets and choosing attacks. Nobody takes damage, so
// the population stays the same. Counters:
//   allocs   heap allocations per step once warm (operator new, Bullet's and Detour's allocators)
//   chasing  share of the AI chasing after the last step (a sanity check: the rest attack)
//   warm     steps the warm-up took; settled: 1 when it ended with allocation-free steps
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "engine/nav/nav_mesh_surface.h"
#include "engine/physics/box_collider.h"
#include "game/ai/ai_controller.h"
#include "game/characters/character.h"
#include "game/fight/hit_data.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world/headless_world.h"
#include "bench/warm_up.h"

namespace {

// Builds a scene from JSON held in memory and measures a frame as the number of AI characters
// grows. AiScene installs the counting allocators, then adds content, floor, navigation mesh,
// targets and enemies, in that order because the later stages build on the earlier ones. AiStep
// alternates Drive, which steers the targets, with Frame, first to warm the scene up and then
// under the timer. The timed loop covers both calls, while allocations are counted around Frame
// alone.
constexpr float kStep = 0.02f;
constexpr float kHalfFloor = 30.0f;
constexpr int kTargets = 4;

// The layer numbers tie the scene together: the constructor puts the floor on layer 3 and the
// pillars on 4, and each team's _targetsLayer is the other team's _selfLayer (6 and 7).
const char* kSetup = R"({
  "_gravityMultiplier": 2.0, "_maximumGravity": -30.0, "_globalDrag": 1.0,
  "_deathTypes": [{"_name": "DeathFall"}],
  "_terrainLayer": [3], "_obstacleLayer": [4, 6, 7],
  "_playerTeam": {"_index": 0},
  "_teams": [{"_name": "Player", "_selfLayer": {"_layerIndex": 6}, "_targetsLayer": [7]},
             {"_name": "Enemy", "_selfLayer": {"_layerIndex": 7}, "_targetsLayer": [6]}]
})";
const char* kClip = R"({"length": 0.6, "wrapMode": "Once", "tracks": []})";
const char* kMove = R"({"_id": "BenchSwing", "_animation": "clips/bench_swing.json", "_idealDistance": 1.6})";
// Team index 1 is the second entry of _teams in the setup. The forward speed of 3.5 against the
// targets' 2.5 lets a chase close the distance.
const char* kEnemyData = R"({
  "_stats": {"_health": 10, "_damage": 1, "_forwardSpeed": 3.5, "_rotationSpeed": 10, "_movementDrag": 8},
  "_defaultTeam": {"_index": 1}, "_attack1": "moves/bench_swing.json"
})";
const char* kTargetData = R"({
  "_stats": {"_health": 10, "_damage": 1, "_forwardSpeed": 2.5, "_rotationSpeed": 10, "_movementDrag": 8},
  "_defaultTeam": {"_index": 0}
})";
const char* kAiData = R"({"_thinkRate": 0.3, "_attackRate": 1.0, "_comboEfficiency": 0.5, "_comboSpeed": 0.3,
  "_revengeChance": 1.0, "_attackDistance": 1.6})";

std::string CharacterJson(const char* data, bool ai) {
    return std::string(R"({"name": "Unit", "components": [
      {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
      {"type": "CapsuleCollider", "radius": 0.4, "height": 1.9, "center": [0, 0.95, 0]},
      {"type": "Character", "_data": ")") +
           data +
           R"(", "_collisionSettings": {"_top": 1.5, "_bottom": 0.4, "_radius": 0.4, "_stepHeight": 0.3}})" +
           (ai ? R"(, {"type": "AiController", "_defaultAiData": "ai/bench.json"})" : "") + "]}";
}
class AiScene {
public:
    explicit AiScene(int count) {
        _world.AddFile("setup.json", kSetup);
        _world.AddFile("clips/bench_swing.json", kClip);
        _world.AddFile("moves/bench_swing.json", kMove);
        _world.AddFile("characters/bench_enemy.json", kEnemyData);
        _world.AddFile("characters/bench_target.json", kTargetData);
        _world.AddFile("ai/bench.json", kAiData);
        _world.AddFile("templates/bench/enemy.json", CharacterJson("characters/bench_enemy.json", true));
        _world.AddFile("templates/bench/target.json", CharacterJson("characters/bench_target.json", false));

        _world.StartGameManager();
        engine::GameObject* floor =
            _world.AddBox("Box", {0, -0.5f, 0}, {2 * kHalfFloor, 1, 2 * kHalfFloor}, 3)->gameObject();
        for (int x = -1; x <= 1; ++x)
            for (int z = -1; z <= 1; ++z)
                if (x != 0 || z != 0) _world.AddBox("Box", {x * 15.0f, 1, z * 15.0f}, {3, 2, 3}, 4, floor);
        auto* surface = floor->AddComponent<engine::NavMeshSurface>();
        surface->SetLayerMask(1u << 3 | 1u << 4);
        surface->BuildNavMesh();

        for (int i = 0; i < kTargets; ++i) {
            const float a = static_cast<float>(i) * 1.5707963f;
            engine::GameObject* o =
                _world.Place("templates/bench/target.json", {std::cos(a) * 8.0f, 0, std::sin(a) * 8.0f});
            _targets.push_back(o->GetComponent<Character>());
            _headings.push_back(a);
        }
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
        const float spacing = (2 * kHalfFloor - 4) / static_cast<float>(side);
        for (int i = 0; i < count; ++i) {
            const glm::vec3 at(-kHalfFloor + 2 + spacing * (0.5f + static_cast<float>(i % side)), 0.0f,
                               -kHalfFloor + 2 + spacing * (0.5f + static_cast<float>(i / side)));
            engine::GameObject* o = _world.Place("templates/bench/enemy.json", at);
            _ais.push_back(o->GetComponent<AiController>());
            _aiCharacters.push_back(o->GetComponent<Character>());
        }
        // Nobody's health falls: the same population fights for the whole run.
        for (Character* t : _targets) t->SetDamageProtection(true);
        for (Character* c : _aiCharacters) {
            c->SetDamageProtection(true);
            _attackTokens.emplace_back(c, c->OnAttack.Subscribe([this](const Tolvern::FightSystem::Move*) { _attacked = true; }));
        }
        Frame();  // everything starts
        // Each AI is set on one target, as if that target had hit it.
        for (std::size_t i = 0; i < _ais.size(); ++i)
            _ais[i]->ReactDamage(_targets[i % _targets.size()], Tolvern::FightSystem::HitData());
    }

    // The targets' controllers: each walks on its turning heading.
    void Drive() {
        for (std::size_t i = 0; i < _targets.size(); ++i) {
            _headings[i] += 0.01f;
            _targets[i]->Move({std::cos(_headings[i]), std::sin(_headings[i])});
        }
    }

    void Frame() { _world.Engine().Frame(kStep); }
    engine::Scene& Scene() { return _world.Scene(); }
    bool Attacked() const { return _attacked; }
    void StopWatching() {
        for (auto& [c, token] : _attackTokens) c->OnAttack.Unsubscribe(token);
        _attackTokens.clear();
    }

    double Chasing() const {
        int chasing = 0;
        for (const AiController* ai : _ais) chasing += ai->State() == AiController::aiState::Chase ? 1 : 0;
        return static_cast<double>(chasing) / static_cast<double>(_ais.size());
    }

private:
    HeadlessWorld _world{{.seed = 7, .shippedFiles = false, .navigation = true}};
    std::vector<Character*> _targets;
    std::vector<float> _headings;
    std::vector<AiController*> _ais;
    std::vector<Character*> _aiCharacters;
    std::vector<std::pair<Character*, engine::EventToken>> _attackTokens;
    bool _attacked = false;
};

void AiStep(benchmark::State& state) {
    AiScene scene(static_cast<int>(state.range(0)));
    // Warm: paths planned, targets reached, an attack made, then the step settled (bench/warm_up.h).
    scene.Drive();
    const WarmUpResult warm = WarmUp(
        scene.Scene(), [&] { scene.Frame(); }, [&] { scene.Drive(); }, [&] { return scene.Attacked(); }, 100, 3000);
    scene.StopWatching();
    long long allocations = 0;
    long long steps = 0;
    for (auto _ : state) {
        scene.Drive();
        AllocationScope count;
        scene.Frame();
        allocations += count.Count();
        ++steps;
    }
    state.counters["allocs"] = steps ? static_cast<double>(allocations) / static_cast<double>(steps) : 0.0;
    state.counters["chasing"] = scene.Chasing();
    state.counters["warm"] = warm.frames;
    state.counters["settled"] = warm.settled ? 1.0 : 0.0;
}

}  // namespace

BENCHMARK(AiStep)->Name("AI/Step")->Arg(25)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond);

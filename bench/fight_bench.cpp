// Fight benchmarks, each timing one physics step (one frame of 0.02 s: the managed update of every
// character, their moves, hits and projectiles, and the physics world's step) in one headless scene.
//
// Fight/Hits/50x200: 50 attackers stand among 200 targets on a 1.5 m grid and attack without
// pause. Their move (1 s) has two hit windows: one hit per target in the first half, a hit every
// 0.1 s in the second, each a 1.6 m sphere around the body centre, so every attacker touches several
// targets on every step.
// Fight/Hits/0x250: the same 250 characters with nobody attacking (the step without hits).
// Fight/Projectiles/200: 10 shooters keep 20 projectiles each in flight (refired as they end) toward
// a line of 20 targets: half sphere tests, half ray tests, with pooled visuals and landing markers.
//
// Counters:
//   allocs   heap allocations per step once warm (operator new and Bullet's allocator)
//   hits     hits delivered per step (a sanity check)
#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "game/characters/character.h"
#include "game/fight/death_type_reference.h"
#include "game/fight/move.h"
#include "game/fight/move_frame_data.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world/headless_world.h"

namespace {

constexpr float kStep = 0.02f;

const char* kSetup = R"({
  "_gravityMultiplier": 2.0, "_maximumGravity": -30.0, "_globalDrag": 1.0,
  "_deathTypes": [{"_name": "DeathFall"}],
  "_terrainLayer": [3], "_obstacleLayer": [4, 6, 7],
  "_projectilesObstacle": [4], "_projectilesGroundObstacle": [3],
  "_playerTeam": {"_index": 0},
  "_teams": [{"_name": "Player", "_selfLayer": {"_layerIndex": 6}, "_targetsLayer": [7]},
             {"_name": "Enemy", "_selfLayer": {"_layerIndex": 7}, "_targetsLayer": [6]}]
})";
const char* kClip = R"({"length": 1.0, "wrapMode": "Once", "tracks": []})";
const char* kSwing = R"({"_id": "BenchSwing", "_animation": "clips/bench_swing.json", "_autoTarget": false,
  "_frames": [
    {"_hitData": {"_castFromCenter": true, "_damage": 1, "_stunTime": 0, "_radius": 1.6, "_forces": [0, 0]},
     "_start": 0.0, "_end": 0.45, "_hitsPerTarget": 1, "_hitsFrequency": 0.5},
    {"_hitData": {"_castFromCenter": true, "_damage": 1, "_stunTime": 0, "_radius": 1.6, "_forces": [0, 0]},
     "_start": 0.5, "_end": 0.95, "_hitsPerTarget": 0, "_hitsFrequency": 0.1}]})";
// Sphere and ray projectiles, each with a visual and a landing marker.
const char* kVolley = R"({"_id": "BenchVolley", "_animation": "clips/bench_swing.json", "_projectiles": [
  {"_castTime": 0, "_offset": [0, 1, 0.6], "_randomness": 6,
   "_projectile": {"_speed": 12, "_lifeTime": 1.2, "_health": 2, "_hitObstacles": true,
                   "_prefab": "templates/bench/bolt.json", "_landIndicator": "templates/bench/marker.json"},
   "_hitFrames": {"_hitData": {"_damage": 1, "_castType": "Sphere", "_radius": 0.3, "_forces": [0, 0]},
                  "_hitsPerTarget": 1}},
  {"_castTime": 0, "_offset": [0, 1.2, 0.6], "_randomness": 6,
   "_projectile": {"_speed": 16, "_lifeTime": 0.9, "_health": 3, "_hitObstacles": true,
                   "_prefab": "templates/bench/bolt.json", "_landIndicator": "templates/bench/marker.json"},
   "_hitFrames": {"_hitData": {"_damage": 1, "_castType": "Ray", "_forces": [0, 0]},
                  "_hitsPerTarget": 0, "_hitsFrequency": 0.2}}]})";
const char* kBolt = R"({"name": "Bolt", "children": [
  {"name": "Mesh", "components": [{"type": "MeshFilter", "mesh": "Sphere", "size": [0.2, 0.2, 0.2]}, {"type": "MeshRenderer"}]}]})";
const char* kMarker = R"({"name": "Marker"})";
const char* kAttacker = R"({"_stats": {"_health": 1000000, "_damage": 1, "_forwardSpeed": 3, "_rotationSpeed": 10},
  "_defaultTeam": {"_index": 0}, "_attack1": "moves/bench_swing.json"})";
const char* kTarget = R"({"_stats": {"_health": 1000000, "_damage": 1, "_forwardSpeed": 3, "_rotationSpeed": 10},
  "_defaultTeam": {"_index": 1}})";

std::string CharacterJson(const char* data) {
    return std::string(R"({"name": "Unit", "components": [
      {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
      {"type": "CapsuleCollider", "radius": 0.4, "height": 1.9, "center": [0, 0.95, 0]},
      {"type": "Character", "_data": ")") +
           data + R"(", "_collisionSettings": {"_top": 1.5, "_bottom": 0.4, "_radius": 0.4, "_stepHeight": 0.3}}]})";
}

class FightScene {
public:
    FightScene() {
        _world.AddFile("setup.json", kSetup);
        _world.AddFile("clips/bench_swing.json", kClip);
        _world.AddFile("moves/bench_swing.json", kSwing);
        _world.AddFile("moves/bench_volley.json", kVolley);
        _world.AddFile("templates/bench/bolt.json", kBolt);
        _world.AddFile("templates/bench/marker.json", kMarker);
        _world.AddFile("characters/bench_attacker.json", kAttacker);
        _world.AddFile("characters/bench_target.json", kTarget);
        _world.AddFile("templates/bench/attacker.json", CharacterJson("characters/bench_attacker.json"));
        _world.AddFile("templates/bench/target.json", CharacterJson("characters/bench_target.json"));
        _world.StartGameManager();
        Box({0, -0.5f, 0}, {80, 1, 80}, 3);
    }

    const Tolvern::FightSystem::Move* LoadMove(const char* path) {
        return _world.Content().Load<Tolvern::FightSystem::Move>(path);
    }

    Character* Add(const char* templ, const glm::vec3& at, float yaw = 0.0f) {
        engine::GameObject* o = _world.Place(templ, at, glm::angleAxis(glm::radians(yaw), glm::vec3(0, 1, 0)));
        auto* c = o->GetComponent<Character>();
        c->OnDamage.Subscribe([this](Character*, const Character::HitData&) { ++_hits; });
        return c;
    }

    void Box(const glm::vec3& centre, const glm::vec3& size, int layer) { _world.AddBox("Box", centre, size, layer); }

    void Frame() { _world.Engine().Frame(kStep); }
    long long Hits() const { return _hits; }

private:
    HeadlessWorld _world{{.seed = 7, .shippedFiles = false}};
    long long _hits = 0;
};

// Runs the timed loop: `drive` is the controllers' part of a frame (inside the timing).
template <typename Drive>
void RunSteps(benchmark::State& state, FightScene& scene, Drive drive) {
    for (int i = 0; i < 150; ++i) {  // warm: pools, buffers and record tables at their working sizes
        drive();
        scene.Frame();
    }
    long long allocations = 0;
    long long steps = 0;
    const long long hits = scene.Hits();
    for (auto _ : state) {
        AllocationScope count;
        drive();
        scene.Frame();
        allocations += count.Count();
        ++steps;
    }
    const double n = steps ? static_cast<double>(steps) : 1.0;
    state.counters["allocs"] = static_cast<double>(allocations) / n;
    state.counters["hits"] = static_cast<double>(scene.Hits() - hits) / n;
}

void FightHits(benchmark::State& state, int attackers, int targets) {
    FightScene scene;
    // One grid, 1.5 m apart; every fifth cell (while they last) holds an attacker.
    const int total = attackers + targets;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(total))));
    std::vector<Character*> fighters;
    int placedAttackers = 0;
    for (int i = 0; i < total; ++i) {
        const glm::vec3 at(1.5f * static_cast<float>(i % side - side / 2), 0.0f,
                           1.5f * static_cast<float>(i / side - side / 2));
        const bool attacker = placedAttackers < attackers && (i % 5 == 2 || total - i <= attackers - placedAttackers);
        if (attacker) {
            fighters.push_back(scene.Add("templates/bench/attacker.json", at, 45.0f * static_cast<float>(i % 8)));
            ++placedAttackers;
        } else {
            scene.Add("templates/bench/target.json", at);
        }
    }
    scene.Frame();  // everything starts
    RunSteps(state, scene, [&] {
        for (Character* c : fighters) c->Attack(Tolvern::FightSystem::inputType::AttackA);
    });
}

void FightProjectiles(benchmark::State& state) {
    const int inFlight = static_cast<int>(state.range(0));
    constexpr int kShooters = 10;
    const int perShooter = inFlight / kShooters;
    FightScene scene;
    const Tolvern::FightSystem::Move* volley = scene.LoadMove("moves/bench_volley.json");
    std::vector<Character*> shooters;
    for (int i = 0; i < kShooters; ++i)
        shooters.push_back(scene.Add("templates/bench/attacker.json", {2.0f * static_cast<float>(i - kShooters / 2), 0, -6}));
    for (int i = 0; i < 20; ++i)
        scene.Add("templates/bench/target.json", {1.0f * static_cast<float>(i - 10), 0, 4.0f + static_cast<float>(i % 3)});
    scene.Box({0, 1, 14}, {30, 2, 1}, 4);  // a wall behind the targets
    scene.Frame();
    const Tolvern::FightSystem::DeathTypeReference death(0);
    std::size_t shot = 0;
    RunSteps(state, scene, [&] {
        for (Character* c : shooters)
            while (c->Projectiles().size() < static_cast<std::size_t>(perShooter))
                c->FireProjectile(volley->Projectiles()[shot++ % volley->Projectiles().size()], death, 0.0f);
    });
}

}  // namespace

BENCHMARK_CAPTURE(FightHits, 50x200, 50, 200)->Name("Fight/Hits/50x200")->Unit(benchmark::kMicrosecond);
// The same scene with nobody attacking: what the step costs without any hit.
BENCHMARK_CAPTURE(FightHits, 0x250, 0, 250)->Name("Fight/Hits/0x250")->Unit(benchmark::kMicrosecond);
BENCHMARK(FightProjectiles)->Name("Fight/Projectiles")->Arg(200)->Unit(benchmark::kMicrosecond);

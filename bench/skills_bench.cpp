// Skill benchmarks, over the shipped content (the database's skills, the knight).
//
// Skills/Offer: one reroll of the skills screen's offer (PlayerSkills::RerollSkills: the hero's
// eligible skills less the unlocked ones, refilled from the last offer, drawn into the offer slots)
// over the whole database, with a third of the skills unlocked. Budget: under 20 us, nothing
// allocated.
// Fight/Skills/50: one physics step (0.02 s) of the knight holding every passive skill of the
// database (boosts, shield recovery, kill rewards, level-up restores, extra projectiles, both orbs,
// resurrection) and swinging its chain without pause among 50 targets on a 1.5 m grid that die
// after a few hits and stand up again. Compare with Fight/Hits/50x200 (bench/fight_bench.cpp): 50
// attackers among 200 targets. The skills allocate nothing once warm; what this step allocates
// comes from Character::Respawn (a body back in the physics world, the game manager's registry),
// which the standing-up targets and the resurrected followers go through.
//
// Counters:
//   allocs   heap allocations per call / step once warm (operator new)
//   shots    projectiles fired per step (Fight/Skills: a sanity check that the skills act)
//   kills    targets killed per step
#include <cmath>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/progression/game_database.h"
#include "game/progression/player_skills.h"
#include "game/progression/player_stats.h"
#include "game/progression/skill.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/world/headless_world.h"

namespace {

constexpr float kStep = 0.02f;

// The shipped dungeon hero (the knight with its controller) and a game manager that finds it.
struct SkillsWorld {
    SkillsWorld() {
        world.AddFile("characters/bench_target.json", R"({
          "_stats": {"_health": 30, "_damage": 1, "_forwardSpeed": 3, "_rotationSpeed": 10},
          "_experience": 10, "_defaultTeam": {"_index": 1}})");
        world.AddFile("templates/bench/target.json", R"({"name": "Target", "components": [
          {"type": "Rigidbody", "isKinematic": true, "useGravity": false},
          {"type": "CapsuleCollider", "radius": 0.4, "height": 1.9, "center": [0, 0.95, 0]},
          {"type": "Character", "_data": "characters/bench_target.json",
           "_collisionSettings": {"_top": 1.5, "_bottom": 0.4, "_radius": 0.4, "_stepHeight": 0.3}}]})");
        world.Place("templates/dungeon/actors.json");
        manager = world.StartGameManager("setup.json");
        world.AddBox("Floor", {0, -0.5f, 0}, {80, 1, 80}, 3);
        skills = world.Place("templates/progression/player_skills.json")->GetComponent<PlayerSkills>();
        world.Engine().Frame(kStep);
        hero = manager ? manager->Player() : nullptr;
    }
    void Frame() { world.Engine().Frame(kStep); }

    HeadlessWorld world{{.seed = 7, .database = HeadlessWorld::Database::Main}};
    GameManager* manager = nullptr;
    PlayerSkills* skills = nullptr;
    Character* hero = nullptr;
};

void SkillsOffer(benchmark::State& state) {
    SkillsWorld w;
    PlayerStats* record = GameManager::PlayerData();
    const GameDatabase* database = w.manager ? w.manager->Database() : nullptr;
    if (!w.skills || !record || !database || !w.hero) {
        state.SkipWithError("the dungeon hero, its record or the skills did not load");
        return;
    }
    record->SetSkillPoints(1000);
    for (int id = 0; id < database->SkillCount(); id += 3) w.skills->UnlockSkill(id);
    for (int i = 0; i < 20; ++i) w.skills->RerollSkills();  // warm
    long long allocations = 0, calls = 0;
    for (auto _ : state) {
        AllocationScope count;
        w.skills->RerollSkills();
        allocations += count.Count();
        ++calls;
        benchmark::DoNotOptimize(w.skills->Offer().data());
    }
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(calls ? calls : 1);
    state.counters["skills"] = database->SkillCount();
}

void FightSkills(benchmark::State& state) {
    SkillsWorld w;
    const GameDatabase* database = w.manager ? w.manager->Database() : nullptr;
    if (!database || !w.hero) {
        state.SkipWithError("the dungeon hero or the database did not load");
        return;
    }
    Character& hero = *w.hero;
    hero.TeleportBody(glm::vec3(0.0f));
    int passives = 0;
    for (int id = 0; id < database->SkillCount(); ++id) {
        const Skill* skill = database->GetSkill(id);
        if (skill && skill->SkillType() == Skill::skillType::Passive) {
            hero.AddSkill(skill, 0.0f);
            ++passives;
        }
    }
    // The hero's health never runs out, whatever the kill rewards do.
    std::vector<Character*> targets;
    constexpr int kTargets = 50;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(kTargets + 1))));
    for (int i = 0, placed = 0; placed < kTargets; ++i) {
        const glm::vec3 at(1.5f * static_cast<float>(i % side - side / 2), 0.0f,
                           1.5f * static_cast<float>(i / side - side / 2));
        if (glm::length(at) < 0.5f) continue;  // the hero's cell
        engine::GameObject* o = w.world.Place("templates/bench/target.json", at);
        if (Character* c = o ? o->GetComponent<Character>() : nullptr) targets.push_back(c);
        ++placed;
    }
    long long kills = 0;
    for (Character* c : targets) c->OnDie.Subscribe([&kills](Character*) { ++kills; });
    w.Frame();
    auto drive = [&] {
        hero.Attack(Tolvern::FightSystem::inputType::AttackA);
        if (::Health* health = hero.Health(); health && health->PercentHealth() < 0.5f) health->RestoreStats();
        // The fallen stand up again once their bodies lie still (a resurrected one fights for the
        // hero until it falls).
        for (Character* c : targets)
            if (c->IsDead() && c->DeadStatic()) c->Respawn();
    };
    for (int i = 0; i < 3000; ++i) {  // warm
        drive();
        w.Frame();
    }
    long long allocations = 0, steps = 0, shots = 0;
    const long long killsBefore = kills;
    for (auto _ : state) {
        AllocationScope count;
        const std::size_t before = hero.Projectiles().size();
        drive();
        w.Frame();
        allocations += count.Count();
        const std::size_t after = hero.Projectiles().size();
        shots += after > before ? static_cast<long long>(after - before) : 0;
        ++steps;
    }
    const double n = steps ? static_cast<double>(steps) : 1.0;
    state.counters["allocs"] = static_cast<double>(allocations) / n;
    state.counters["kills"] = static_cast<double>(kills - killsBefore) / n;
    state.counters["shots"] = static_cast<double>(shots) / n;
    state.counters["passives"] = passives;
}

}  // namespace

BENCHMARK(SkillsOffer)->Name("Skills/Offer")->Unit(benchmark::kMicrosecond);
BENCHMARK(FightSkills)->Name("Fight/Skills/50")->Unit(benchmark::kMicrosecond);

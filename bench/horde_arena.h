#pragma once
// HordeArena: the Horde scene with a horde of `count` grunts, archers and heavies over its eight
// spawn points, all released within the first steps, for the benchmarks that run a crowd
// (Horde/Step, Render/HordeFrame). Nobody takes damage once out, so the population stays the same.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/ai/horde_data.h"
#include "game/ai/horde_spawner.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "tests/support/world/headless_world.h"
#include "bench/warm_up.h"

namespace bench {

inline constexpr float kHordeStep = 0.02f;

// `count` enemies over the scene's eight spawn points, all released within the first steps.
inline std::string HordeJson(int count) {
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
    void Frame() { _world.Engine().Frame(kHordeStep); }
    engine::Engine& Engine() { return _world.Engine(); }
    engine::Scene& Scene() { return _world.Scene(); }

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

}  // namespace bench

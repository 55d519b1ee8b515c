#pragma once
// BossPhases: a big enemy that changes its fight as it weakens. Each phase starts once, the first
// time the character's health falls to the phase's fraction or below: its attack slots two to four
// are replaced by the phase's moves (slot one, the opening chain, stays), its AI controller takes the
// phase's tuning when one is given, an optional effect is spawned at its feet, and OnPhase is raised
// with the phase's index. Phases are checked from the first to the last, so a hit that takes the
// boss through two thresholds at once runs both, in order. A respawn starts over from no phase,
// with the attacks and tuning it began with.
//
//   {"type": "BossPhases", "_phases": [
//       {"_belowHealth": 0.6, "_attack2": "moves/boss_slam.json", "_attack3": "moves/boss_fan.json",
//        "_attack4": "moves/boss_quake.json", "_aiData": "ai/boss_enraged.json",
//        "_effect": "templates/fx/boss_roar.json"}]}
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/handle.h"

namespace engine {
class Template;
}
namespace Tolvern::FightSystem {
class Move;
}
class AiControllerData;
class Character;

class BossPhases : public engine::Component {
    QUILLO_COMPONENT(BossPhases)

public:
    struct Phase {
        float belowHealth = 0.5f;  // [Limit: 0..1, a fraction of the maximum health]
        engine::AssetRef<Tolvern::FightSystem::Move> attack2;
        engine::AssetRef<Tolvern::FightSystem::Move> attack3;
        engine::AssetRef<Tolvern::FightSystem::Move> attack4;
        engine::AssetRef<AiControllerData> aiData;  // optional
        engine::AssetRef<engine::Template> effect;  // optional
        void Fields(engine::Binder& b);
    };

    BossPhases() = default;
    ~BossPhases() override;
    void Fields(engine::Binder& b) override;

    const std::vector<Phase>& Phases() const { return _phases; }
    // The phases started so far (0: none yet).
    int PhasesEntered() const { return _entered; }
    // Checks the health now (also called on every health loss).
    void Check();

    engine::Event<int> OnPhase;

protected:
    // After the character, whose health component it listens to.
    int ExecutionOrder() const override { return -40; }
    void Start() override;
    void OnDestroy() override;

private:
    void Enter(const Phase& phase);
    void Unsubscribe();

    void Restart();

    std::vector<Phase> _phases;
    engine::Handle<Character> _character;
    // The attack slots two to four the boss starts with (given back when it respawns).
    const Tolvern::FightSystem::Move* _startMoves[3] = {nullptr, nullptr, nullptr};
    int _entered = 0;
    bool _subscribed = false;
};

/*
 * Swaps a character's attack moves and AI tuning as its health falls, and puts both back when it
 * spawns again. Start hooks the health-loss and spawn events; from then on each loss runs Check,
 * which walks the phase list from index _entered and hands the phases reached to Enter. _entered
 * is the only progress kept, so Restart zeroes it and restores the starting setup.
 */
#include "game/ai/boss_phases.h"

#include "engine/assets/template.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "game/ai/ai_controller.h"
#include "game/ai/ai_controller_data.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/fight/move.h"

namespace {
constexpr int kHealthTag = 0x8055;
}

void BossPhases::Phase::Fields(engine::Binder& b) {
    b("_belowHealth", belowHealth);
    b("_attack2", attack2);
    b("_attack3", attack3);
    b("_attack4", attack4);
    b("_aiData", aiData);
    b("_effect", effect);
    // Written as a negated range test so that NaN, which fails both comparisons, is reported too.
    if (b.Reading() && !(belowHealth >= 0.0f && belowHealth <= 1.0f))
        b.Problem("_belowHealth", "must be a fraction of the health, 0..1");
}

BossPhases::~BossPhases() { Unsubscribe(); }

void BossPhases::Fields(engine::Binder& b) { b("_phases", _phases); }

void BossPhases::Start() {
    Character* character = gameObject()->GetComponent<Character>();
    _character = character;
    if (!character) return;
    if (::Health* health = character->Health()) {
        health->OnLoseHealth.SubscribeOwned(this, kHealthTag, [this](float) { Check(); });
        _subscribed = true;
    }
    _startMoves[0] = character->Attack2();
    _startMoves[1] = character->Attack3();
    _startMoves[2] = character->Attack4();
    // A respawned boss fights from the start again.
    character->OnSpawn.SubscribeOwned(this, kHealthTag, [this] { Restart(); });
}

void BossPhases::Restart() {
    const bool changed = _entered > 0;
    _entered = 0;
    Character* character = _character.Get();
    if (!changed || !character) return;
    character->SetAttackMoves(_startMoves[0], _startMoves[1], _startMoves[2]);
    if (auto* ai = gameObject()->GetComponent<AiController>()) {
        ai->SetAiData(ai->DefaultAiData().Get());
        ai->RefreshMoves();
    }
}

void BossPhases::OnDestroy() { Unsubscribe(); }

// Runs from both OnDestroy and the destructor; the first call empties _character, so the second
// returns early.
void BossPhases::Unsubscribe() {
    Character* character = _character.Get();
    if (!character) return;
    if (_subscribed)
        if (::Health* health = character->Health()) health->OnLoseHealth.Unsubscribe(this, kHealthTag);
    character->OnSpawn.Unsubscribe(this, kHealthTag);
    _subscribed = false;
    _character.Reset();
}

void BossPhases::Check() {
    Character* character = _character.Get();
    const ::Health* health = character ? character->Health() : nullptr;
    if (!health || character->IsDead()) return;
    const float fraction = health->PercentHealth();
    // Stops at the first phase not reached, so thresholds belong in falling order: with 0.6 then
    // 0.3, a drop to 0.25 enters both, but with 0.3 then 0.6 nothing starts above 0.3.
    while (_entered < static_cast<int>(_phases.size()) &&
           fraction <= _phases[static_cast<std::size_t>(_entered)].belowHealth) {
        // Advanced before Enter and OnPhase, so a nested Check goes on with the next phase instead
        // of repeating this one.
        const int index = _entered++;
        Enter(_phases[static_cast<std::size_t>(index)]);
        OnPhase.Raise(index);
    }
}

void BossPhases::Enter(const Phase& phase) {
    Character* character = _character.Get();
    if (!character) return;
    character->SetAttackMoves(phase.attack2.Get(), phase.attack3.Get(), phase.attack4.Get());
    if (auto* ai = gameObject()->GetComponent<AiController>()) {
        // Without its own tuning a phase keeps what is in force, possibly that of an earlier
        // phase.
        if (phase.aiData) ai->SetAiData(phase.aiData.Get());
        ai->RefreshMoves();
    }
    if (phase.effect)
        if (GameManager* manager = GameManager::Instance())
            manager->Spawn(phase.effect.Get(), transform()->Position());
}

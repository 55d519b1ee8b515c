/*
 * Reuses idle flight effects through a pool of handles and books their coins on the player's
 * record. Pickup takes an effect out of the pool or instantiates one, moves the picker to the
 * counter, then passes its own transform as the target and itself as the owner. The effect later
 * reports back through AddCoins and DisableCoinEffect, which puts it in the pool again. LateUpdate
 * keeps the picker on the counter meanwhile, so running flights follow a moving camera.
 */
#include "game/world/coin_picker.h"

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/progression/player_stats.h"
#include "game/world/coin_effect.h"
#include "game/world/world_tally.h"
#include "game/world/world_ui.h"

namespace {
CoinPicker* g_instance = nullptr;
const glm::vec3 kChest{0.0f, 1.5f, 0.0f};
}  // namespace

CoinPicker::CoinPicker() { SetUpdatePhases(engine::UpdatePhase::LateUpdate); }

void CoinPicker::Fields(engine::Binder& b) {
    b("effectPrefab", effectPrefab);
    b("pickupTime", pickupTime);
    b("counterDistance", counterDistance);
    b.RequireRange("pickupTime", pickupTime, 0.0f, 60.0f);
    b.RequireRange("counterDistance", counterDistance, 0.0f, 1000.0f);
}

CoinPicker* CoinPicker::Instance() { return g_instance; }

void CoinPicker::Awake() {
    if (g_instance && g_instance != this) {
        engine::Log::Warning("Multiple coin pickers active on scene.");
        return;
    }
    g_instance = this;
}

void CoinPicker::OnDestroy() {
    // A duplicate picker that is destroyed must not unregister the one in use.
    if (g_instance == this) g_instance = nullptr;
}

void CoinPicker::LateUpdate() { CounterPosition(); }

glm::vec3 CoinPicker::CounterPosition() {
    engine::Transform* self = transform();
    // With neither a camera nor a player the picker stays where it was, and that position is
    // returned.
    if (const engine::Camera* camera = engine::Camera::Main(*gameObject()->Scene())) {
        const glm::vec2 point = WorldUi::CoinCounterViewportPoint();
        self->SetPosition(camera->ViewportToWorldPoint(glm::vec3(point, counterDistance)));
    } else if (const GameManager* manager = GameManager::Instance(); manager && manager->Player()) {
        self->SetPosition(manager->Player()->transform()->Position() + kChest);
    }
    return self->Position();
}

void CoinPicker::Pickup(const glm::vec3& startPosition, int coinsToAdd) {
    CoinEffect* effect = nullptr;
    // An effect destroyed while idle leaves an empty handle; such handles are dropped here until a
    // live effect turns up or the pool runs out.
    while (!effect && !effectsPool.empty()) {
        effect = effectsPool.back().Get();
        effectsPool.pop_back();
    }
    if (!effect) {
        const engine::Template* prefab = effectPrefab.Get();
        engine::GameObject* made = prefab ? engine::Instantiate(*gameObject()->Scene(), *prefab) : nullptr;
        effect = made ? made->GetComponent<CoinEffect>() : nullptr;
    }
    // LateUpdate may not have run yet this frame, so the target is brought up to date before the
    // flight starts.
    CounterPosition();
    if (!effect) {
        // Nothing to show the flight with: the coins arrive at once.
        AddCoins(coinsToAdd);
        return;
    }
    effect->StartPickup(startPosition, transform(), pickupTime, coinsToAdd, this);
}

void CoinPicker::AddCoins(int amount) { CreditCoins(amount); }

void CoinPicker::CreditCoins(int amount) {
    // Counts pickups, not coins: 25 coins in one pickup raise it by 1, even when there is no
    // player record to take the gold.
    ++WorldTally::Counts().coinsPicked;
    if (PlayerStats* record = GameManager::PlayerData()) record->AddGold(amount);
}

void CoinPicker::DisableCoinEffect(CoinEffect* effect) {
    if (!effect) return;
    // An effect listed twice would be handed to two pickups at once, the second restarting the
    // first one's flight.
    for (const auto& idle : effectsPool)
        if (idle.Get() == effect) return;
    effectsPool.emplace_back(effect);
}

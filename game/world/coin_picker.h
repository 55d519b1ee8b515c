#pragma once
// CoinPicker: the scene's gold counter as a place in the world — coins picked up anywhere fly to it
// (CoinEffect) and are credited to the player's gold when they arrive.
//
// One per scene: the first becomes Instance(); a later one logs "Multiple coin pickers active on
// scene." and stays unregistered. Every frame (late) the picker puts itself where the gold counter
// is on screen — the point the screens give (WorldUi::CoinCounterViewportPoint; the top-left of
// the screen without one) projected `counterDistance` in front of the scene's main camera — or at
// the player's chest when there is no camera.
//
//   Pickup(start, coins)   takes the most recently returned idle effect (or makes one from
//                          `effectPrefab`) and starts it from `start` toward the picker with
//                          `pickupTime` and the coins. A pickup of 0 coins still plays.
//   AddCoins(amount)       the coins reached the counter: added to the player's gold
//                          (PlayerStats::AddGold), counted in WorldTally.
//   DisableCoinEffect(e)   `e` is idle again (the effects call it themselves).
//
// Authored fields: "effectPrefab" (a CoinEffect template), "pickupTime" (s, default 1),
// "counterDistance" (world units, default 6). Pickups allocate only while the idle list is empty.
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Template;
}
class CoinEffect;

class CoinPicker : public engine::Component {
    QUILLO_COMPONENT(CoinPicker)

public:
    CoinPicker();
    void Fields(engine::Binder& b) override;

    static CoinPicker* Instance();

    void Pickup(const glm::vec3& startPosition, int coinsToAdd);
    void AddCoins(int amount);
    void DisableCoinEffect(CoinEffect* effect);
    // The coins credited with no picker to fly to: the player's gold and the tally.
    static void CreditCoins(int amount);

    // Where the counter is now (refreshed every frame, and by Pickup).
    glm::vec3 CounterPosition();
    std::size_t IdleEffects() const { return effectsPool.size(); }

    engine::AssetRef<engine::Template> effectPrefab;
    float pickupTime = 1.0f;       // [Units: s]
    float counterDistance = 6.0f;  // [Units: world units]

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    std::vector<engine::Handle<CoinEffect>> effectsPool;
};

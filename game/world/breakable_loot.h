#pragma once
// BreakableLoot: what a breakable prop gives when it breaks — its gold flies to the coin counter
// (through the scene's CoinPicker) and `_loot` is drawn `lootTries` times and thrown from the
// break point. It sits on the breakable's own object, beside the BreakableObject.
//
// Authored fields: "_loot" (a weighted item table, as characters' loot: coins, potions, keys,
// equipment; nothing drawn gives nothing).
#include "engine/core/component.h"
#include "game/core/tools/random_chance_item.h"
#include "game/world/i_breakable_rewards.h"

class BreakableLoot final : public engine::Component, public IBreakableRewards {
    QUILLO_COMPONENT(BreakableLoot)

public:
    BreakableLoot() = default;
    void Fields(engine::Binder& b) override;

    void ReleaseRewards(const BreakableReward& reward) override;

    const RandomChanceItem& Loot() const { return _loot; }

private:
    RandomChanceItem _loot;
};

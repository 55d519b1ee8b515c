/*
 * Pays out a broken prop's reward: coins need a positive amount and a live CoinPicker, loot only a
 * positive number of tries, each independent of the other.
 */
#include "game/world/breakable_loot.h"

#include "game/progression/loot_drop.h"
#include "game/world/coin_picker.h"

void BreakableLoot::Fields(engine::Binder& b) { b("_loot", _loot); }

void BreakableLoot::ReleaseRewards(const BreakableReward& reward) {
    if (reward.coins > 0)
        if (CoinPicker* picker = CoinPicker::Instance()) picker->Pickup(reward.coinOrigin, reward.coins);
    if (reward.lootTries > 0) LootDrop::DropLootAt(_loot, reward.lootPoint, reward.lootTries);
}

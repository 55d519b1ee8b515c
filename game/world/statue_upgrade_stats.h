#pragma once
// StatueUpgradeStats: a stat block added to the buyer's extra stats for the run; the buyer is also
// healed by the block's health when that is above 0 (Character::AddStats(stats, heal: true)).
//
// Authored fields: StatueUpgrade's and "_upgrade" (a stat block).
#include "game/characters/character_stats.h"
#include "game/world/statue_upgrade.h"

class StatueUpgradeStats : public StatueUpgrade {
public:
    using StatueUpgrade::StatueUpgrade;

    const CharacterStats& Upgrade() const { return _upgrade; }
    void SetUpgrade(const CharacterStats& stats) { _upgrade = stats; }

    void ApplyUpgrade(Character* character) const override;
    void Fields(engine::Binder& b);

private:
    CharacterStats _upgrade;
};

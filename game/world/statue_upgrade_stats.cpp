/*
 * Adds the authored stat block to the buyer with healing requested; a null buyer gets nothing.
 */
#include "game/world/statue_upgrade_stats.h"

#include "engine/core/binder.h"
#include "game/characters/character.h"

void StatueUpgradeStats::ApplyUpgrade(Character* character) const {
    if (character) character->AddStats(_upgrade, true);
}

void StatueUpgradeStats::Fields(engine::Binder& b) {
    StatueUpgrade::Fields(b);
    b("_upgrade", _upgrade);
}

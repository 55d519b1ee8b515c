/*
 * Registers moves and combos with the asset database, each type under its own folder name.
 */
#include "game/fight/fight_content.h"

#include "engine/assets/asset_database.h"
#include "game/fight/combo.h"
#include "game/fight/move.h"

void RegisterFightContent(engine::AssetDatabase& db) {
    db.RegisterType<Tolvern::FightSystem::Move>("moves");
    db.RegisterType<Tolvern::FightSystem::Combo>("combos");
}

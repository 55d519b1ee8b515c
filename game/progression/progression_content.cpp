/*
 * Binds the progression data types to their content locations; the two specialised curves name
 * LevelProgress as their base, which lets a reference to the base resolve to either of them.
 */
#include "game/progression/progression_content.h"

#include "engine/assets/asset_database.h"
#include "game/progression/game_database.h"
#include "game/progression/level_progress.h"
#include "game/progression/level_progress_additive.h"
#include "game/progression/level_progress_exponential.h"

void RegisterProgressionContent(engine::AssetDatabase& db) {
    db.RegisterType<GameDatabase>("database.json");
    db.RegisterType<LevelProgress>("progress", "LevelProgress");
    db.RegisterType<LevelProgressAdditive, LevelProgress>("progress", "LevelProgressAdditive");
    db.RegisterType<LevelProgressExponential, LevelProgress>("progress", "LevelProgressExponential");
}

/*
 * Ties each dungeon asset class to the "dungeon" category and to the type name its files carry,
 * which must match the strings given here.
 */
#include "game/dungeon/dungeon_content.h"

#include "engine/assets/asset_database.h"
#include "game/dungeon/level_enemies.h"
#include "game/dungeon/level_generator_settings.h"
#include "game/dungeon/room_template.h"

void RegisterDungeonContent(engine::AssetDatabase& db) {
    db.RegisterType<LevelGeneration::RoomTemplate>("dungeon", "RoomTemplate");
    db.RegisterType<LevelGeneration::LevelGeneratorSettings>("dungeon", "LevelGeneratorSettings");
    db.RegisterType<LevelGeneration::LevelEnemies>("dungeon", "LevelEnemies");
}

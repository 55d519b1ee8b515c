#pragma once
// Registers the dungeon content types with an asset database. Every file under dungeon/ names its
// type:
//   "type": "RoomTemplate"            a room shape (LevelGeneration::RoomTemplate)
//   "type": "LevelGeneratorSettings"  the level generator's parameters
//   "type": "LevelEnemies"            a level group's enemy groups and wave counts
namespace engine {
class AssetDatabase;
}

void RegisterDungeonContent(engine::AssetDatabase& db);

// Where the dungeon's generator settings live.
inline constexpr const char* kLevelGeneratorSettingsPath = "dungeon/level_generator.json";

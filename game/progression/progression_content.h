#pragma once
// Registers the progression content types with an asset database:
//   database.json  GameDatabase
//   progress/      level curves, by "type": "LevelProgress", "LevelProgressAdditive",
//                  "LevelProgressExponential" (a reference to LevelProgress takes any of them)
namespace engine {
class AssetDatabase;
}

void RegisterProgressionContent(engine::AssetDatabase& db);

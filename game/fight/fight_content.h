#pragma once
// Registers the fight system's content types with an asset database:
//   moves/   Move (one file per move)
//   combos/  Combo
namespace engine {
class AssetDatabase;
}

void RegisterFightContent(engine::AssetDatabase& db);

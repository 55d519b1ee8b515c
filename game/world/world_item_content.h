#pragma once
// Registers the world's items, coins, chests and statues:
//   components  PickableItem, EventPickable, HealthPickable, PickableCoin, CoinPicker, CoinEffect,
//               Chest, StatueShop
//   statues/    statue upgrades by "type": "StatueUpgrade", "StatueUpgradeStats",
//               "StatueUpgradeAlly", "StatueUpgradeItem" (a reference to StatueUpgrade takes any),
//               and "StatueUpgradesDatabase"
// and a rule across files for the content check: every equipment level a statue's item table can
// draw has at least one weapon in the game database.
namespace engine {
class AssetDatabase;
}

void RegisterWorldItemContent(engine::AssetDatabase& db);

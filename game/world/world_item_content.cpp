/*
 * Makes the pickups, chest, statue shop and scene loader known to the engine: components go to the
 * component registry, statue upgrade types to the asset database. It also adds two content rules,
 * one of them defined here, which checks that the item statues can draw only levels for which a
 * weapon exists. The rules are handed over as functions and are not run by the registration
 * itself.
 */
#include "game/world/world_item_content.h"

#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "game/core/game_setup.h"
#include "game/progression/game_database.h"
#include "game/world/chest.h"
#include "game/world/coin_effect.h"
#include "game/world/coin_picker.h"
#include "game/world/event_pickable.h"
#include "game/world/health_pickable.h"
#include "game/world/pickable_coin.h"
#include "game/world/pickable_item.h"
#include "game/world/scene_loader.h"
#include "game/world/statue_shop.h"
#include "game/world/statue_upgrade.h"
#include "game/world/statue_upgrade_ally.h"
#include "game/world/statue_upgrade_item.h"
#include "game/world/statue_upgrade_stats.h"
#include "game/world/statue_upgrades_database.h"

namespace {

// A level a statue's item table draws must have a weapon: GetRandomItemByLevel has nothing to give
// otherwise.
void CheckStatueItemLevels(engine::AssetDatabase& db) {
    // Each loaded setup's database is compared with each loaded item upgrade, so a level missing
    // from two databases is added as a problem twice.
    db.ForEachLoaded<GameSetup>([&](const std::string&, const GameSetup& setup) {
        const GameDatabase* database = setup.Database().Get();
        // A setup without a database gives nothing to compare with, so it is skipped and no
        // problem is added for it.
        if (!database) return;
        db.ForEachLoaded<StatueUpgradeItem>([&](const std::string& path, const StatueUpgradeItem& upgrade) {
            const auto& entries = upgrade.Items().Entries();
            for (std::size_t i = 0; i < entries.size(); ++i) {
                const int level = entries[i].Value().Index();
                if (database->WeaponCountByLevel(level) > 0) continue;
                // The problem points at the exact entry inside the upgrade's file: the third entry
                // (i = 2) gives /_items/_chances/2/_item/_index. The loop goes on after it, so one
                // pass lists every bad entry.
                db.AddProblem(path, "/_items/_chances/" + std::to_string(i) + "/_item/_index",
                              "no weapon of the game database has equipment level " + std::to_string(level));
            }
        });
    });
}

}  // namespace

void RegisterWorldItemContent(engine::AssetDatabase& db) {
    engine::ComponentRegistry::Register<PickableItem, EventPickable, HealthPickable, PickableCoin, CoinPicker,
                                        CoinEffect, Chest, StatueShop, SceneLoader>();
    db.RegisterType<StatueUpgrade>("statues", "StatueUpgrade");
    // The kinds name StatueUpgrade as their second type, the type through which a statue database
    // entry refers to its upgrade. The string is the "type" a file under statues/ carries, so
    // renaming one breaks existing content files.
    db.RegisterType<StatueUpgradeStats, StatueUpgrade>("statues", "StatueUpgradeStats");
    db.RegisterType<StatueUpgradeAlly, StatueUpgrade>("statues", "StatueUpgradeAlly");
    db.RegisterType<StatueUpgradeItem, StatueUpgrade>("statues", "StatueUpgradeItem");
    db.RegisterType<StatueUpgradesDatabase>("statues", "StatueUpgradesDatabase");
    db.AddContentRule("statue item levels", CheckStatueItemLevels);
    db.AddContentRule("scene loader scenes", SceneLoader::CheckSceneNames);
}

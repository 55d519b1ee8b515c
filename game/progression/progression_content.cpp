/*
 * Tells an asset database which progression types it can load, with the file or folder and type
 * name each is found under, and adds one check that spans several files. In a registration the
 * first template argument is the concrete type, and those after it are further types a reference
 * may use to reach it. Content goes into the database passed in, while components go into a
 * registry reached by a static call, so neither function relies on the other. The equipment check
 * is only handed over here; it reads whatever setups and items are loaded when the database calls
 * it.
 */
#include "game/progression/progression_content.h"

#include <string>

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "game/progression/experience_kill_reward_skill.h"
#include "game/progression/explosion_invulnerability_skill.h"
#include "game/progression/game_database.h"
#include "game/progression/heal_kill_reward_skill.h"
#include "game/progression/level_progress.h"
#include "game/progression/level_progress_additive.h"
#include "game/progression/level_progress_exponential.h"
#include "game/progression/level_up_restore.h"
#include "game/progression/move_projectiles_skill.h"
#include "game/progression/move_skill.h"
#include "game/progression/orb_skill.h"
#include "game/progression/player_skills.h"
#include "game/progression/resurrection_skill.h"
#include "game/progression/run_snapshot.h"
#include "game/progression/shield_recover_skill.h"
#include "game/progression/stats_boost_skill.h"
#include "game/progression/strike_skill.h"
#include "game/core/game_setup.h"
#include "game/progression/armor_item.h"
#include "game/progression/consumable_item.h"
#include "game/progression/game_database.h"
#include "game/progression/inventory_item.h"
#include "game/progression/level_progress.h"
#include "game/progression/level_progress_additive.h"
#include "game/progression/level_progress_exponential.h"
#include "game/progression/weapon_item.h"

namespace {

// Every equipment item's level is one of the setup's equipment levels (the level is read by index).
void CheckEquipmentLevels(engine::AssetDatabase& db) {
    // With no GameSetup loaded the body never runs and no item is checked. With several, each item
    // is measured against each setup and can be reported once per setup.
    db.ForEachLoaded<GameSetup>([&](const std::string&, const GameSetup& setup) {
        const int levels = static_cast<int>(setup.EquipmentLevelSetting().Levels().size());
        db.ForEachLoaded<EquipmentItem>([&](const std::string& path, const EquipmentItem& item) {
            const int level = item.Level().Index();
            // Levels are used as indices, so the valid ones run from 0 to levels - 1: with 5
            // levels, 4 passes while 5 and -1 are reported.
            if (level >= 0 && level < levels) return;
            // Recording the problem does not stop the loop, so one pass lists all the bad items
            // rather than just the first.
            db.AddProblem(path, "/_level/_index",
                          "equipment level " + std::to_string(level) + " is not one of the setup's " +
                              std::to_string(levels) + " equipment levels");
        });
    });
}

}  // namespace

void RegisterProgressionContent(engine::AssetDatabase& db) {
    db.RegisterType<GameDatabase>("database.json");
    db.RegisterType<LevelProgress>("progress", "LevelProgress");
    db.RegisterType<LevelProgressAdditive, LevelProgress>("progress", "LevelProgressAdditive");
    db.RegisterType<LevelProgressExponential, LevelProgress>("progress", "LevelProgressExponential");

    db.RegisterType<MoveSkill, Skill>("skills", "MoveSkill");
    db.RegisterType<StatsBoostSkill, Skill>("skills", "StatsBoostSkill");
    db.RegisterType<ShieldRecoverSkill, Skill>("skills", "ShieldRecoverSkill");
    // The extra base has to be spelled out: the list given here, not the C++ inheritance alone, is
    // what tells the database which reference types accept the asset.
    db.RegisterType<HealKillRewardSkill, Skill, KillRewardSkill>("skills", "HealKillRewardSkill");
    db.RegisterType<ExperienceKillRewardSkill, Skill, KillRewardSkill, HealKillRewardSkill>(
        "skills", "ExperienceKillRewardSkill");
    db.RegisterType<LevelUpRestore, Skill>("skills", "LevelUpRestore");
    db.RegisterType<MoveProjectilesSkill, Skill>("skills", "MoveProjectilesSkill");
    db.RegisterType<OrbSkill, Skill>("skills", "OrbSkill");
    db.RegisterType<ExplosionInvulnerabilitySkill, Skill>("skills", "ExplosionInvulnerabilitySkill");
    db.RegisterType<StrikeSkill, Skill>("skills", "StrikeSkill");
    db.RegisterType<ResurrectionSkill, Skill>("skills", "ResurrectionSkill");
    db.RegisterType<InventoryItem>("items", "InventoryItem");
    db.RegisterType<ConsumableItem, InventoryItem>("items", "ConsumableItem");
    db.RegisterType<WeaponItem, EquipmentItem, InventoryItem>("items", "WeaponItem");
    db.RegisterType<ArmorItem, EquipmentItem, InventoryItem>("items", "ArmorItem");
    // Kept as a rule on the database because an item alone cannot tell how many levels the setup
    // defines; both must be loaded before they can be compared.
    db.AddContentRule("equipment levels", CheckEquipmentLevels);
}

void RegisterProgressionComponents() { engine::ComponentRegistry::Register<PlayerSkills, RunSnapshot>(); }

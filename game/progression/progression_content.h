#pragma once
// Registers the progression content types with an asset database:
//   database.json  GameDatabase
//   progress/      level curves, by "type": "LevelProgress", "LevelProgressAdditive",
//                  "LevelProgressExponential" (a reference to LevelProgress takes any of them)
//   skills/        skills, by "type": "MoveSkill", "StatsBoostSkill", "ShieldRecoverSkill",
//                  "HealKillRewardSkill", "ExperienceKillRewardSkill", "LevelUpRestore",
//                  "MoveProjectilesSkill", "OrbSkill", "ExplosionInvulnerabilitySkill",
//                  "StrikeSkill", "ResurrectionSkill" (a reference to Skill takes any of them; the
//                  kill rewards are also KillRewardSkills, the experience one also a
//                  HealKillRewardSkill)
//   items/         items, by "type": "InventoryItem" (keys and other collectables),
//                  "ConsumableItem", "WeaponItem", "ArmorItem" (a reference to InventoryItem takes
//                  any of them, one to EquipmentItem the last two)
// and a rule across files for the content check: every equipment item's level is one of the
// levels of the setup's equipment level settings.
namespace engine {
class AssetDatabase;
}

void RegisterProgressionContent(engine::AssetDatabase& db);
// Registers the progression components: PlayerSkills.
void RegisterProgressionComponents();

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
namespace engine {
class AssetDatabase;
}

void RegisterProgressionContent(engine::AssetDatabase& db);
// Registers the progression components: PlayerSkills.
void RegisterProgressionComponents();

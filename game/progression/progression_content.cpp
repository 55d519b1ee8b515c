#include "game/progression/progression_content.h"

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
#include "game/progression/shield_recover_skill.h"
#include "game/progression/stats_boost_skill.h"
#include "game/progression/strike_skill.h"

void RegisterProgressionContent(engine::AssetDatabase& db) {
    db.RegisterType<GameDatabase>("database.json");
    db.RegisterType<LevelProgress>("progress", "LevelProgress");
    db.RegisterType<LevelProgressAdditive, LevelProgress>("progress", "LevelProgressAdditive");
    db.RegisterType<LevelProgressExponential, LevelProgress>("progress", "LevelProgressExponential");

    db.RegisterType<MoveSkill, Skill>("skills", "MoveSkill");
    db.RegisterType<StatsBoostSkill, Skill>("skills", "StatsBoostSkill");
    db.RegisterType<ShieldRecoverSkill, Skill>("skills", "ShieldRecoverSkill");
    db.RegisterType<HealKillRewardSkill, Skill, KillRewardSkill>("skills", "HealKillRewardSkill");
    db.RegisterType<ExperienceKillRewardSkill, Skill, KillRewardSkill, HealKillRewardSkill>(
        "skills", "ExperienceKillRewardSkill");
    db.RegisterType<LevelUpRestore, Skill>("skills", "LevelUpRestore");
    db.RegisterType<MoveProjectilesSkill, Skill>("skills", "MoveProjectilesSkill");
    db.RegisterType<OrbSkill, Skill>("skills", "OrbSkill");
    db.RegisterType<ExplosionInvulnerabilitySkill, Skill>("skills", "ExplosionInvulnerabilitySkill");
    db.RegisterType<StrikeSkill, Skill>("skills", "StrikeSkill");
    db.RegisterType<ResurrectionSkill, Skill>("skills", "ResurrectionSkill");
}

void RegisterProgressionComponents() { engine::ComponentRegistry::Register<PlayerSkills>(); }

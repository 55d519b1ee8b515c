/*
 * Turns a kill into extra experience for the player record.
 */
#include "game/progression/experience_kill_reward_skill.h"

#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/core/game_manager.h"
#include "game/progression/player_stats.h"

void ExperienceKillRewardSkill::Reward(Character* target) {
    PlayerStats* record = GameManager::PlayerData();
    if (!record) return;
    float amount = _amount;
    if (_method == method::Percent) {
        const CharacterData* data = target ? target->Data() : nullptr;
        // With _amount 0.25 and 30 experience the product 7.5 becomes 7; a missing target or
        // missing data counts as 0, so nothing is added.
        amount = _amount * static_cast<float>(data ? data->Experience() : 0);
    }
    const int experience = static_cast<int>(amount);
    if (experience != 0) record->AddExperience(experience);
}

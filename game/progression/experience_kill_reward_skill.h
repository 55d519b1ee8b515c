#pragma once
// ExperienceKillRewardSkill: every kill gives the player record extra experience (no roll):
// "_amount" (Fixed) or "_amount" times the slain character's experience (Percent), truncated
// toward zero. The experience goes to the player record whoever holds the skill.
//
// Authored fields: those of HealKillRewardSkill ("_chances" is read but not used).
#include "game/progression/heal_kill_reward_skill.h"

class ExperienceKillRewardSkill : public HealKillRewardSkill {
public:
    void Reward(Character* target) override;
    std::unique_ptr<Skill> Clone() const override { return std::make_unique<ExperienceKillRewardSkill>(*this); }
};

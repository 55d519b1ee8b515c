#pragma once
// KillRewardSkill: the base of the skills that reward their holder for kills. While held, every
// kill the holder confirms (a hit of its that kills a character: Character::OnKillConfirm) calls
// Reward(target); the base rewards nothing.
#include "game/progression/skill.h"

class KillRewardSkill : public Skill {
public:
    void Activate(Character* caster) override;
    void Deactivate() override;
    // A kill of `target` by the holder.
    virtual void Reward(Character* target) { (void)target; }
};

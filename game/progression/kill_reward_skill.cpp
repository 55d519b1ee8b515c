/*
 * Ties Reward to the caster's kill event: Activate subscribes it, and Deactivate unsubscribes it
 * before the base deactivation runs, while Caster() is still asked.
 */
#include "game/progression/kill_reward_skill.h"

#include "game/characters/character.h"

namespace {
constexpr int kKillTag = 0;
}

void KillRewardSkill::Activate(Character* caster) {
    Skill::Activate(caster);
    if (caster) caster->OnKillConfirm.SubscribeOwned(this, kKillTag, [this](Character* target) { Reward(target); });
}

void KillRewardSkill::Deactivate() {
    if (Character* caster = Caster()) caster->OnKillConfirm.Unsubscribe(this, kKillTag);
    Skill::Deactivate();
}

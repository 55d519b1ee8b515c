/*
 * Rolls on each kill and heals the skill's caster by a fixed amount or a share of maximum health.
 */
#include "game/progression/heal_kill_reward_skill.h"

#include "engine/core/random.h"
#include "game/characters/character.h"
#include "game/characters/health.h"

void HealKillRewardSkill::Reward(Character* target) {
    (void)target;
    Character* caster = Caster();
    ::Health* health = caster ? caster->Health() : nullptr;
    if (!health) return;
    const float roll = engine::Random::Range(0.0f, 0.99f);
    if (roll > _chances) return;
    // Percent takes _amount as a fraction, not a number out of 100: with 200 maximum health, 0.25
    // heals 50.
    const float amount = _method == method::Fixed ? _amount : health->MaxHealth() * _amount;
    health->Heal(amount);
}

void HealKillRewardSkill::Fields(engine::Binder& b) {
    Skill::Fields(b);
    b("_method", _method);
    b("_amount", _amount);
    b("_chances", _chances);
    b.RequireRange("_amount", _amount, 0.0f, 1e6f);
    b.RequireRange("_chances", _chances, 0.0f, 1.0f);
}

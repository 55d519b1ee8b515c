/*
 * Adds a stat block to the caster on activation and removes the same block on deactivation, so
 * _stats must not change in between.
 */
#include "game/progression/stats_boost_skill.h"

#include "game/characters/character.h"

void StatsBoostSkill::Activate(Character* caster) {
    Skill::Activate(caster);
    if (caster) caster->AddStats(_stats, _heal);
}

void StatsBoostSkill::Deactivate() {
    if (Character* caster = Caster()) caster->RemoveStats(_stats);
    Skill::Deactivate();
}

void StatsBoostSkill::Fields(engine::Binder& b) {
    Skill::Fields(b);
    b("_stats", _stats);
    b("_heal", _heal);
}

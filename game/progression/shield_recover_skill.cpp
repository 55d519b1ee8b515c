/*
 * Adds the multiplier to the caster's health on activation and subtracts it on deactivation.
 */
#include "game/progression/shield_recover_skill.h"

#include "game/characters/character.h"
#include "game/characters/health.h"

void ShieldRecoverSkill::Activate(Character* caster) {
    Skill::Activate(caster);
    ::Health* health = caster ? caster->Health() : nullptr;
    _health = health;
    if (health) health->ShieldRecoverMultiplier += _multiplier;
}

void ShieldRecoverSkill::Deactivate() {
    // Uses the health remembered by Activate, so the bonus leaves the object that got it.
    // Resetting the handle keeps a second call from subtracting twice.
    if (::Health* health = _health.Get()) health->ShieldRecoverMultiplier -= _multiplier;
    _health.Reset();
    Skill::Deactivate();
}

void ShieldRecoverSkill::Fields(engine::Binder& b) {
    Skill::Fields(b);
    b("_multiplier", _multiplier);
    b.RequireRange("_multiplier", _multiplier, 0.0f, 100.0f);
}

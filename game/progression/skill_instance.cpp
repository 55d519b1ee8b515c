/*
 * Runs a private clone of a skill asset for one character. Construction clones and activates it,
 * Tick drives it and counts down any lifetime, and expiry goes through the character's RemoveSkill
 * with the original asset as key.
 */
#include "game/progression/skill_instance.h"

#include "engine/core/time.h"
#include "game/characters/character.h"
#include "game/progression/skill.h"

SkillInstance::SkillInstance(Character* caster, const Skill* skill, float lifeTime) {
    Setup(caster, skill);
    if (lifeTime > 0.0f) SetLifeTime(lifeTime);
}

SkillInstance::~SkillInstance() = default;

void SkillInstance::Setup(Character* caster, const Skill* skill) {
    _caster = TrackedRef<Character>(caster);
    _originalSkill = skill;
    _instance = skill ? skill->Clone() : nullptr;
    if (_instance) _instance->Activate(caster);
}

void SkillInstance::SetLifeTime(float duration) {
    _haveLifeTime = true;
    _lifeTime = duration;
}

void SkillInstance::Deactivate() {
    if (_instance) _instance->Deactivate();
}

void SkillInstance::Tick() {
    if (_instance) _instance->Tick();
    // The negated comparison also returns for NaN, and a lifetime already at zero or below is not
    // counted down again.
    if (!_haveLifeTime || !(_lifeTime > 0.0f)) return;
    _lifeTime -= engine::Time::FixedDeltaTime();
    if (_lifeTime > 0.0f) return;
    // Removing the skill destroys this instance: nothing of it may be used afterwards.
    if (Character* caster = _caster.Get()) caster->RemoveSkill(_originalSkill);
}

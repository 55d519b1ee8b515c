#pragma once
// SkillInstance: one skill held by a character — the character, the asset it was made from (the
// identity of a held skill) and the private copy that runs, with an optional lifetime.
//
// Made by Character::AddSkill: the copy is activated at once. Tick runs the copy every physics step
// and counts a limited lifetime down by the step; when it runs out, the holder removes the skill
// (which deactivates and destroys this instance — Tick touches nothing after that).
#include <memory>

#include "game/core/tracked_ref.h"

class Character;
class Skill;

class SkillInstance {
public:
    // A `lifeTime` of 0 or less makes the skill permanent. [Units: s]
    SkillInstance(Character* caster, const Skill* skill, float lifeTime = 0.0f);
    ~SkillInstance();
    SkillInstance(const SkillInstance&) = delete;
    SkillInstance& operator=(const SkillInstance&) = delete;

    Character* Caster() const { return _caster.Get(); }
    const Skill* OriginalSkill() const { return _originalSkill; }
    Skill* Instance() const { return _instance.get(); }
    // Seconds left of a limited skill. [Units: s]
    float LifeTime() const { return _lifeTime; }
    bool HaveLifeTime() const { return _haveLifeTime; }

    // Limits the skill to `duration` seconds from now. [Units: s]
    void SetLifeTime(float duration);
    void Deactivate();
    void Tick();

private:
    void Setup(Character* caster, const Skill* skill);

    TrackedRef<Character> _caster;
    const Skill* _originalSkill = nullptr;
    std::unique_ptr<Skill> _instance;
    float _lifeTime = 0.0f;
    bool _haveLifeTime = false;
};

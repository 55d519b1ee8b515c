#pragma once
// CharacterSkills: the skills a character holds — one SkillInstance per skill asset, each running
// a private copy of the skill — and their physics-step tick.
//
// Owned by Character, which forwards AddSkill, RemoveSkill, HaveSkill and Skills here and ticks the
// list each physics step. All of it is run-time state. A held skill is known by the asset it was
// made from: a second instance of the same skill is never added. A skill whose lifetime runs out
// removes itself through its caster during its own Tick, so the list is walked by index and its
// size re-read after every tick.
#include <memory>
#include <vector>

class Character;
class Skill;
class SkillInstance;

class CharacterSkills {
public:
    CharacterSkills();
    ~CharacterSkills();

    // Nothing for no skill or one already held (its time is not renewed). The new instance, cast
    // by `caster`, is activated at once. [Units: lifeTime s; 0 or less: permanent]
    void Add(Character& caster, const Skill* skill, float lifeTime);
    // Deactivates and removes the first instance of `skill` (nothing when none is held).
    void Remove(const Skill* skill);
    bool Have(const Skill* skill) const;
    const std::vector<std::unique_ptr<SkillInstance>>& List() const { return _skills; }

    // The physics-step tick of every held skill.
    void Tick();
    // Deactivates every held skill and forgets them all.
    void Clear();

private:
    std::vector<std::unique_ptr<SkillInstance>> _skills;
};

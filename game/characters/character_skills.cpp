// CharacterSkills: the list of skills a character holds.
#include "game/characters/character_skills.h"

#include <algorithm>
#include <utility>

#include "game/progression/skill.h"
#include "game/progression/skill_instance.h"

CharacterSkills::CharacterSkills() = default;
CharacterSkills::~CharacterSkills() = default;

void CharacterSkills::Add(Character& caster, const Skill* skill, float lifeTime) {
    if (!skill || Have(skill)) return;
    _skills.push_back(std::make_unique<SkillInstance>(&caster, skill, lifeTime));
}

void CharacterSkills::Remove(const Skill* skill) {
    auto it = std::find_if(_skills.begin(), _skills.end(), [skill](const std::unique_ptr<SkillInstance>& s) {
        return s->OriginalSkill() == skill;
    });
    if (it == _skills.end()) return;
    // Out of the list before it is deactivated and destroyed, so a deactivation that adds or
    // removes skills sees a consistent list.
    std::unique_ptr<SkillInstance> removed = std::move(*it);
    _skills.erase(it);
    removed->Deactivate();
}

bool CharacterSkills::Have(const Skill* skill) const {
    return std::any_of(_skills.begin(), _skills.end(), [skill](const std::unique_ptr<SkillInstance>& s) {
        return s->OriginalSkill() == skill;
    });
}

void CharacterSkills::Tick() {
    // By index and re-reading the count: a skill that runs out removes itself.
    for (std::size_t i = 0; i < _skills.size(); ++i) _skills[i]->Tick();
}

void CharacterSkills::Clear() {
    for (auto& skill : _skills) skill->Deactivate();
    _skills.clear();
}

#pragma once
// Skill: the base of every skill — a data asset that, while a character holds it, changes how that
// character plays. Concrete skills (stat boosts, kill rewards, orbs, move skills, ...) derive from
// it and override its operations; a character never runs the shared asset itself but a private
// copy (Clone), held by a SkillInstance, so the asset is never modified.
//
// Content: files under skills/, each with the "type" of its concrete class ("MoveSkill",
// "StatsBoostSkill", ...; game/progression/progression_content.h lists them). Authored fields of
// every skill: "_name", "_icon" (an interface sprite name, engine/ui/ui_sprites.h), "_iconColor"
// (the colour the icon is drawn in), "_description", "_activationAudio", "_deactivationAudio".
//
// Copies: Clone copies the whole object, so every authored field of a concrete skill reaches the
// copy. Concrete skills hold their run state (the caster, subscriptions, spawned objects) in
// members that are empty on the asset, and set them up in Activate.
#include <memory>
#include <span>
#include <string>

#include <glm/vec4.hpp>

#include "engine/core/binder.h"
#include "game/core/audio_data.h"
#include "game/core/tracked_ref.h"

class Character;
class CharacterData;

class Skill {
public:
    enum class skillType { Passive = 0, Active = 1 };

    virtual ~Skill() = default;

    const std::string& Name() const { return _name; }
    // Interface sprite name ("" = a plain disc of the icon colour).
    const std::string& Icon() const { return _icon; }
    const glm::vec4& IconColor() const { return _iconColor; }
    const std::string& Description() const { return _description; }
    // The character holding this copy (set by Activate; null once it is gone).
    Character* Caster() const { return _caster.Get(); }

    // Passive unless a skill says otherwise (the move skills are active).
    virtual skillType SkillType() const { return skillType::Passive; }
    // Whether a hero of kind `hero` can make use of the skill (a move skill needs a move for it, a
    // skill that adds to some moves needs one of those moves among the hero's). Skills a hero
    // cannot use are never offered to it. Every skill by default.
    virtual bool CanBeUsedBy(const CharacterData* hero) const {
        (void)hero;
        return true;
    }
    // Whether the skill can be unlocked for good (listed in the database, offered, put on the hero
    // for the rest of the run). Skills that only make sense for a while (granted by a move's skill
    // frame) say no.
    virtual bool CanBeUnlocked() const { return true; }
    // Remembers the caster and plays the activation sound at its position.
    virtual void Activate(Character* caster);
    // Plays the deactivation sound at the caster's position.
    virtual void Deactivate();
    // Every physics step of the holder while the game runs. Nothing by default.
    virtual void Tick() {}

    // A private copy of this asset for one holder: every concrete skill copies itself.
    virtual std::unique_ptr<Skill> Clone() const = 0;

    virtual void Fields(engine::Binder& b);

protected:
    Skill() = default;
    Skill(const Skill&) = default;
    Skill& operator=(const Skill&) = default;

private:
    std::string _name;
    std::string _icon;
    glm::vec4 _iconColor{1.0f, 1.0f, 1.0f, 1.0f};
    std::string _description;
    AudioData _activationAudio;
    AudioData _deactivationAudio;
    TrackedRef<Character> _caster;
};

inline std::span<const char* const> EnumNames(Skill::skillType*) {
    static constexpr const char* names[] = {"Passive", "Active"};
    return names;
}

#pragma once
// Skill: the base of every skill — a data asset that, while a character holds it, changes how that
// character plays. Concrete skills (stat boosts, kill rewards, orbs, move skills, ...) derive from
// it and override its operations; a character never runs the shared asset itself but a private
// copy (Clone), held by a SkillInstance, so the asset is never modified.
//
// Authored fields: "_name", "_icon" (sprite name), "_description", "_activationAudio",
// "_deactivationAudio".
#include <memory>
#include <span>
#include <string>

#include "engine/core/binder.h"
#include "game/core/audio_data.h"
#include "game/core/tracked_ref.h"

class Character;

class Skill {
public:
    enum class skillType { Passive = 0, Active = 1 };

    virtual ~Skill() = default;

    const std::string& Name() const { return _name; }
    const std::string& Icon() const { return _icon; }
    const std::string& Description() const { return _description; }
    // The character holding this copy (set by Activate; null once it is gone).
    Character* Caster() const { return _caster.Get(); }

    // Passive unless a skill says otherwise (the move skills are active).
    virtual skillType SkillType() const { return skillType::Passive; }
    // Remembers the caster and plays the activation sound at its position.
    virtual void Activate(Character* caster);
    // Plays the deactivation sound at the caster's position.
    virtual void Deactivate();
    // Every physics step of the holder while the game runs. Nothing by default.
    virtual void Tick() {}

    // A private copy of this asset for one holder: every concrete skill copies itself.
    virtual std::unique_ptr<Skill> Clone() const = 0;

    void Fields(engine::Binder& b);

protected:
    Skill() = default;
    Skill(const Skill&) = default;
    Skill& operator=(const Skill&) = default;

private:
    std::string _name;
    std::string _icon;
    std::string _description;
    AudioData _activationAudio;
    AudioData _deactivationAudio;
    TrackedRef<Character> _caster;
};

inline std::span<const char* const> EnumNames(Skill::skillType*) {
    static constexpr const char* names[] = {"Passive", "Active"};
    return names;
}

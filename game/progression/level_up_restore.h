#pragma once
// LevelUpRestore: every level the player gains heals the player's character — to full (Full), by
// its maximum health times "_amount" (Percent) or by "_amount" points (Fixed). It listens to the
// player record's experience changes while held and acts on the game manager's player, whoever
// holds it.
//
// Authored fields: those of Skill, "_restoreMethod" ("Full", "Percent", "Fixed"), "_amount"
// [Limit: >= 0].
#include <span>

#include "game/progression/skill.h"

class PlayerStats;

class LevelUpRestore : public Skill {
public:
    enum class restoreMethod { Full = 0, Percent = 1, Fixed = 2 };

    restoreMethod RestoreMethod() const { return _restoreMethod; }
    float Amount() const { return _amount; }

    void Activate(Character* caster) override;
    void Deactivate() override;
    std::unique_ptr<Skill> Clone() const override { return std::make_unique<LevelUpRestore>(*this); }
    void Fields(engine::Binder& b) override;

private:
    void ExperienceChanged(int newExperience, int previousExperience);

    restoreMethod _restoreMethod = restoreMethod::Full;
    float _amount = 0.0f;
    // The record subscribed to (compared with the live one before unsubscribing: a record can be
    // replaced while the skill is held).
    PlayerStats* _record = nullptr;
};

inline std::span<const char* const> EnumNames(LevelUpRestore::restoreMethod*) {
    static constexpr const char* names[] = {"Full", "Percent", "Fixed"};
    return names;
}

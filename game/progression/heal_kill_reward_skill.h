#pragma once
// HealKillRewardSkill: a kill may heal the holder. Each kill rolls a uniform draw in [0, 0.99]
// against "_chances" (a draw not above it succeeds, so 0.99 or more always heals and 0 heals only
// on a draw of exactly 0); a success heals "_amount" points (Fixed) or the holder's maximum health
// times "_amount" (Percent).
//
// Authored fields: those of Skill, "_method" ("Fixed" or "Percent"), "_amount" [Limit: >= 0],
// "_chances" [Limit: 0..1].
#include <span>

#include "game/progression/kill_reward_skill.h"

class HealKillRewardSkill : public KillRewardSkill {
public:
    enum class method { Fixed = 0, Percent = 1 };

    method Method() const { return _method; }
    float Amount() const { return _amount; }
    float Chances() const { return _chances; }

    void Reward(Character* target) override;
    std::unique_ptr<Skill> Clone() const override { return std::make_unique<HealKillRewardSkill>(*this); }
    void Fields(engine::Binder& b) override;

protected:
    method _method = method::Fixed;
    float _amount = 0.0f;
    float _chances = 1.0f;
};

inline std::span<const char* const> EnumNames(HealKillRewardSkill::method*) {
    static constexpr const char* names[] = {"Fixed", "Percent"};
    return names;
}

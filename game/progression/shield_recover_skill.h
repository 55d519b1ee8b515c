#pragma once
// ShieldRecoverSkill: the holder's shield refills faster while the skill is held — "_multiplier"
// is added to its health's ShieldRecoverMultiplier (1 = the normal rate) and taken off again when
// the skill goes.
//
// Authored fields: those of Skill, "_multiplier" (default 0.5) [Limit: >= 0].
#include "engine/core/handle.h"
#include "game/progression/skill.h"

class Health;

class ShieldRecoverSkill : public Skill {
public:
    float Multiplier() const { return _multiplier; }

    void Activate(Character* caster) override;
    void Deactivate() override;
    std::unique_ptr<Skill> Clone() const override { return std::make_unique<ShieldRecoverSkill>(*this); }
    void Fields(engine::Binder& b) override;

private:
    float _multiplier = 0.5f;
    // The health the multiplier was added to (the caster's when it activated).
    engine::Handle<Health> _health;
};

#pragma once
// StatsBoostSkill: adds a stat block to its holder's extra stats while held, and takes it away
// again when the skill goes. With "_heal" the holder is also healed by the block's health (when
// above 0) as the skill arrives, so a bigger maximum does not start empty.
//
// Authored fields: those of Skill, "_stats" (a CharacterStats block), "_heal".
#include "game/characters/character_stats.h"
#include "game/progression/skill.h"

class StatsBoostSkill : public Skill {
public:
    const CharacterStats& Stats() const { return _stats; }
    bool Heal() const { return _heal; }

    void Activate(Character* caster) override;
    void Deactivate() override;
    std::unique_ptr<Skill> Clone() const override { return std::make_unique<StatsBoostSkill>(*this); }
    void Fields(engine::Binder& b) override;

private:
    CharacterStats _stats;
    bool _heal = false;
};

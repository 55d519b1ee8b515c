#pragma once
// MoveSkill: the active skill — a move the player binds to an attack button (through the active
// slots, game/progression/player_skills.h), or that a character is given for a while.
//
// A move skill can carry one move for every hero kind that can use it: "_heroMoves" lists
// (hero's character data, move) pairs, and "_move" is the move of every other kind (may be empty).
// A hero with neither cannot use the skill, and it is never offered to that hero.
//
// Activate adds the caster's move to the caster's attack moves (the first free slot of the
// second to fourth; nothing when all are taken).
//
// Authored fields: those of Skill, "_move", "_heroMoves" ([{"_hero": "characters/knight.json",
// "_move": "moves/..."}]). Loading reports a skill with no move at all.
#include <vector>

#include "engine/core/asset_ref.h"
#include "game/progression/skill.h"

namespace Tolvern::FightSystem {
class Move;
}

class MoveSkill : public Skill {
public:
    using MoveAsset = Tolvern::FightSystem::Move;

    class HeroMove {
    public:
        const engine::AssetRef<CharacterData>& Hero() const { return _hero; }
        const engine::AssetRef<MoveAsset>& Move() const { return _move; }
        void Fields(engine::Binder& b);

    private:
        engine::AssetRef<CharacterData> _hero;
        engine::AssetRef<MoveAsset> _move;
    };

    skillType SkillType() const override { return skillType::Active; }
    // The move of every hero kind without an entry of its own (may be null).
    const MoveAsset* Move() const { return _move.Get(); }
    const std::vector<HeroMove>& HeroMoves() const { return _heroMoves; }
    // The move for a hero of kind `hero`: its own entry, else the default move (null: none).
    const MoveAsset* MoveFor(const CharacterData* hero) const;
    bool CanBeUsedBy(const CharacterData* hero) const override { return MoveFor(hero) != nullptr; }

    void Activate(Character* caster) override;
    std::unique_ptr<Skill> Clone() const override { return std::make_unique<MoveSkill>(*this); }
    void Fields(engine::Binder& b) override;
    void Validate(engine::Binder& b) const;

private:
    engine::AssetRef<MoveAsset> _move;
    std::vector<HeroMove> _heroMoves;
};

/*
 * Picks the move that suits the caster's kind of hero and adds it to the caster's attack moves on
 * activation.
 */
#include "game/progression/move_skill.h"

#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/fight/move.h"

void MoveSkill::HeroMove::Fields(engine::Binder& b) {
    b("_hero", _hero);
    b("_move", _move);
}

// The first entry for the hero that holds a move wins; an entry whose move is empty falls through
// to the default.
const MoveSkill::MoveAsset* MoveSkill::MoveFor(const CharacterData* hero) const {
    if (hero)
        for (const HeroMove& entry : _heroMoves)
            if (entry.Hero().Get() == hero && entry.Move()) return entry.Move().Get();
    return _move.Get();
}

void MoveSkill::Activate(Character* caster) {
    Skill::Activate(caster);
    if (caster) caster->AddAttackMove(MoveFor(caster->Data()));
}

void MoveSkill::Fields(engine::Binder& b) {
    Skill::Fields(b);
    b("_move", _move);
    b("_heroMoves", _heroMoves);
}

// Looks at the authored paths, not at loaded moves, and one path anywhere is enough.
void MoveSkill::Validate(engine::Binder& b) const {
    if (!_move.Path().empty()) return;
    for (const HeroMove& entry : _heroMoves)
        if (!entry.Move().Path().empty()) return;
    b.Problem("_move", "a move skill needs a move (\"_move\", or one in \"_heroMoves\")");
}

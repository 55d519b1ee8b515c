/*
 * Binds a chain entry and, while reading, reports a missing move or a window that ends before it
 * starts; equal times pass and leave a window of a single instant.
 */
#include "game/fight/chain_move.h"

#include "game/fight/content_checks.h"

namespace Tolvern::FightSystem {

void ChainMove::Fields(engine::Binder& b) {
    b("_minTime", _minTime);
    b("_maxTime", _maxTime);
    b("_input", _input);
    b("_holdInput", _holdInput);
    b("_move", _move);
    RequireOrdered(b, "_maxTime", _minTime, _maxTime, "_minTime");
    if (b.Reading() && _move.Empty()) b.Problem("_move", "a chain entry needs the move it starts");
}

}  // namespace Tolvern::FightSystem

/*
 * Binds a combo and gives bounds-checked access to its chain, where index 0 is the first entry
 * after the starting move.
 */
#include "game/fight/combo.h"

#include <cstddef>

namespace Tolvern::FightSystem {

bool Combo::TryGetMove(int index, const ChainMove*& chain) const {
    if (index < 0 || static_cast<std::size_t>(index) >= _chain.size()) {
        chain = nullptr;
        return false;
    }
    // Points into _chain itself, so it is valid only while the combo lives and its chain stays
    // unchanged.
    chain = &_chain[static_cast<std::size_t>(index)];
    return true;
}

void Combo::Fields(engine::Binder& b) {
    b("_name", _name);
    b("_startingMove", _startingMove);
    b("_chain", _chain);
    if (b.Reading() && _startingMove.Empty()) b.Problem("_startingMove", "a combo needs a move to start with");
}

}  // namespace Tolvern::FightSystem

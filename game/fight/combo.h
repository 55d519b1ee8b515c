#pragma once
// Combo: a data asset (combos/) naming a starting move and the chain entries that follow it, one
// after another, for code that plays a fixed sequence.
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"
#include "game/fight/chain_move.h"

namespace Tolvern::FightSystem {

class Move;

class Combo {
public:
    const std::string& Name() const { return _name; }
    const engine::AssetRef<Move>& StartingMove() const { return _startingMove; }
    const std::vector<ChainMove>& Chain() const { return _chain; }

    // The chain entry at `index` and true when 0 <= index < the chain's length; otherwise null and
    // false.
    bool TryGetMove(int index, const ChainMove*& chain) const;

    // "_name", "_startingMove" (required), "_chain".
    void Fields(engine::Binder& b);

private:
    std::string _name;
    engine::AssetRef<Move> _startingMove;
    std::vector<ChainMove> _chain;
};

}  // namespace Tolvern::FightSystem

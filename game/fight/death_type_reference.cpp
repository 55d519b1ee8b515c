/*
 * Looks up a death type by index, in a setup passed in or in the current game manager's.
 */
#include "game/fight/death_type_reference.h"

#include <cstddef>

#include "game/core/game_manager.h"
#include "game/core/game_setup.h"

namespace Tolvern::FightSystem {

const DeathTypes* DeathTypeReference::DeathType(const GameSetup& setup) const {
    const auto& types = setup.DeathTypes();
    // With 4 types, both -1 (random) and 4 give null, so a caller that needs to tell them apart
    // must ask IsRandom.
    if (_index < 0 || static_cast<std::size_t>(_index) >= types.size()) return nullptr;
    return &types[static_cast<std::size_t>(_index)];
}

const DeathTypes* DeathTypeReference::DeathType() const {
    const GameManager* game = GameManager::Instance();
    if (!game || !game->HasSetup()) return nullptr;
    return DeathType(game->Setup());
}

}  // namespace Tolvern::FightSystem

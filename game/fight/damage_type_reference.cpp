/*
 * Turns a stored index into a damage type, from a setup passed in or from the current game
 * manager's.
 */
#include "game/fight/damage_type_reference.h"

#include <cstddef>

#include "game/core/game_manager.h"
#include "game/core/game_setup.h"
#include "game/fight/content_checks.h"

namespace Tolvern::FightSystem {

const DamageTypes* DamageTypeReference::DamageType(const GameSetup& setup) const {
    const auto& types = setup.DamageTypes();
    // The sign is tested before the cast, which would turn -1 into a huge value; with 3 types, 0
    // to 2 pass.
    if (_damageTypeIndex < 0 || static_cast<std::size_t>(_damageTypeIndex) >= types.size()) return nullptr;
    return &types[static_cast<std::size_t>(_damageTypeIndex)];
}

const DamageTypes* DamageTypeReference::DamageType() const {
    const GameManager* game = GameManager::Instance();
    if (!game || !game->HasSetup()) return nullptr;
    return DamageType(game->Setup());
}

void DamageTypeReference::Fields(engine::Binder& b) {
    b("_damageTypeIndex", _damageTypeIndex);
    // Only the lower limit is checked, as the list's length belongs to the setup; too high an
    // index gives null on lookup.
    RequireAtLeast(b, "_damageTypeIndex", _damageTypeIndex, 0);
}

}  // namespace Tolvern::FightSystem

/*
 * Turns the shared weighted draw into an equipment level index, keeping -1 for nothing because 0
 * can be a level.
 */
#include "game/core/tools/random_chance_item_class.h"

int RandomChanceItemClass::GetRandomLevel() const {
    const int index = RandomChance::GetRandomItem(_chances);
    return index < 0 ? -1 : _chances[static_cast<std::size_t>(index)].Value().Index();
}

void RandomChanceItemClass::Fields(engine::Binder& b) {
    RandomChance::Fields(b);
    b("_chances", _chances);
}

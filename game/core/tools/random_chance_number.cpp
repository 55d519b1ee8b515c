/*
 * Maps the shared draw to the chosen entry's integer; a drawn 0 looks the same as nothing drawn.
 */
#include "game/core/tools/random_chance_number.h"

int RandomChanceNumber::GetRandomItem() const {
    const int index = RandomChance::GetRandomItem(_chances);
    return index < 0 ? 0 : _chances[static_cast<std::size_t>(index)].Value();
}

void RandomChanceNumber::Fields(engine::Binder& b) {
    RandomChance::Fields(b);
    b("_chances", _chances);
}

/*
 * Maps the shared draw to a reference to the chosen entry's string, without copying it.
 */
#include "game/core/tools/random_chance_string.h"

const std::string& RandomChanceString::GetRandomItem() const {
    // Static, so the returned reference outlives the call.
    static const std::string kNothing;
    const int index = RandomChance::GetRandomItem(_chances);
    return index < 0 ? kNothing : _chances[static_cast<std::size_t>(index)].Value();
}

void RandomChanceString::Fields(engine::Binder& b) {
    RandomChance::Fields(b);
    b("_chances", _chances);
}

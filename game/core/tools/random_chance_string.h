#pragma once
// RandomChanceString: a weighted table of strings; nothing drawn gives the empty string.
#include <string>
#include <vector>

#include "game/core/tools/random_chance.h"

class RandomChanceString : public RandomChance {
public:
    RandomChanceString() = default;
    explicit RandomChanceString(std::vector<Item::String> chances, float spawnChance = 1.0f)
        : RandomChance(spawnChance), _chances(std::move(chances)) {}

    const std::string& GetRandomItem() const;
    const std::vector<Item::String>& Entries() const { return _chances; }

    void Fields(engine::Binder& b);

private:
    std::vector<Item::String> _chances;
};

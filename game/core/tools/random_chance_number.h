/*
 * Pairs the inherited spawn chance and weighted draw with integer entries. Its GetRandomItem hides
 * the base template of that name, so the base draw must be called qualified.
 */
#pragma once
// RandomChanceNumber: a weighted table of integers; nothing drawn gives 0.
#include <vector>

#include "game/core/tools/random_chance.h"

class RandomChanceNumber : public RandomChance {
public:
    RandomChanceNumber() = default;
    explicit RandomChanceNumber(std::vector<Item::Int> chances, float spawnChance = 1.0f)
        : RandomChance(spawnChance), _chances(std::move(chances)) {}

    int GetRandomItem() const;
    const std::vector<Item::Int>& Entries() const { return _chances; }

    void Fields(engine::Binder& b);

private:
    std::vector<Item::Int> _chances;
};

#pragma once
// RandomChanceTemplate: a weighted table of scene object templates; nothing drawn gives null.
// Entries are RandomChance::Item::Template; "_item" is the template's content path.
#include "game/core/tools/random_chance.h"

namespace engine {
class Template;
}

class RandomChanceTemplate : public RandomChanceAssets<engine::Template> {
public:
    using RandomChanceAssets::RandomChanceAssets;
};

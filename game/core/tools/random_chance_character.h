#pragma once
// RandomChanceCharacter: a weighted table of character data (allies, spawns); nothing drawn gives
// null. "_item" of each entry is the CharacterData's content path.
#include "game/core/tools/random_chance.h"

class CharacterData;

class RandomChanceCharacter : public RandomChanceAssets<CharacterData> {
public:
    using CharacterItem = RandomChance::AssetItem<CharacterData>;
    using RandomChanceAssets::RandomChanceAssets;
};

#pragma once
// StatueUpgradeAlly: a follower for the run. ApplyUpgrade makes a copy of the character template of
// a random entry of `_characters` next to the buyer (its position + (p.x, 0, p.z) for a random point
// p on the unit sphere, its rotation), takes any player controller off the copy and makes the buyer
// its leader: it follows the buyer and fights for it (AiController's follower paths). Nothing
// happens when the table draws nothing or the data has no template.
//
// Authored fields: StatueUpgrade's and "_characters" (a weighted table of character data).
#include "game/core/tools/random_chance_character.h"
#include "game/world/statue_upgrade.h"

namespace engine {
class GameObject;
}

class StatueUpgradeAlly : public StatueUpgrade {
public:
    using StatueUpgrade::StatueUpgrade;

    const RandomChanceCharacter& Characters() const { return _characters; }
    void SetCharacters(RandomChanceCharacter characters) { _characters = std::move(characters); }

    void ApplyUpgrade(Character* character) const override;
    // ApplyUpgrade's work; returns the ally made (null: none).
    Character* SpawnAlly(Character& leader) const;

    void Fields(engine::Binder& b);

private:
    RandomChanceCharacter _characters;
};

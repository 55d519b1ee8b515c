/*
 * Binds the hero and upgrade lists to their content fields and answers lookups on them by index.
 * The Fields methods check single entries, while Validate checks a rule that spans the whole hero
 * list. Hero, upgrade and step lookups return pointers into the vectors, so a result holds only
 * while those vectors stay unchanged. An upgrade level becomes a summed bonus first and a stat
 * block from that.
 */
#include "game/progression/game_database.h"

#include <cstddef>

#include "engine/assets/template.h"
#include "engine/core/binder.h"
#include "game/characters/character_data.h"

namespace {
// Whether the node's root carries a clip player (after nesting: a nested template's root, then the
// node's own components).
bool CarriesClipPlayer(const engine::Template::Node& node) {
    // The recursion goes from nested template to nested template through their roots; the children
    // of a node are not searched.
    if (const engine::Template* nested = node.nested.Get())
        if (CarriesClipPlayer(nested->Root())) return true;
    for (const auto& component : node.components)
        if (component->TypeName() == "ClipPlayer") return true;
    return false;
}
}  // namespace

void GameDatabase::SelectableCharacter::Fields(engine::Binder& b) {
    b("_name", _name);
    b("_object", _object);
    b("_price", _price);
    b("_lockedByDefault", _lockedByDefault);
    b.RequireNotEmpty("_name", _name);
    b.RequireRange("_price", _price, 0, 2147483647);
}

// Searches only the direct children of the prefab's root and returns the nested template of the
// first match. A child that holds a clip player itself but nests nothing is passed over, as it has
// no template to return.
const engine::Template* GameDatabase::SelectableCharacter::Model() const {
    const CharacterData* data = _object.Get();
    const engine::Template* prefab = data ? data->PrefabTemplate() : nullptr;
    if (!prefab) return nullptr;
    for (const engine::Template::Node& child : prefab->Root().children)
        if (child.nested && CarriesClipPlayer(child)) return child.nested.Get();
    return nullptr;
}

void GameDatabase::Upgrade::Step::Fields(engine::Binder& b) {
    b("_cost", _cost);
    b("_amount", _amount);
    b.RequireRange("_cost", _cost, 0, 2147483647);
}

const GameDatabase::Upgrade::Step* GameDatabase::Upgrade::GetStep(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= _steps.size()) return nullptr;
    return &_steps[static_cast<std::size_t>(id)];
}

float GameDatabase::Upgrade::GetAccumulatedAmount(int level) const {
    // The empty test also keeps size() - 1 below from wrapping. With amounts 5, 10 and 15, level 1
    // gives 15, and level 7 is held at index 2 and gives 30.
    if (level < 0 || _steps.empty()) return 0.0f;
    const std::size_t last =
        static_cast<std::size_t>(level) < _steps.size() ? static_cast<std::size_t>(level) : _steps.size() - 1;
    float sum = 0.0f;
    for (std::size_t i = 0; i <= last; ++i) sum += _steps[i].Amount();
    return sum;
}

CharacterStats GameDatabase::Upgrade::GetAccumulatedStats(int level) const {
    const float amount = GetAccumulatedAmount(level);
    CharacterStats stats;
    // SetStats takes the stats by position: health is first, shield second and damage ninth, which
    // is not the order of the enum values.
    switch (_upgradeType) {
        case type::Health:
            stats.SetStats(amount, 0, 0, 0, 0, 0, 0, 0, 0);
            break;
        case type::Shield:
            stats.SetStats(0, amount, 0, 0, 0, 0, 0, 0, 0);
            break;
        case type::Damage:
            stats.SetStats(0, 0, 0, 0, 0, 0, 0, 0, amount);
            break;
    }
    return stats;
}

void GameDatabase::Upgrade::Fields(engine::Binder& b) {
    b("_name", _name);
    b("_icon", _icon);
    b("_upgradeType", _upgradeType);
    b("_description", _description);
    b("_steps", _steps);
    b.RequireNotEmpty("_name", _name);
}

const GameDatabase::SelectableCharacter* GameDatabase::GetPlayableCharacter(int id) const {
    // An empty list has to leave here, because the fallback to the last hero needs one to exist.
    // With 3 heroes, id 9 gives index 2.
    if (id < 0 || _playableCharacters.empty()) return nullptr;
    const std::size_t index = static_cast<std::size_t>(id) < _playableCharacters.size()
                                  ? static_cast<std::size_t>(id)
                                  : _playableCharacters.size() - 1;
    return &_playableCharacters[index];
}

const GameDatabase::Upgrade* GameDatabase::GetUpgrade(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= _upgrades.size()) return nullptr;
    return &_upgrades[static_cast<std::size_t>(id)];
}

void GameDatabase::Fields(engine::Binder& b) {
    b("_playableCharacters", _playableCharacters);
    b("_upgrades", _upgrades);
}

void GameDatabase::Validate(engine::Binder& b) const {
    // The first unlocked hero ends the check. An empty list falls through the loop and is reported
    // as well.
    for (const SelectableCharacter& hero : _playableCharacters)
        if (!hero.LockedByDefault()) return;
    b.Problem("_playableCharacters",
              "at least one hero must be unlocked by default (\"_lockedByDefault\": false)");
}

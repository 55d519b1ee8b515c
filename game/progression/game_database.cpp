/*
 * Answers lookups into the lists of heroes, upgrades, skills and weapons, and reads and checks
 * those lists through a binder. Lookups by index check the bounds first, while lookups by asset
 * compare pointers and give back an index. GetAccumulatedStats builds on GetAccumulatedAmount, and
 * the random weapon draw on WeaponCountByLevel. Validate reports what a single field cannot show,
 * such as repeated entries or a hero without a mandatory move.
 */
#include "game/progression/game_database.h"

#include <cstddef>
#include <string>

#include "engine/assets/template.h"
#include "engine/core/binder.h"
#include "engine/core/random.h"
#include "game/characters/character_data.h"
#include "game/progression/move_skill.h"
#include "game/progression/skill.h"
#include "game/core/tools/equipment_level_reference.h"
#include "game/progression/weapon_item.h"

namespace {
// Whether the node's root carries a clip player (after nesting: a nested template's root, then the
// node's own components).
bool CarriesClipPlayer(const engine::Template::Node& node) {
    // Recurses from root to nested root, so a clip player several templates down is found; the
    // children of a root are not searched.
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

// Only direct children of the prefab's root are looked at, and the first nested one with a clip
// player wins; a child that carries a player but nests no template is passed over.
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
    // An empty list must leave here, because size() - 1 below would wrap around. With step amounts
    // 5, 10 and 20, level 1 gives 5 + 10 = 15, and level 7 is cut to index 2 and gives 35.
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
    // SetStats takes health first, shield second and damage last, which is not the order of the
    // enum values, so each case places the amount by position.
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
    if (id < 0 || _playableCharacters.empty()) return nullptr;
    // With three heroes, id 9 becomes index 2. An empty list has no last hero to fall back on,
    // hence the test above.
    const std::size_t index = static_cast<std::size_t>(id) < _playableCharacters.size()
                                  ? static_cast<std::size_t>(id)
                                  : _playableCharacters.size() - 1;
    return &_playableCharacters[index];
}

const GameDatabase::Upgrade* GameDatabase::GetUpgrade(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= _upgrades.size()) return nullptr;
    return &_upgrades[static_cast<std::size_t>(id)];
}

const Skill* GameDatabase::GetSkill(int id) const {
    if (id == kMandatorySkillId) return _mandatorySkill.Get();
    if (id < 0 || static_cast<std::size_t>(id) >= _skills.size()) return nullptr;
    return _skills[static_cast<std::size_t>(id)].Get();
}

int GameDatabase::GetSkillId(const Skill* skill) const {
    // Without this test, null would match an entry or a mandatory reference whose Get() is null
    // and come back as a valid id.
    if (!skill) return -1;
    for (std::size_t i = 0; i < _skills.size(); ++i)
        if (_skills[i].Get() == skill) return static_cast<int>(i);
    if (skill == _mandatorySkill.Get()) return kMandatorySkillId;
    return -1;
}

void GameDatabase::Fields(engine::Binder& b) {
    b("_playableCharacters", _playableCharacters);
    b("_upgrades", _upgrades);
    b("_mandatorySkill", _mandatorySkill);
    b("_skills", _skills);
    b("_weapons", _weapons);
}

void GameDatabase::Validate(engine::Binder& b) const {
    for (std::size_t i = 0; i < _weapons.size(); ++i) {
        if (_weapons[i].Empty()) {
            b.Problem("_weapons", "entry " + std::to_string(i) + " names no weapon");
            continue;
        }
        // Each entry is compared with the earlier ones only, so a pair is reported once. Equal
        // paths catch a repeat even when Get() is null; equal pointers catch one asset named by
        // two paths, and the null test keeps two unresolved entries from matching each other.
        for (std::size_t j = 0; j < i; ++j)
            if (_weapons[j].Path() == _weapons[i].Path() ||
                (_weapons[j].Get() && _weapons[j].Get() == _weapons[i].Get()))
                b.Problem("_weapons", "\"" + _weapons[i].Path() + "\" is listed twice (entries " + std::to_string(j) +
                                          " and " + std::to_string(i) + ")");
    }
    // Starts false, so an empty hero list is reported too.
    bool anyFree = false;
    for (const SelectableCharacter& hero : _playableCharacters) anyFree = anyFree || !hero.LockedByDefault();
    if (!anyFree)
        b.Problem("_playableCharacters",
                  "at least one hero must be unlocked by default (\"_lockedByDefault\": false)");
    for (std::size_t i = 0; i < _skills.size(); ++i) {
        const Skill* skill = _skills[i].Get();
        if (!skill) continue;
        const std::string at = "skill " + std::to_string(i) + " (" + _skills[i].Path() + ")";
        for (std::size_t j = 0; j < i; ++j)
            if (_skills[j].Get() == skill) b.Problem("_skills", at + " is listed twice (first as skill " + std::to_string(j) + ")");
        if (!skill->CanBeUnlocked())
            b.Problem("_skills", at + " cannot be unlocked: it is for moves' skill frames only");
    }
    // Heroes without character data are skipped, as there is nothing to look a move up for.
    if (const MoveSkill* mandatory = _mandatorySkill.Get())
        for (const SelectableCharacter& hero : _playableCharacters)
            if (hero.Object() && !mandatory->MoveFor(hero.Object().Get()))
                b.Problem("_mandatorySkill", "has no move for hero \"" + hero.Name() + "\"");
}

int GameDatabase::GetWeaponId(const WeaponItem* weapon) const {
    if (!weapon) return -1;
    for (std::size_t i = 0; i < _weapons.size(); ++i)
        if (_weapons[i].Get() == weapon) return static_cast<int>(i);
    return -1;
}

const WeaponItem* GameDatabase::GetRandomItemByLevel(const EquipmentLevelReference& level) const {
    return GetRandomItemByLevel(level.Index());
}

int GameDatabase::WeaponCountByLevel(int level) const {
    int count = 0;
    for (const auto& weapon : _weapons)
        if (weapon.Get() && weapon->Level().Index() == level) ++count;
    return count;
}

const WeaponItem* GameDatabase::GetRandomItemByLevel(int level) const {
    const int count = WeaponCountByLevel(level);
    if (count == 0) return nullptr;
    // The countdown touches weapons of this level only, since && stops before pick-- for the
    // others. With three matches and pick 1, the first match lowers it to 0 and the second is
    // returned. WeaponCountByLevel must keep the same test as this loop, or the pick could run
    // past the last match.
    int pick = engine::Random::Range(0, count);
    for (const auto& weapon : _weapons)
        if (weapon.Get() && weapon->Level().Index() == level && pick-- == 0) return weapon.Get();
    return nullptr;
}

// Appending keeps existing ids valid, but the vector may reallocate, which invalidates references
// to entries of Weapons().
void GameDatabase::AddWeapon(const WeaponItem* weapon, std::string path) {
    engine::AssetRef<WeaponItem> entry;
    entry.Set(weapon, std::move(path));
    _weapons.push_back(std::move(entry));
}

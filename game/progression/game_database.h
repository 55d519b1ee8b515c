#pragma once
// GameDatabase: the data asset that lists what the player can own (content/database.json).
//
// Everything the save keeps refers to its entries by index: the unlocked-heroes array of the player
// data is indexed like PlayableCharacters(), the upgrade levels like Upgrades(), the run's weapon
// like Weapons(). The order of the lists is therefore part of the save format: new entries go at
// the end, and entries are never reordered or removed from the middle.
//
// The skill states of a run are indexed like Skills(): a skill's id is its index there. The
// mandatory skill (the move skill every hero's first skill button plays) is not in that list; its
// id is -2.
//
// Index rules:
//   GetPlayableCharacter(id)  negative -> null; beyond the last -> the last; otherwise that hero.
//   GetSkill(id)              -2 -> the mandatory skill; any other negative id, or one beyond the
//                             last skill -> null (never another skill); otherwise that skill.
//   GetSkillId(skill)         its index in Skills() (the first, should it be listed twice); -2 for
//                             the mandatory skill when it is not listed; -1 otherwise.
//   GetUpgrade(id)            negative or beyond the last -> null; otherwise that upgrade.
//   Upgrade::GetStep(id)      null when id < 0 or id >= number of steps.
//   Upgrade::GetAccumulatedAmount(level)
//                             the bonus at upgrade level `level` (the index of the highest bought
//                             step, -1 = none): 0 for level <= -1, the sum of the amounts of steps
//                             0 .. level otherwise; a level past the last step counts as the last.
//   GetWeaponId(weapon)       its index in Weapons(), -1 when absent (also for no weapon).
//   GetRandomItemByLevel(l)   one of the weapons whose equipment level is l, uniformly at random
//                             (one integer draw, in database order); null when there is none —
//                             content that draws a level must list a weapon of it (the content
//                             check says so, see progression_content.h).
// Saved indices and levels come from outside (a file, a cloud copy), so none of these reads past an
// array, whatever it is given.
//
// Fields, in order: `_playableCharacters`, `_upgrades`, `_mandatorySkill`, `_skills`, `_weapons`;
// each list is indexed by the save, so entries are only ever appended.
//
// Loading reports a database with no hero unlocked by default (a new player could not play), a
// negative price or cost, an empty hero or upgrade name, a skill listed twice or listed although
// it cannot be unlocked (StrikeSkill, ExplosionInvulnerabilitySkill: they belong to moves' skill
// frames), a mandatory skill that some hero has no move for, an empty weapon entry and the same
// weapon listed twice.
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/asset_ref.h"
#include "game/characters/character_stats.h"

namespace engine {
class Binder;
class Template;
}
class CharacterData;
class MoveSkill;
class Skill;
class EquipmentLevelReference;
class WeaponItem;

class GameDatabase {
public:
    // A hero the player can select (and buy).
    class SelectableCharacter {
    public:
        SelectableCharacter() = default;
        SelectableCharacter(std::string name, int price, bool lockedByDefault)
            : _name(std::move(name)), _price(price), _lockedByDefault(lockedByDefault) {}

        const std::string& Name() const { return _name; }
        // The hero's character data, whose model the player character wears as its skin.
        const engine::AssetRef<CharacterData>& Object() const { return _object; }
        // The hero's model: the model the character template of its data nests (the child whose
        // root carries the clip player). Null without data, template or such a child.
        const engine::Template* Model() const;
        // [Units: gold] [Limit: >= 0]
        int Price() const { return _price; }
        // A new player owns every hero whose flag is false.
        bool LockedByDefault() const { return _lockedByDefault; }

        void Fields(engine::Binder& b);

    private:
        std::string _name;
        engine::AssetRef<CharacterData> _object;
        int _price = 0;
        bool _lockedByDefault = true;
    };

    // A permanent stat upgrade bought step by step.
    class Upgrade {
    public:
        enum class type { Health = 0, Damage = 1, Shield = 2 };

        class Step {
        public:
            Step() = default;
            Step(int cost, float amount) : _cost(cost), _amount(amount) {}

            // [Units: gold] [Limit: >= 0]
            int Cost() const { return _cost; }
            // Stat bonus of this step (health or shield points, or damage multiplier).
            float Amount() const { return _amount; }

            void Fields(engine::Binder& b);

        private:
            int _cost = 0;
            float _amount = 0.0f;
        };

        Upgrade() = default;
        Upgrade(std::string name, type upgradeType, std::vector<Step> steps)
            : _name(std::move(name)), _upgradeType(upgradeType), _steps(std::move(steps)) {}

        const std::string& Name() const { return _name; }
        // Sprite name.
        const std::string& Icon() const { return _icon; }
        type UpgradeType() const { return _upgradeType; }
        const std::string& Description() const { return _description; }
        const std::vector<Step>& Steps() const { return _steps; }

        // The step at `id`, or null when there is none.
        const Step* GetStep(int id) const;
        // The bonus at upgrade level `level` (see the index rules above).
        float GetAccumulatedAmount(int level) const;
        // A stat block whose only non-zero stat is this upgrade's, holding the bonus at `level`:
        // what the player character's extra stats receive for this upgrade.
        CharacterStats GetAccumulatedStats(int level) const;

        void Fields(engine::Binder& b);

    private:
        std::string _name;
        std::string _icon;
        type _upgradeType = type::Health;
        std::string _description;
        std::vector<Step> _steps;
    };

    GameDatabase() = default;
    GameDatabase(std::vector<SelectableCharacter> playableCharacters, std::vector<Upgrade> upgrades)
        : _playableCharacters(std::move(playableCharacters)), _upgrades(std::move(upgrades)) {}

    const std::vector<SelectableCharacter>& PlayableCharacters() const { return _playableCharacters; }
    const std::vector<Upgrade>& Upgrades() const { return _upgrades; }
    // The move skill bound to every hero's first skill button (null when none is set).
    const MoveSkill* MandatorySkill() const { return _mandatorySkill.Get(); }
    // Every skill that can be offered and unlocked; the index is the skill id.
    const std::vector<engine::AssetRef<Skill>>& Skills() const { return _skills; }
    int SkillCount() const { return static_cast<int>(_skills.size()); }

    const SelectableCharacter* GetPlayableCharacter(int id) const;
    const Upgrade* GetUpgrade(int id) const;
    // See the index rules above.
    const Skill* GetSkill(int id) const;
    int GetSkillId(const Skill* skill) const;

    // Id of the mandatory skill.
    static constexpr int kMandatorySkillId = -2;
    const std::vector<engine::AssetRef<WeaponItem>>& Weapons() const { return _weapons; }

    int GetWeaponId(const WeaponItem* weapon) const;
    const WeaponItem* GetRandomItemByLevel(const EquipmentLevelReference& level) const;
    const WeaponItem* GetRandomItemByLevel(int level) const;
    // How many weapons have equipment level `level`.
    int WeaponCountByLevel(int level) const;

    // Tools and tests: appends a weapon (its path may be empty).
    void AddWeapon(const WeaponItem* weapon, std::string path = {});

    void Fields(engine::Binder& b);
    void Validate(engine::Binder& b) const;

private:
    std::vector<SelectableCharacter> _playableCharacters;
    std::vector<Upgrade> _upgrades;
    engine::AssetRef<MoveSkill> _mandatorySkill;
    std::vector<engine::AssetRef<Skill>> _skills;
    std::vector<engine::AssetRef<WeaponItem>> _weapons;
};

inline std::span<const char* const> EnumNames(GameDatabase::Upgrade::type*) {
    static constexpr const char* names[] = {"Health", "Damage", "Shield"};
    return names;
}

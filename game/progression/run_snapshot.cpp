/*
 * Moves the hero's skills, weapon and keys between the live game and a ProgressData snapshot
 * through two sections registered with the ProgressManager on the same object. Fit corrects a
 * snapshot's values against the database, Capture writes live state into it, and Restore puts it
 * back. The sections store none of these values themselves: they look up the database, hero and
 * player data at each call and skip whatever is absent. The manager is given the addresses of
 * member objects, so OnDestroy has to take them out again.
 */
#include "game/progression/run_snapshot.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/progression/game_database.h"
#include "game/progression/inventory.h"
#include "game/progression/inventory_item.h"
#include "game/progression/player_skills.h"
#include "game/progression/player_stats.h"
#include "game/progression/skill.h"
#include "game/progression/weapon_item.h"

namespace {

const GameDatabase* Database() {
    const GameManager* game = GameManager::Instance();
    return game ? game->Database() : nullptr;
}

Character* Hero() {
    const GameManager* game = GameManager::Instance();
    return game ? game->Player() : nullptr;
}

// The range test comes before the lookup because the id may come straight from a saved run.
bool IsActiveSkill(const GameDatabase& database, int id) {
    if (id < 0 || id >= database.SkillCount()) return false;
    const Skill* skill = database.GetSkill(id);
    return skill && skill->SkillType() == Skill::skillType::Active;
}

}  // namespace

void RunSnapshot::Fields(engine::Binder& b) { b("_keyItem", _keyItem); }

void RunSnapshot::Awake() {
    auto* manager = gameObject()->GetComponent<ProgressManager>();
    // Returning here leaves _manager empty, so OnDestroy has nothing to remove.
    if (!manager) {
        engine::Log::Warning("RunSnapshot: no ProgressManager on '" + gameObject()->Name() +
                             "'; skills, weapon and keys are not kept with the run");
        return;
    }
    manager->AddSection(&_skills);
    manager->AddSection(&_inventory);
    // Kept as a handle to the base Component, which is why OnDestroy casts it back; an empty
    // handle makes that cast null and skips the removal.
    _manager = engine::Handle<engine::Component>(manager);
}

void RunSnapshot::OnDestroy() {
    if (auto* manager = dynamic_cast<ProgressManager*>(_manager.Get())) {
        manager->RemoveSection(&_skills);
        manager->RemoveSection(&_inventory);
    }
    _manager.Reset();
}

// ---- skills ----

void RunSnapshot::SkillsSection::Fit(ProgressManager::ProgressData& snapshot) {
    // With no database there is nothing to compare against, so the snapshot passes through
    // unchanged.
    const GameDatabase* database = Database();
    if (!database) return;
    auto& states = snapshot.UnlockedSkills.Value;
    const auto known = static_cast<std::size_t>(database->SkillCount());
    // Ids are indexes into this list, so only the tail can be surplus: 12 saved states in a game
    // of 10 skills lose the last 2.
    if (states.size() > known) {
        engine::Log::Warning("Saved run: " + std::to_string(states.size() - known) +
                             " skill states beyond the game's skills are dropped");
        states.resize(known);
    }
    for (auto& state : states)
        if (state < 0 || state > static_cast<int>(PlayerStats::skillState::Owned)) {
            engine::Log::Warning("Saved run: a skill state " + std::to_string(state) + " is read as locked");
            state = static_cast<int>(PlayerStats::skillState::Locked);
        }
    // Fills up a short list: 7 states with 10 known skills gain three Locked ones at the end. An
    // empty list stays empty and does not become a full list of locked skills.
    if (!states.empty()) states.resize(known, static_cast<int>(PlayerStats::skillState::Locked));
    for (auto& id : snapshot.EquipedSkills.Value) {
        // The mandatory skill is accepted by its id alone, without having to be an active skill.
        if (id == -1 || id == GameDatabase::kMandatorySkillId || IsActiveSkill(*database, id)) continue;
        engine::Log::Warning("Saved run: the equipped skill " + std::to_string(id) +
                             " is no active skill of the game; its slot is left empty");
        // The entry is overwritten, not erased, so the skills after it stay in their own slots.
        id = -1;
    }
}

void RunSnapshot::SkillsSection::Capture(ProgressManager::ProgressData& snapshot) {
    // The two halves are independent: without a player record the snapshot keeps the states it
    // had, and without PlayerSkills it keeps its equipped ids.
    if (const PlayerStats* record = GameManager::PlayerData()) {
        auto& states = snapshot.UnlockedSkills.Value;
        states.clear();
        for (const auto state : record->SkillStates()) states.push_back(static_cast<int>(state));
    }
    if (const PlayerSkills* skills = PlayerSkills::Instance()) {
        const auto slots = skills->EquippedSkills();
        snapshot.EquipedSkills.Value.assign(slots.begin(), slots.end());
    }
}

void RunSnapshot::SkillsSection::Restore(const ProgressManager::ProgressData& snapshot) {
    const auto& states = snapshot.UnlockedSkills.Value;
    // PlayerSkills comes first because it takes states, slots and points together; the bare record
    // can only take the states.
    if (PlayerSkills* skills = PlayerSkills::Instance()) {
        skills->RestoreSkills(states, snapshot.EquipedSkills.Value, snapshot.SkillPoints.Value);
    } else if (PlayerStats* record = GameManager::PlayerData()) {
        record->SetSkillStates(states);
    }
}

// ---- weapon and keys ----

void RunSnapshot::InventorySection::Fit(ProgressManager::ProgressData& snapshot) {
    const GameDatabase* database = Database();
    const int weapon = snapshot.Weapon.Value;
    // A negative id means no saved weapon and needs no check, as Restore also ignores it.
    if (!database || weapon < 0) return;
    // An id can be in range and still name an empty entry, so both are tested. With 5 weapons, 5
    // is rejected by the size, and 2 only if its reference is null.
    if (weapon >= static_cast<int>(database->Weapons().size()) || !database->Weapons()[weapon].Get()) {
        engine::Log::Warning("Saved run: the weapon " + std::to_string(weapon) +
                             " is no weapon of the game; the hero keeps its own");
        snapshot.Weapon.Value = -1;
    }
}

void RunSnapshot::InventorySection::Capture(ProgressManager::ProgressData& snapshot) {
    const Character* hero = Hero();
    if (!hero) return;
    const Inventory& inventory = hero->Inventory();
    const GameDatabase* database = Database();
    // The -1 written without a database makes a later Restore leave the hero's weapon alone.
    snapshot.Weapon.Value = database ? database->GetWeaponId(inventory.Weapon()) : -1;
    // When no key item is set, the snapshot's key count is left as it was.
    if (const InventoryItem* key = _owner.KeyItem())
        snapshot.Keys.Value = std::clamp(inventory.GetItemAmount(key), 0, ProgressManager::kMaxKeys);
}

void RunSnapshot::InventorySection::Restore(const ProgressManager::ProgressData& snapshot) {
    Character* hero = Hero();
    if (!hero) return;
    Inventory& inventory = hero->Inventory();
    const GameDatabase* database = Database();
    const int weapon = snapshot.Weapon.Value;
    // The range is tested again because Fit lets any id through while there is no database.
    if (database && weapon >= 0 && weapon < static_cast<int>(database->Weapons().size()))
        if (const WeaponItem* item = database->Weapons()[weapon].Get()) {
            // Cleared first: the hero's own weapon is replaced, not dropped on the floor.
            inventory.DeleteWeapon();
            inventory.AddItem(item);
        }
    if (const InventoryItem* key = _owner.KeyItem()) {
        // The count was held to [0, kMaxKeys] when the snapshot was read.
        const int target = std::clamp(snapshot.Keys.Value, 0, ProgressManager::kMaxKeys);
        // Only the difference is moved. Holding 5 with a target of 3 takes two keys; holding 1
        // adds two. If TakeItem refuses, the first loop stops with held still above target, so the
        // second does not run.
        int held = inventory.GetItemAmount(key);
        for (; held > target && inventory.TakeItem(key); --held) {
        }
        for (; held < target; ++held) inventory.AddItem(key);
    }
}

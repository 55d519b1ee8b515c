#pragma once
// RunSnapshot: the hero's skills, weapon and keys as parts of the dungeon run's snapshot
// (ProgressManager, game/flow/progress_manager.h). It sits next to the scene's ProgressManager and
// adds its two sections to it when it wakes (before the manager reads the saved run), removing them
// when it is destroyed.
//
// Skills — the record's skill states ("ProgressUnlockedSkills"), the active slots of PlayerSkills
// ("ProgressEquipedSkills") and the skill points:
//  - read: the states are fitted to the database's skills (entries beyond it dropped, missing ones
//    Locked, values other than the three states Locked); an equipped id that is not an active skill
//    of the database leaves its slot empty. Whatever is dropped is logged.
//  - checkpoint: the states, the slots as PlayerSkills has them; the points are the manager's.
//  - restore: PlayerSkills::RestoreSkills (passive skills back on the hero, each equipped skill owned
//    in its slot, then the saved points). A scene without PlayerSkills restores the states only.
// Inventory — the held weapon by database id ("ProgressWeapon", -1 none) and how many `_keyItem`
// the hero carries ("ProgressKeys"):
//  - read: a weapon id beyond the database's weapons is dropped (logged);
//  - checkpoint: the weapon's id (-1 when it is none of the database's), the key count, at most
//    ProgressManager::kMaxKeys;
//  - restore: a saved weapon replaces the hero's (no pickable is dropped for the one it had); with
//    none saved the hero keeps what it has. The key count becomes the saved one.
//
// Authored field: "_keyItem" (the item counted as keys; none: keys are not kept).
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/flow/progress_manager.h"

class InventoryItem;

class RunSnapshot : public engine::Component {
    QUILLO_COMPONENT(RunSnapshot)

public:
    void Fields(engine::Binder& b) override;
    const InventoryItem* KeyItem() const { return _keyItem.Get(); }

    class SkillsSection : public ProgressManager::RunSection {
    public:
        void Capture(ProgressManager::ProgressData& snapshot) override;
        void Restore(const ProgressManager::ProgressData& snapshot) override;
        void Fit(ProgressManager::ProgressData& snapshot) override;
    };

    class InventorySection : public ProgressManager::RunSection {
    public:
        explicit InventorySection(const RunSnapshot& owner) : _owner(owner) {}
        void Capture(ProgressManager::ProgressData& snapshot) override;
        void Restore(const ProgressManager::ProgressData& snapshot) override;
        void Fit(ProgressManager::ProgressData& snapshot) override;

    private:
        const RunSnapshot& _owner;
    };

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::AssetRef<InventoryItem> _keyItem;
    SkillsSection _skills;
    InventorySection _inventory{*this};
    engine::Handle<engine::Component> _manager;
};

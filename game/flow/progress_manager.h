#pragma once
// ProgressManager: the dungeon run that can be left and resumed. It keeps a snapshot of the run in
// the save file under its own tags, takes a new one at each checkpoint, restores it when a dungeon
// scene starts with a saved run that is still open, and rolls back to the last checkpoint on a
// game over.
//
// The snapshot (ProgressData, fifteen tags plus "ProgressRunGold"): whether a run is saved and
// whether it is closed ("Defeated": ended in defeat or finished), the scene, deaths, kills, dungeon
// level, weapon, skill states, equipped skills, health, shield, experience, keys, skill points, the
// hero's extra stats, and the gold earned in the run. Every value is the snapshot's own: copying a
// snapshot copies the arrays and the stats block, never shares them.
//
// Start of a scene (before the generator builds its first level, and again after the characters
// started):
//  1. the snapshot is read from the file, fitted and checked (below); it is the checkpoint;
//  2. an open saved run (saved and not closed) is restored — when it was saved in another scene
//     and `_automaticallyLoadProgress` is set, that scene is loaded instead (it restores there);
//     the generator builds the saved dungeon level, then the hero gets the saved experience,
//     health, shield, extra stats and deaths, and the summary the saved kills and run gold;
//  3. in a scene with a generator, every completed level (boss or end room cleared) is a
//     checkpoint; without `_saveOnBosses` spending gold and skill point changes are too; the run
//     is marked open again (written with the next checkpoint).
// A permanent upgrade bought while a run is saved (the home scene's upgrades screen) is added to
// the run at once: RefreshUpgrades.
// Game over (the game manager's OnGameOver, one per death): the snapshot goes back to the last
// checkpoint, with the player record's deaths (which the game over counted once), and is written:
// the file holds the checkpoint, so a restart resumes from it. Reviving (OnRevive) takes a new
// checkpoint. CloseRun() (the game-over screen's exit, the run summary's finish) marks the run
// closed on the rolled-back snapshot, so the next start begins a new run. Going home with
// `_resetProgressAfterGoingHome` forgets the saved run.
//
// What comes from outside is checked: a saved scene that is not one of `_dungeonScenes` (or not
// a scene of the game) is not loaded (logged; the run is restored in the current scene), keys are
// held in [0, kMaxKeys], deaths, kills and experience at 0 or more, the health at 1 or more, the
// equipped skills fitted to three slots, and the weapon is -1 or more.
//
// Skills and the inventory keep their parts of the snapshot (skill states, equipped skills, skill
// points, weapon, keys) through a RunSection each: Fit drops what the game does not know when the
// snapshot is read, Capture writes the live state into the snapshot at a checkpoint, Restore
// applies the saved one (fitting arrays to the database first). Without a section those values
// are carried as they were loaded.
// In the shipped scenes the sections are RunSnapshot's (game/progression/run_snapshot.h), next to
// the manager.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "game/persistence/saveable_properties.h"
#include "game/persistence/saveable_stats_property.h"

class SaveManagerCore;

class ProgressManager : public engine::Component {
    QUILLO_COMPONENT(ProgressManager)

public:
    static constexpr int kMaxKeys = 99;
    static constexpr int kActiveSkillSlots = 3;

    class ProgressData {
    public:
        ProgressData() { Init(); }
        ProgressData(const ProgressData& origin) : ProgressData() { CopyValues(origin); }
        ProgressData& operator=(const ProgressData& origin) {
            CopyValues(origin);
            return *this;
        }
        // A copy of `origin` that is not closed (Defeated false).
        static ProgressData DeepCopy(const ProgressData& origin);

        // Reads the tags present in the file (the others keep their values).
        void Load(SaveManagerCore& save);
        // Writes every tag at once (no rate limit, no date). False when the write failed.
        bool Save(SaveManagerCore& save);
        const std::vector<SaveablePropertyBase*>& Saveables() const { return _saveables; }

        SaveableBool ProgressSaved{"ProgressSaved", false};
        SaveableString ProgressScene{"ProgressScene", ""};
        SaveableInt Deaths{"ProgressDeaths", 0};
        SaveableInt Kills{"ProgressKills", 0};
        SaveableInt DungeonLevel{"ProgressDungeonLevel", 0};
        SaveableInt Weapon{"ProgressWeapon", -1};
        SaveableIntArray UnlockedSkills{"ProgressUnlockedSkills", {}};
        SaveableIntArray EquipedSkills{"ProgressEquipedSkills", {}};
        SaveableLong CurrentHealth{"ProgressCurrentHealth", 0};
        SaveableLong CurrentShield{"ProgressCurrentShield", 0};
        SaveableInt Experience{"ProgressExperience", 0};
        SaveableInt Keys{"ProgressKeys", 0};
        SaveableInt SkillPoints{"ProgressSkillPoints", 0};
        SaveableStatsProperty Stats{"ProgressStats"};
        SaveableBool Defeated{"Defeated", false};
        SaveableInt RunGold{"ProgressRunGold", 0};

    private:
        void Init();
        void CopyValues(const ProgressData& origin);
        std::vector<SaveablePropertyBase*> _saveables;
    };

    // A part of the run kept by another system (skills, inventory).
    class RunSection {
    public:
        virtual ~RunSection() = default;
        // At a checkpoint: write the live state into `snapshot`.
        virtual void Capture(ProgressData& snapshot) = 0;
        // On restore: apply `snapshot` (already checked by the manager) to the live state.
        virtual void Restore(const ProgressData& snapshot) = 0;
        // When the snapshot is read, before anything is restored: fit this section's parts to
        // what the game has (an unknown weapon or skill id from another build is dropped and
        // logged), leaving the rest of the run to be restored.
        virtual void Fit(ProgressData& snapshot) { (void)snapshot; }
    };

    ProgressManager();
    ~ProgressManager() override;
    // The latest manager created (null once it is destroyed).
    static ProgressManager* Instance();

    // Before the scene's level generator starts, so a restored run builds its own level first.
    int ExecutionOrder() const override { return -200; }

    ProgressData& Progress() { return _progressData; }
    const ProgressData& Checkpoint() const { return _startingData; }
    // Whether this scene restored a saved run.
    bool Restored() const { return _restored; }

    // Takes a snapshot of the live run and writes it; it becomes the checkpoint.
    void SaveData();
    // Restores the snapshot into the player (what a scene without a generator has: the hero's).
    void ApplyData();
    // Game over: back to the last checkpoint, with the record's deaths, written.
    void OnDeath();
    // Marks the run closed (not resumed) and writes it, keeping the rolled-back values.
    void CloseRun();
    void GoHome();
    // A permanent upgrade was bought (the upgrades screen's OnPurchaseUpgrade): while a run is
    // saved, its stats and the hero's extra stats trade the bonus of the level before for the
    // bonus of the new level (logged "Updating upgraded stats: <name>"), and the run is written,
    // so the resumed run carries what was bought.
    void RefreshUpgrades(int upgradeId);

    // Sections live as long as they are added; remove before destroying one.
    void AddSection(RunSection* section);
    void RemoveSection(RunSection* section);

    // The snapshot as read from a file, made safe to use (see the header comment). `knownScene`
    // says whether a scene name may be loaded; an unknown saved scene is cleared and logged.
    template <typename KnownScene>
    static void Sanitize(ProgressData& data, KnownScene&& knownScene);

    void Fields(engine::Binder& b) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    SaveManagerCore* Save() const;
    bool IsKnownDungeonScene(const std::string& scene) const;
    void Subscribe();
    void Unsubscribe();

    bool _resetProgressAfterGoingHome = false;
    bool _automaticallyLoadProgress = true;
    bool _saveOnBosses = false;
    std::vector<std::string> _dungeonScenes{"Dungeon"};
    ProgressData _progressData;  // not authored: read from the save
    ProgressData _startingData;  // the last checkpoint
    std::vector<RunSection*> _sections;
    bool _restoring = false;     // an open run is being restored in this scene
    bool _restored = false;
    bool _applying = false;      // ApplyData is running
    bool _leaving = false;       // this scene hands over to the run's own scene
    engine::Handle<engine::Component> _game;
    engine::Handle<engine::Component> _generator;
    engine::Handle<engine::Component> _upgrades;
};

template <typename KnownScene>
void ProgressManager::Sanitize(ProgressData& data, KnownScene&& knownScene) {
    auto atLeast = [](auto& property, auto low) {
        if (property.Value < low) property.Value = low;
    };
    atLeast(data.Deaths, 0);
    atLeast(data.Kills, 0);
    atLeast(data.Experience, 0);
    atLeast(data.SkillPoints, 0);
    atLeast(data.RunGold, 0);
    atLeast(data.DungeonLevel, 0);
    atLeast(data.Weapon, -1);
    atLeast(data.CurrentShield, std::int64_t{0});
    if (data.Keys.Value < 0) data.Keys.Value = 0;
    if (data.Keys.Value > kMaxKeys) data.Keys.Value = kMaxKeys;
    auto& slots = data.EquipedSkills.Value;
    if (!slots.empty() && slots.size() != kActiveSkillSlots) slots.resize(kActiveSkillSlots, -1);
    if (!data.ProgressScene.Value.empty() && !knownScene(data.ProgressScene.Value)) {
        engine::Log::Warning("Saved run: the scene '" + data.ProgressScene.Value +
                             "' is no dungeon scene of the game; the run is restored where it starts");
        data.ProgressScene.Value.clear();
    }
}

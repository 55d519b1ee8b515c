#pragma once
// Achievements: the list of the game's achievements, the watchers that measure the player's
// progress towards them, and the scene tracker that sets the watchers up.
//
//   AchievementsManager (data asset, achievements/): `_achievements`, each a `_name` (shown, and
//     logged with every report) and an `_id` (the achievement service's identifier). Reports go
//     to AchievementsService::Current().
//   AchievementAsset (data asset, achievements/; base of the watchers): `_achievement`, the index
//     of its entry in the manager. Setup() starts watching, DeSetup() stops, Progress(percent)
//     reports through the tracker's manager.
//   The watchers, each turning numbers of the game into a percent:
//     DungeonLevelAchievementAsset  `_dungeonLevel`: 100 when the generator builds level
//                                   `_dungeonLevel` + 1 (the target level was completed);
//     KillsAchievementAsset         `_kills`: kills of the run (the summary's, so a resumed run
//                                   counts on) x 100 / `_kills`, at most 100;
//     GoldAchievementAsset          `_gold`: the gold held x 100 / `_gold`, at most 100, at set-up
//                                   and on every change;
//     HordesWonAchievementAsset     `_hordes`: each horde won adds one win to the stored
//                                   progress: (wins so far + 1) x 100 / `_hordes`, so the wins
//                                   add up across runs of the program.
//   AchievementsTracker (scene component; Instance is the latest created): `_manager` and
//     `_achievements` (watchers). Before the scene's first frame (and before the level generator
//     builds its first level) it sets each watcher up, in order; when destroyed it stops them.
//
// The assets are shared and read-only: a watcher's subscriptions belong to the tracker (tagged by
// the watcher's slot), so two trackers never share one.
#include <string>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/flow/achievements_service.h"

namespace engine {
class AssetDatabase;
}

namespace Tolvern::Achievements {

class AchievementsTracker;

class AchievementsManager {
public:
    class Achievement {
    public:
        const std::string& Name() const { return _name; }
        const std::string& Id() const { return _id; }
        void Fields(engine::Binder& b);

        std::string _name;
        std::string _id;
    };

    const std::vector<Achievement>& Achievements() const { return _achievements; }
    // Entry `id` reports `progress` (a percent, 100 = unlocked): logs "Reporting progress: " and
    // its name, then hands it to the achievement service. An id that is no entry is logged as an
    // error and `callback` gets false.
    void ReportProgress(int id, double progress, const AchievementsService::Callback& callback = {}) const;
    // The names of all entries, in order.
    std::vector<std::string> GetAchievementNames() const;

    void Fields(engine::Binder& b);
    // Names and ids are not empty; ids are unique.
    void Validate(engine::Binder& b);

private:
    std::vector<Achievement> _achievements;
};

class AchievementAsset {
public:
    virtual ~AchievementAsset() = default;
    // Starts / stops watching for `tracker`; `slot` tags the tracker's subscriptions.
    virtual void Setup(AchievementsTracker& tracker, int slot) const {
        (void)tracker;
        (void)slot;
    }
    virtual void DeSetup(AchievementsTracker& tracker, int slot) const {
        (void)tracker;
        (void)slot;
    }
    void Progress() const { Progress(100.0); }
    void Progress(int amount) const { Progress(static_cast<double>(amount)); }
    // Through the tracker instance's manager; nothing without a tracker.
    virtual void Progress(double amount) const;

    int AchievementIndex() const { return _achievement; }
    virtual void Fields(engine::Binder& b);
    void Validate(engine::Binder& b);

protected:
    int _achievement = 0;
};

class DungeonLevelAchievementAsset : public AchievementAsset {
public:
    void Setup(AchievementsTracker& tracker, int slot) const override;
    void DeSetup(AchievementsTracker& tracker, int slot) const override;
    // Reports 100 when `generatedLevel` is the level after `_dungeonLevel`.
    void CheckLevel(int generatedLevel) const;
    void Fields(engine::Binder& b) override;
    void Validate(engine::Binder& b);

private:
    int _dungeonLevel = 1;
};

class KillsAchievementAsset : public AchievementAsset {
public:
    void Setup(AchievementsTracker& tracker, int slot) const override;
    void DeSetup(AchievementsTracker& tracker, int slot) const override;
    double PercentFor(int kills) const;
    void Fields(engine::Binder& b) override;
    void Validate(engine::Binder& b);

private:
    int _kills = 100;
};

class GoldAchievementAsset : public AchievementAsset {
public:
    void Setup(AchievementsTracker& tracker, int slot) const override;
    void DeSetup(AchievementsTracker& tracker, int slot) const override;
    double PercentFor(int gold) const;
    void Fields(engine::Binder& b) override;
    void Validate(engine::Binder& b);

private:
    int _gold = 1000;
};

class HordesWonAchievementAsset : public AchievementAsset {
public:
    void Setup(AchievementsTracker& tracker, int slot) const override;
    void DeSetup(AchievementsTracker& tracker, int slot) const override;
    // The percent after one more win, given the stored percent.
    double PercentAfterWin(double storedPercent) const;
    // One more horde won: reports PercentAfterWin of what the service holds.
    void CountWin() const;
    void Fields(engine::Binder& b) override;
    void Validate(engine::Binder& b);

private:
    int _hordes = 1;
};

class AchievementsTracker : public engine::Component {
    QUILLO_COMPONENT(AchievementsTracker)

public:
    ~AchievementsTracker() override;
    static AchievementsTracker* Instance();
    // Before the level generator builds its first level, after the progress manager restored.
    int ExecutionOrder() const override { return -150; }

    const AchievementsManager* Manager() const { return _manager.Get(); }
    // The watchers that were set up (in order; missing ones skipped).
    std::vector<const AchievementAsset*> Watchers() const;
    void SetContent(const AchievementsManager* manager, std::vector<const AchievementAsset*> watchers);

    void Fields(engine::Binder& b) override;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    engine::AssetRef<AchievementsManager> _manager;
    std::vector<engine::AssetRef<AchievementAsset>> _achievements;
    std::vector<const AchievementAsset*> _setUp;  // not authored: the watchers set up
    friend class DungeonLevelAchievementAsset;
    friend class KillsAchievementAsset;
    friend class GoldAchievementAsset;
    friend class HordesWonAchievementAsset;
    // What the watchers subscribed to (so DeSetup finds it even after the scene changed it).
    engine::Handle<engine::Component> _generator;
    engine::Handle<engine::Component> _summary;
    engine::Handle<engine::Component> _spawner;
};

}  // namespace Tolvern::Achievements

// The achievement assets' types (content folder achievements/).
void RegisterAchievementsContent(engine::AssetDatabase& db);


// Achievements: each kind of watcher turns the game's numbers into a percent for its achievement,
// and the local service keeps the highest percent per id in a text that survives damage.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "game/core/game_manager.h"
#include "game/flow/achievements.h"
#include "game/flow/local_achievements_service.h"
#include "game/flow/summary_tracker.h"
#include "engine/platform/key_value_store.h"
#include "game/persistence/save_manager_core.h"
#include "tests/game/persistence/temp_folder.h"
#include "game/progression/player_stats.h"
#include "tests/support/world_fixture.h"

namespace {

using namespace Tolvern::Achievements;

// Watchers name their achievement by its place in this list, so `_achievement` 0 is "target". The
// second entry is there to show that a report does not spill over to its neighbour.
constexpr const char* kList = R"({"type": "AchievementsManager", "_achievements": [
    {"_name": "Target", "_id": "target"}, {"_name": "Other", "_id": "other"}]})";

// Puts an in-memory service in place of the installed one and builds a summary and a tracker for
// one watcher at a time. Track and Untrack come in pairs, so that no earlier watcher still listens
// when the next one is fed.
class AchievementsTest : public WorldFixture {
protected:
    void SetUp() override { AchievementsService::Install(&service); }
    void TearDown() override {
        // The service is a member that goes away with the fixture, so the installed pointer to it
        // is cleared first.
        AchievementsService::Install(nullptr);
        WorldFixture::TearDown();
    }
    // A tracker over the test list with `watcher` (a file of achievements/), set up.
    const AchievementAsset* Track(const std::string& watcherJson) {
        World().AddFile("achievements/list.json", kList);
        // The count gives each watcher a path of its own, so one test can load many without two
        // sharing a file.
        const std::string path = "achievements/watcher_" + std::to_string(++files) + ".json";
        World().AddFile(path, watcherJson);
        const auto* manager = Content().Load<AchievementsManager>("achievements/list.json");
        const auto* watcher = Content().Load<AchievementAsset>(path);
        EXPECT_NE(manager, nullptr) << World().Problems();
        EXPECT_NE(watcher, nullptr) << World().Problems();
        objects = {Create("Summary"), Create("Achievements")};
        summary = objects[0]->AddComponent<SummaryTracker>();
        auto* tracker = objects[1]->AddComponent<AchievementsTracker>();
        // The content goes in before the first frame, so that the tracker has its watcher by the
        // time it runs.
        tracker->SetContent(manager, {watcher});
        RunFrames(1);
        return watcher;
    }
    // Removes the tracker (its watchers stop) and the summary.
    void Untrack() {
        for (engine::GameObject* o : objects) Scene().Destroy(o);
        objects.clear();
        // Destroying takes effect with a frame. Without it the old watcher could still report for
        // the next case.
        RunFrames(1);
    }

    LocalAchievementsService service;  // in memory: no save manager runs here
    SummaryTracker* summary = nullptr;
    std::vector<engine::GameObject*> objects;
    int files = 0;
};

}  // namespace

TEST_F(AchievementsTest, EachWatcherTurnsTheGamesNumbersIntoAPercent) {
    struct Case {
        const char* name;
        std::string watcher;
        // Plays the game's part: it gets the loaded watcher and the summary and changes whichever
        // number that watcher looks at.
        std::function<void(const AchievementAsset&, SummaryTracker&)> feed;
        double percent;  // stored for "target" afterwards (0: nothing reported)
    };
    // Casts without a check, so a row may use this only with a dungeon level watcher; the same
    // goes for `wins` and hordes. These two call the watcher directly, while `kills` and `gold`
    // change the summary and the player's record and leave it to the watcher to notice.
    auto level = [](int generated) {
        return [generated](const AchievementAsset& a, SummaryTracker&) {
            static_cast<const DungeonLevelAchievementAsset&>(a).CheckLevel(generated);
        };
    };
    auto kills = [](int n) { return [n](const AchievementAsset&, SummaryTracker& s) { s.SetKills(n); }; };
    auto gold = [](int n) { return [n](const AchievementAsset&, SummaryTracker&) { GameManager::PlayerData()->AddGold(n); }; };
    auto wins = [](int n) {
        return [n](const AchievementAsset& a, SummaryTracker&) {
            for (int i = 0; i < n; ++i) static_cast<const HordesWonAchievementAsset&>(a).CountWin();
        };
    };
    const std::string dungeon5 = R"({"type": "DungeonLevelAchievementAsset", "_achievement": 0, "_dungeonLevel": 5})";
    const std::string kills25 = R"({"type": "KillsAchievementAsset", "_achievement": 0, "_kills": 25})";
    const std::string gold1000 = R"({"type": "GoldAchievementAsset", "_achievement": 0, "_gold": 1000})";
    const std::string hordes3 = R"({"type": "HordesWonAchievementAsset", "_achievement": 0, "_hordes": 3})";
    // In the spending row 600 gold reports 60, and the 100 left after spending would be 10, so the
    // 60 has to stay. In the last row adding a third to the held 66.66 would give only 99.99; to
    // reach 100 the watcher has to take 66.66 as two whole wins and count the third on top.
    const std::vector<Case> cases = {
        {"level 5 built again or level 7 built: nothing", dungeon5, [&](auto& a, auto& s) { level(5)(a, s); level(7)(a, s); }, 0.0},
        {"level 6 built: level 5 was completed", dungeon5, level(6), 100.0},
        {"5 of 25 kills", kills25, kills(5), 20.0},
        {"40 of 25 kills", kills25, kills(40), 100.0},
        {"gold 250 of 1000 (added to the record's 0)", gold1000, gold(250), 25.0},
        {"gold spent never lowers it", gold1000, [&](auto& a, auto& s) { gold(600)(a, s); gold(-500)(a, s); }, 60.0},
        {"one of three hordes", hordes3, wins(1), 100.0 / 3.0},
        {"three of three hordes add up exactly", hordes3, wins(3), 100.0},
        {"a fourth win stays at 100", hordes3, wins(4), 100.0},
        {"two wins held as 66.66 (a service keeping two decimals) and a third",
         hordes3, [&](auto& a, auto& s) { AchievementsService::Current().ReportProgress("target", 66.66); wins(1)(a, s); },
         100.0},
    };
    // Started before any tracker, because the player's record that holds the gold comes from it.
    ASSERT_NE(World().StartGameManager(), nullptr) << World().Problems();
    PlayerStats* record = GameManager::PlayerData();
    ASSERT_NE(record, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigning replaces what the service holds but not its address, so the pointer installed
        // in SetUp stays good.
        service = LocalAchievementsService();
        // All cases share one record, so its gold is taken back to zero. This is done while no
        // watcher is tracked, or the change could be taken for progress.
        record->AddGold(-record->Gold());
        const AchievementAsset* watcher = Track(c.watcher);
        ASSERT_NE(watcher, nullptr);
        c.feed(*watcher, *summary);
        // The tight tolerance is what tells 100 from 99.99.
        EXPECT_NEAR(service.Percent("target"), c.percent, 1e-9);
        EXPECT_EQ(service.Percent("other"), 0.0);
        Untrack();
    }
}

// `taken` means that the report was accepted, not that it raised anything: 10 after 40 is taken
// and 40 stays. Numbers out of range are brought into it, 250 to 100 and -5 to 0, while an empty
// id, NaN and infinity are refused.
TEST_F(AchievementsTest, TheServiceKeepsTheHighestPercentAndRefusesBadReports) {
    struct Report {
        std::string id;
        double percent;
        bool taken;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Report> reports = {
        {"a", 40.0, true}, {"a", 10.0, true}, {"b", 250.0, true}, {"c", -5.0, true},
        {"", 50.0, false}, {"a", nan, false}, {"a", std::numeric_limits<double>::infinity(), false},
    };
    for (const Report& r : reports) {
        SCOPED_TRACE(r.id + " " + std::to_string(r.percent));
        int answers = 0;
        bool taken = false;
        // The callback writes to locals of this loop, so it has to run before ReportProgress
        // returns. Counting the answers catches one that is missing or given twice.
        service.ReportProgress(r.id, r.percent, [&](bool ok) {
            ++answers;
            taken = ok;
        });
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(taken, r.taken);
    }
    const std::vector<AchievementsService::Entry> list = service.List();
    // Only a, b and c are listed: the refused empty id leaves no entry, and c is kept even though
    // its percent is 0.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].id, "a");
    EXPECT_EQ(list[0].percent, 40.0);
    EXPECT_EQ(list[1].percent, 100.0);
    EXPECT_EQ(list[2].percent, 0.0);
}

// The service keeps what it decoded between reports; a save whose text was replaced in between
// (another copy of the save taken) is read again, and new ids stay in order.
TEST(LocalAchievementsSaveTest, ReportsFollowTheSavesTextWhenItIsReplaced) {
    TempFolder folder;
    engine::KeyValueStore store(folder / "settings.kv");
    SaveManagerCore core(folder / "quillo.dat", store);
    // The service keeps a pointer to the core, which in turn uses the store. Declared in this
    // order, they are destroyed in reverse and none outlives what it uses.
    LocalAchievementsService service(&core);
    // A reference into the core's own settings, so assigning to it below changes the save behind
    // the service's back.
    std::string& text = core.PlayerSettingsData().Achievements().Value;

    service.ReportProgress("m", 40.0);
    EXPECT_EQ(service.Percent("m"), 40.0);
    text = R"({"m": 90, "z": 10})";
    EXPECT_EQ(service.Percent("m"), 90.0);
    // Lower than the 90 in the new text, so 90 must stay. Had the service gone on from its
    // remembered 40, it would have written 50 and lost "z".
    service.ReportProgress("m", 50.0);
    service.ReportProgress("a", 5.0);
    std::vector<AchievementsService::Entry> stored;
    // Reads the save's text itself, to show that the reports were written there and not only kept
    // in the service's memory.
    ASSERT_TRUE(LocalAchievementsService::Decode(text, stored));
    std::vector<std::string> ids;
    for (const auto& e : service.List()) ids.push_back(e.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"a", "m", "z"}));
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[1].percent, 90.0);
    EXPECT_EQ(stored[2].percent, 10.0);
}

// Damage is handled at two levels. In a well-formed object only the entries that cannot be used
// are dropped, so "a" survives next to a text, a null and an empty id. Text that does not parse as
// an object yields nothing, even where an entry such as "a": 1 could still be made out.
TEST(LocalAchievementsTextTest, DamagedTextKeepsWhatCanBeRead) {
    struct Case {
        const char* text;
        bool clean;
        std::vector<std::string> ids;
    };
    const std::vector<Case> cases = {
        {"", true, {}},
        {R"({"b": 20, "a": 100})", true, {"a", "b"}},
        {R"({"a": 100, "b": "lots", "c": null, "": 4})", false, {"a"}},
        {R"([1, 2])", false, {}},
        {R"({"a": 1)", false, {}},
        {"not json at all", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<AchievementsService::Entry> entries;
        EXPECT_EQ(LocalAchievementsService::Decode(c.text, entries), c.clean);
        std::vector<std::string> ids;
        for (const auto& e : entries) ids.push_back(e.id);
        // The ids come out sorted whatever their order in the text: b before a is read as a, b.
        EXPECT_EQ(ids, c.ids);
        std::vector<AchievementsService::Entry> again;
        // Whatever was rescued has to encode to a text that decodes without complaint and with as
        // many entries, so damage does not outlive the next save.
        EXPECT_TRUE(LocalAchievementsService::Decode(LocalAchievementsService::Encode(entries), again));
        EXPECT_EQ(again.size(), entries.size());
    }
}

// A list that the service could not tell apart, or a watcher with a target it can never reach,
// is a content problem with its file and field.
TEST_F(AchievementsTest, BrokenAchievementFilesAreReported) {
    struct Case {
        const char* file;
        const char* text;
        const char* field;
    };
    // Each row names the field that the problem must point to. For a fault inside the achievements
    // list, such as a repeated id or a missing name, that is the list itself.
    const std::vector<Case> cases = {
        {"achievements/twice.json",
         R"({"type": "AchievementsManager", "_achievements": [{"_name": "A", "_id": "x"}, {"_name": "B", "_id": "x"}]})",
         "_achievements"},
        {"achievements/unnamed.json", R"({"type": "AchievementsManager", "_achievements": [{"_id": "x"}]})",
         "_achievements"},
        {"achievements/kills.json", R"({"type": "KillsAchievementAsset", "_achievement": 0, "_kills": 0})", "_kills"},
        {"achievements/level.json", R"({"type": "DungeonLevelAchievementAsset", "_achievement": -1})", "_achievement"},
        {"achievements/hordes.json", R"({"type": "HordesWonAchievementAsset", "_hordes": 0})", "_hordes"},
        {"achievements/gold.json", R"({"type": "GoldAchievementAsset", "_gold": -10})", "_gold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        World().AddFile(c.file, c.text);
        // Cleared before each load, so that a problem from an earlier row cannot satisfy the
        // checks of this one.
        Content().ClearProblems();
        // A broken file gives no object at all, so no half-valid watcher can reach a tracker.
        EXPECT_EQ(Content().LoadAs(c.file, nullptr), nullptr);
        const std::string problems = World().Problems();
        EXPECT_NE(problems.find(c.file), std::string::npos) << problems;
        EXPECT_NE(problems.find(c.field), std::string::npos) << problems;
    }
}

// The player's record: experience and its events, gold, heroes and upgrades bought through a real
// save manager, building the record from a save file, and the reset between scenes.
#include "game/progression/player_stats.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/save_file.h"
#include "game/persistence/save_manager_core.h"
#include "game/progression/game_database.h"
#include "game/progression/level_progress_additive.h"

namespace {

using Upgrade = GameDatabase::Upgrade;
using Bools = std::vector<bool>;
using Ints = std::vector<int>;

// A fresh folder for one test's save files.
class SaveFolder {
public:
    // The process id and the test's name keep test programs that run side by side apart. A slash,
    // which GoogleTest puts into the names of parameterised tests, would otherwise make a
    // subfolder. current_test_info is null outside a running test, so an object of this class must
    // be made inside one, as a fixture member is.
    SaveFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        _path = std::filesystem::temp_directory_path() /
                ("quillo_progression_" + std::to_string(::getpid()) + "_" + name);
        // Process ids are reused, so a folder left by an earlier run may have the same name; it is
        // emptied before use.
        std::filesystem::remove_all(_path);
        std::filesystem::create_directories(_path);
    }
    // The overload with an error code reports failure without throwing. An exception leaving a
    // destructor would end the whole test program.
    ~SaveFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(_path, ignored);
    }
    // Joins the name to the folder and creates nothing.
    std::filesystem::path operator/(const std::string& file) const { return _path / file; }

private:
    std::filesystem::path _path;
};

// Gives each test its own folder, key-value store and save manager, with a small database and
// curve. A test gets its record either from Make, with values it chooses, or from CreateFromSave
// after WriteSaveFile has laid down a file. OpenSave can be called again in the middle of a test
// to play a program restart.
class PlayerStatsTest : public ::testing::Test {
protected:
    PlayerStatsTest() { OpenSave(); }

    // The save manager as a program start opens it.
    void OpenSave() {
        // The manager was given a reference to the store, so it has to go first. Both are closed
        // before new ones open the same files.
        _save.reset();
        _store.reset();
        _store = std::make_unique<engine::KeyValueStore>(_folder / "settings.kv");
        _save = std::make_unique<SaveManagerCore>(_folder / "quillo.dat", *_store);
        _save->StartUp();
        // The counter is attached to the new manager on each opening, since the old subscription
        // went with the old manager. Coming after StartUp, it leaves out requests made while
        // starting.
        _save->OnSaveAttempt.Subscribe([this] { ++_saveRequests; });
        _saveRequests = 0;
    }
    // A save file holding just the tags `fill` writes, opened by a new save manager.
    void WriteSaveFile(const std::function<void(engine::SaveFile&)>& fill) {
        // The manager is closed before its files are replaced. The backup is removed along with
        // the save, because it would still hold the previous case's data. Removing a file that
        // does not exist is no error.
        _save.reset();
        for (const char* name : {"quillo.dat", "quillo.dat.bak"}) std::filesystem::remove(_folder / name);
        engine::SaveFile file(_folder / "quillo.dat");
        file.Load();
        fill(file);
        // A fatal assertion leaves only this function, so after a failed commit the manager stays
        // closed and `_save` is null.
        ASSERT_TRUE(file.Commit());
        OpenSave();
    }
    // Holds the curve, two skill points per level, the database and a plain pointer to the present
    // manager. OpenSave destroys that manager, so a context taken before it must not be used
    // afterwards.
    PlayerStats::Context Context() { return {&_curve, 2, &_database, _save.get()}; }
    // A reference into the present manager; ask for it again after OpenSave rather than keeping
    // it.
    SaveManagerPlayerData& Saved() { return _save->PlayerSettingsData(); }
    // A record with the given gold, hero flags and upgrade levels; the save requests made to set
    // it up are not counted.
    std::unique_ptr<PlayerStats> Make(int gold, Bools heroes = {false, true, false}, Ints levels = {-1, -1}) {
        // The record is built straight from the arguments and not read from the file. By default
        // hero 1 is the one owned, and both upgrades stand at -1, which means no step bought.
        auto stats = std::make_unique<PlayerStats>(0, gold, Context());
        stats->GenerateUnlockCharacters(std::move(heroes));
        stats->GenerateUpgradeLevels(std::move(levels));
        _saveRequests = 0;
        return stats;
    }

    // Hero 0 is for sale, hero 1 is owned from the start, hero 2 is locked but free.
    const GameDatabase _database{
        {{"Seller", 400, true}, {"Starter", 0, false}, {"Gift", 0, true}},
        {Upgrade("Health", Upgrade::type::Health, {{100, 10.0f}, {200, 15.0f}, {300, 25.0f}}),
         Upgrade("Damage", Upgrade::type::Damage, {{50, 0.1f}})}};
    // 0, 100, 210, 330, 460, 600, ...
    const LevelProgressAdditive _curve{100, 10, 10};
    // Members are destroyed in reverse order: the manager, then the store it refers to, then the
    // folder with the files. Keep this order when adding members.
    SaveFolder _folder;
    std::unique_ptr<engine::KeyValueStore> _store;
    std::unique_ptr<SaveManagerCore> _save;
    int _saveRequests = 0;
};

// Events are written into one list as text, so the check covers their order as well as their
// values.
TEST_F(PlayerStatsTest, ExperienceEventsLevelUpsAndSkillPoints) {
    auto stats = Make(0);
    std::vector<std::string> events;
    stats->OnExperience.Subscribe([&](int now, int before) {
        events.push_back("experience " + std::to_string(now) + " from " + std::to_string(before));
    });
    stats->OnSkillPointsChange.Subscribe(
        [&] { events.push_back("points " + std::to_string(stats->SkillPoints())); });
    stats->OnLevelUp.Subscribe([&](int levels) { events.push_back("level up " + std::to_string(levels)); });

    // The experience is announced first, then the points (2 levels x 2 = 4), then the level-up
    // with the number of levels gained.
    stats->AddExperience(250);  // crosses 100 and 210: two levels, two points each
    stats->AddExperience(5);    // no level
    stats->SetExperience(500);  // restoring a run: no level, no points
    stats->SetSkillPoints(1);
    // SetExperience passes the new value as both the present and the former one, hence "500 from
    // 500". That lets a listener refresh without seeing a gain.
    EXPECT_EQ(events,
              (std::vector<std::string>{"experience 250 from 0", "points 4", "level up 2",
                                        "experience 255 from 250", "experience 500 from 500", "points 1"}));
    // 500 lies between 460, the requirement of level 4, and 600, that of level 5. Level reports
    // the upper of the two.
    EXPECT_EQ(stats->Level(), 5);
    EXPECT_EQ(_saveRequests, 0);  // run values are not kept in the save
}

TEST_F(PlayerStatsTest, GoldAddedAndSpent) {
    enum class Op { Add, Buy };
    struct Case {
        const char* name;
        Op op;
        int amount;
        bool result;
        int gold;
        Ints raised;  // OnAddGold arguments
        int saveRequests;
    };
    // Every row starts from 100 gold. AddGold takes a negative amount even below zero, while Buy
    // refuses when the gold is short. A purchase is announced as a negative addition, and an
    // addition of 0 is neither announced nor saved.
    const std::vector<Case> cases = {
        {"add", Op::Add, 50, true, 150, {50}, 1},
        {"add nothing", Op::Add, 0, true, 100, {}, 0},
        {"spend below zero", Op::Add, -130, true, -30, {-130}, 1},
        {"buy all of it", Op::Buy, 100, true, 0, {-100}, 1},
        {"buy too dear", Op::Buy, 101, false, 100, {}, 0},
    };
    for (const auto& c : cases) {
        auto stats = Make(100);
        // Set by hand so that the save agrees with the record at the start. The rows that change
        // nothing then compare against 100 and not against whatever the save held.
        Saved().Gold().Value = 100;
        Ints raised;
        stats->OnAddGold.Subscribe([&](int added) { raised.push_back(added); });
        // AddGold has no answer to check here, so its rows expect the initial true.
        bool result = true;
        if (c.op == Op::Add)
            stats->AddGold(c.amount);
        else
            result = stats->Buy(c.amount);
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(stats->Gold(), c.gold) << c.name;
        EXPECT_EQ(raised, c.raised) << c.name;
        EXPECT_EQ(_saveRequests, c.saveRequests) << c.name;
        EXPECT_EQ(Saved().Gold().Value, c.gold) << c.name;  // mirrored (or untouched when unchanged)
    }

    auto stats = Make(0);
    Ints raised;
    stats->OnAddGold.Subscribe([&](int added) { raised.push_back(added); });
    stats->Setup(0, 300);
    EXPECT_EQ(raised, Ints{300});  // the starting gold is announced whole
}

TEST_F(PlayerStatsTest, BuyingAHero) {
    struct Case {
        const char* name;
        int id;
        int gold;
        bool result;
        int goldAfter;
        Bools heroes;
    };
    // The hero costs 400: 500 leaves 100, and 399 is one short. The free hero is still a purchase,
    // with its own answer of true and one save request, though the gold stays at 10. Ids 3 and -1
    // lie just outside the three heroes.
    const std::vector<Case> cases = {
        {"for sale", 0, 500, true, 100, {true, true, false}},
        {"gold short", 0, 399, false, 399, {false, true, false}},
        {"already owned is not charged again", 1, 500, false, 500, {false, true, false}},
        {"free but locked", 2, 10, true, 10, {false, true, true}},
        {"beyond the heroes", 3, 500, false, 500, {false, true, false}},
        {"negative", -1, 500, false, 500, {false, true, false}},
    };
    for (const auto& c : cases) {
        auto stats = Make(c.gold);
        // Brings the save in line with the record, so that a refused purchase can be seen to leave
        // it alone.
        Saved().UnlockedCharacters().Value = stats->UnlockedCharacters();
        // What the first write asked for holds: the hero must already be in it with the gold.
        Bools heroesAtFirstRequest;
        // A second listener next to the counter. It copies the saved heroes at the first request,
        // so a purchase that asked for a save before the hero was entered would show here.
        _save->OnSaveAttempt.Subscribe([&] {
            if (heroesAtFirstRequest.empty()) heroesAtFirstRequest = Saved().UnlockedCharacters().Value;
        });
        EXPECT_EQ(stats->BuyCharacter(c.id), c.result) << c.name;
        EXPECT_EQ(stats->Gold(), c.goldAfter) << c.name;
        EXPECT_EQ(stats->UnlockedCharacters(), c.heroes) << c.name;
        EXPECT_EQ(Saved().UnlockedCharacters().Value, c.heroes) << c.name;
        // The gold and the hero go out under a single request, so no save can hold one without the
        // other.
        EXPECT_EQ(_saveRequests, c.result ? 1 : 0) << c.name;
        if (c.result) {
            EXPECT_EQ(heroesAtFirstRequest, c.heroes) << c.name;
        }
        // The listener above refers to variables of this loop pass and must be gone before they
        // are. Clear drops the counter as well, which is why it is subscribed again.
        _save->OnSaveAttempt.Clear();
        _save->OnSaveAttempt.Subscribe([this] { ++_saveRequests; });
    }
}

TEST_F(PlayerStatsTest, BuyingUpgradesStepByStep) {
    // Exactly the price of everything: 100 + 200 + 300 for health and 50 for damage. The gold
    // therefore runs 550, 350, 50 and 0.
    auto stats = Make(650);
    // `levels` holds the index of the last step bought for each upgrade, so -1 is none and 2 is
    // the third step.
    struct Step {
        int id;
        bool result;
        int gold;
        Ints levels;
    };
    const std::vector<Step> steps = {
        {0, true, 550, {0, -1}},  // first step of health
        {0, true, 350, {1, -1}},  // second
        {0, true, 50, {2, -1}},   // third and last
        {0, false, 50, {2, -1}},  // every step bought
        {1, true, 0, {2, 0}},     // damage's only step
        {1, false, 0, {2, 0}},    // bought, and no gold left anyway
        {2, false, 0, {2, 0}},    // no such upgrade
        {-1, false, 0, {2, 0}},   // nor this
    };
    // The purchases build on one another, so a failure in one row usually carries into the next;
    // the index in the message tells where it began.
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto& s = steps[i];
        EXPECT_EQ(stats->BuyUpgrade(s.id), s.result) << "purchase " << i;
        EXPECT_EQ(stats->Gold(), s.gold) << "purchase " << i;
        EXPECT_EQ(stats->UpgradeLevels(), s.levels) << "purchase " << i;
        EXPECT_EQ(Saved().UpgradeLevels().Value, s.levels) << "purchase " << i;
    }
    // One gold short of the first health step, which costs 100.
    auto poor = Make(99);
    EXPECT_FALSE(poor->BuyUpgrade(0));
    EXPECT_EQ(poor->UpgradeLevels(), (Ints{-1, -1}));
}

// Saved levels are outside input: whatever the file says, nothing reads past an upgrade's steps.
TEST_F(PlayerStatsTest, SavedUpgradeLevelsOutsideTheSteps) {
    struct Case {
        const char* name;
        Ints saved;
        int id;
        int level;    // GetUpgradeLevel
        float bonus;  // the upgrade's amount at the saved level
        bool bought;  // BuyUpgrade
        Ints levelsAfter;
    };
    // Health has steps 0 to 2 worth 10, 15 and 25. A saved 7 reads as level 2 with the full 50 and
    // nothing left to buy, yet the record keeps the 7. A saved -5 reads as -1, and the next
    // purchase takes step 0. A saved 1 gives 10 + 15 = 25. An upgrade without an entry in the
    // array cannot be bought.
    const std::vector<Case> cases = {
        {"beyond the last step", {7, -1}, 0, 2, 50.0f, false, {7, -1}},
        {"below not bought", {-5, -1}, 0, -1, 0.0f, true, {0, -1}},
        {"in range", {1, -1}, 0, 1, 25.0f, true, {2, -1}},
        {"array shorter than the database", {}, 0, -1, 0.0f, false, {}},
        {"id beyond the upgrades", {-1, -1}, 5, -1, 0.0f, false, {-1, -1}},
    };
    for (const auto& c : cases) {
        // 1000 gold pays for any step here, so a refusal comes from the level or the id and never
        // from the price.
        auto stats = Make(1000, {false, true, false}, c.saved);
        EXPECT_EQ(stats->GetUpgradeLevel(c.id), c.level) << c.name;
        // The bonus is looked up by the saved level itself, so the upgrade must exist and the
        // array must have an entry; the last two rows have no such entry and skip this check.
        if (const auto* upgrade = _database.GetUpgrade(c.id); upgrade && !c.saved.empty()) {
            EXPECT_FLOAT_EQ(upgrade->GetAccumulatedAmount(c.saved[static_cast<std::size_t>(c.id)]), c.bonus)
                << c.name;
        }
        EXPECT_EQ(stats->BuyUpgrade(c.id), c.bought) << c.name;
        EXPECT_EQ(stats->UpgradeLevels(), c.levelsAfter) << c.name;
    }
}

// Each row writes a file, builds a record from it and then looks at both sides: what the record
// took and what the save holds afterwards.
TEST_F(PlayerStatsTest, BuiltFromTheSave) {
    struct Case {
        const char* name;
        std::function<void(engine::SaveFile&)> fill;
        int gold;
        Bools heroes;
        Ints levels;
        int selected;
        // What the save holds when it differs from the record: entries of a larger database.
        std::optional<Bools> savedHeroes = {};
        std::optional<Ints> savedLevels = {};
        std::optional<int> savedSelected = {};
    };
    // A saved selection that cannot be used falls back to an owned hero: 1 in the first row, and 0
    // where hero 0 is owned. An index past the heroes stays in the save, since a larger database
    // may know it, but a negative one or a locked hero is replaced there too.
    const std::vector<Case> cases = {
        {"first start", [](engine::SaveFile&) {}, 150, {false, true, false}, {-1, -1}, 1},
        {"everything saved",
         [](engine::SaveFile& f) {
             f.Write("Gold", std::int32_t{20});
             f.Write("UnlockedCharacters", Bools{true, true, false});
             f.Write("SelectedCharacter", std::int32_t{0});
             f.Write("UpgradeLevels", std::vector<std::int32_t>{1, 0});
         },
         20,
         {true, true, false},
         {1, 0},
         0},
        {"saved gold 0 is kept",
         [](engine::SaveFile& f) { f.Write("Gold", std::int32_t{0}); },
         0,
         {false, true, false},
         {-1, -1},
         1},
        {"shorter arrays keep theirs and add defaults",
         [](engine::SaveFile& f) {
             // Hero 0 keeps its saved true, and the missing heroes take their database defaults:
             // the starter is owned, the gift is locked. The missing upgrade level below becomes
             // -1 in the same way.
             f.Write("UnlockedCharacters", Bools{true});
             f.Write("UpgradeLevels", std::vector<std::int32_t>{2});
         },
         150,
         {true, true, false},
         {2, -1},
         0},
        {"longer arrays are cut in the record and kept in the save",
         [](engine::SaveFile& f) {
             f.Write("UnlockedCharacters", Bools{false, true, true, true});
             f.Write("UpgradeLevels", std::vector<std::int32_t>{0, 0, 3});
             f.Write("SelectedCharacter", std::int32_t{2});
         },
         150,
         {false, true, true},
         {0, 0},
         2,
         Bools{false, true, true, true},
         Ints{0, 0, 3}},
        {"selection beyond the heroes is kept in the save",
         [](engine::SaveFile& f) { f.Write("SelectedCharacter", std::int32_t{9}); },
         150,
         {false, true, false},
         {-1, -1},
         1,
         {},
         {},
         9},
        {"negative selection",
         [](engine::SaveFile& f) { f.Write("SelectedCharacter", std::int32_t{-3}); },
         150,
         {false, true, false},
         {-1, -1},
         1},
        {"selection of a locked hero",
         [](engine::SaveFile& f) { f.Write("SelectedCharacter", std::int32_t{2}); },
         150,
         {false, true, false},
         {-1, -1},
         1},
    };
    for (const auto& c : cases) {
        WriteSaveFile(c.fill);
        // The 150 is the starting gold, used when the file has no gold tag. A saved 0 is a value
        // like any other and is not replaced by it.
        auto stats = PlayerStats::CreateFromSave(Context(), 150);
        EXPECT_EQ(stats->Gold(), c.gold) << c.name;
        EXPECT_EQ(stats->UnlockedCharacters(), c.heroes) << c.name;
        EXPECT_EQ(stats->UpgradeLevels(), c.levels) << c.name;
        EXPECT_EQ(stats->SelectedCharacter(), c.selected) << c.name;
        EXPECT_EQ(stats->Experience(), 0) << c.name;
        // The gold and the fitted values are what the save now holds.
        EXPECT_EQ(Saved().Gold().Value, c.gold) << c.name;
        // Falls back to the record's value when the row names no difference; the same holds for
        // the two checks below.
        EXPECT_EQ(Saved().UnlockedCharacters().Value, c.savedHeroes.value_or(c.heroes)) << c.name;
        EXPECT_EQ(Saved().UpgradeLevels().Value, c.savedLevels.value_or(c.levels)) << c.name;
        EXPECT_EQ(Saved().SelectedCharacter().Value, c.savedSelected.value_or(c.selected)) << c.name;
    }
}

// Saved gold is outside input like every saved value: below zero it is clamped to zero, and said.
TEST_F(PlayerStatsTest, NegativeSavedGoldIsClampedAndSaid) {
    // The smallest 32-bit value is written as a subtraction because 2147483648 does not fit an
    // int: the literal would take a wider type and the list would no longer have one type.
    for (const std::int32_t saved : {-1, -2147483647 - 1}) {
        SCOPED_TRACE(saved);
        WriteSaveFile([saved](engine::SaveFile& f) { f.Write("Gold", saved); });
        // The capture begins after the manager has opened the file, so the message has to come
        // from CreateFromSave. It must quote the value as it was saved, not the clamped one.
        engine::LogCapture log;
        auto stats = PlayerStats::CreateFromSave(Context(), 150);
        EXPECT_EQ(stats->Gold(), 0);
        EXPECT_EQ(Saved().Gold().Value, 0);
        EXPECT_TRUE(log.Contains("\"Gold\" value " + std::to_string(saved))) << "the clamp is not said";
    }
}

TEST_F(PlayerStatsTest, PurchasesSurviveARestart) {
    auto stats = PlayerStats::CreateFromSave(Context(), 1000);
    ASSERT_TRUE(stats->BuyCharacter(0));
    ASSERT_TRUE(stats->BuyUpgrade(0));
    ASSERT_TRUE(stats->BuyUpgrade(1));
    // The starter, hero 1, is what a first start selects, so finding 0 after the restart shows
    // that the choice was saved. Hero 0 had to be bought before it could be chosen.
    stats->SelectCharacter(0);
    // Ends the first session through the manager's quit call, so that the purchases are in the
    // file before the manager is replaced. `stats` is not used after this, because its context was
    // made from the old manager.
    _save->OnApplicationQuit();

    OpenSave();
    // The starting gold of 5 differs from the expected 450, so a save that was not read would show
    // at once.
    auto restarted = PlayerStats::CreateFromSave(Context(), 5);
    EXPECT_EQ(restarted->Gold(), 1000 - 400 - 100 - 50);
    EXPECT_EQ(restarted->UnlockedCharacters(), (Bools{true, true, false}));
    EXPECT_EQ(restarted->UpgradeLevels(), (Ints{0, 0}));
    EXPECT_EQ(restarted->SelectedCharacter(), 0);
}

TEST_F(PlayerStatsTest, ResetForTheNextSceneKeepsWhatLasts) {
    auto stats = PlayerStats::CreateFromSave(Context(), 1000);
    ASSERT_TRUE(stats->BuyCharacter(0));
    ASSERT_TRUE(stats->BuyUpgrade(0));
    stats->SelectCharacter(0);
    // Crosses 100 and 210, so there are two levels and four skill points for the reset to clear.
    stats->AddExperience(250);
    stats->SetDeaths(2);
    int events = 0;
    // The listeners are attached after the purchases and the experience, and the request count is
    // cleared as well, so both totals below belong to Reset alone.
    stats->OnExperience.Subscribe([&](int, int) { ++events; });
    stats->OnSkillPointsChange.Subscribe([&] { ++events; });
    stats->OnAddGold.Subscribe([&](int) { ++events; });
    _saveRequests = 0;

    stats->Reset();
    EXPECT_EQ(stats->Experience(), 0);
    EXPECT_EQ(stats->SkillPoints(), 0);
    EXPECT_EQ(stats->Deaths(), 0);
    EXPECT_EQ(stats->Level(), 0);
    // 1000 less 400 for the hero and 100 for the upgrade step. Gold, heroes, upgrades and the
    // selection outlast a scene; experience, points and deaths do not.
    EXPECT_EQ(stats->Gold(), 500);
    EXPECT_EQ(stats->UnlockedCharacters(), (Bools{true, true, false}));
    EXPECT_EQ(stats->UpgradeLevels(), (Ints{0, -1}));
    EXPECT_EQ(stats->SelectedCharacter(), 0);
    // The reset is silent: listeners are not told that the values dropped, so anything showing
    // them has to read them again.
    EXPECT_EQ(events, 0);
    EXPECT_EQ(_saveRequests, 0);
}

TEST(PlayerStatsWithoutContextTest, RunsWithoutCurveDatabaseOrSave) {
    // Made without a context, so there is no curve, database or save. Experience and gold still
    // add up, but without a curve there are no levels or points, and without a database nothing
    // can be bought.
    PlayerStats stats(10, 5);
    stats.AddExperience(1000);
    EXPECT_EQ(stats.Experience(), 1010);
    EXPECT_EQ(stats.SkillPoints(), 0);
    EXPECT_EQ(stats.Level(), 0);
    stats.AddGold(5);
    EXPECT_EQ(stats.Gold(), 10);
    EXPECT_FALSE(stats.BuyCharacter(0));
    EXPECT_FALSE(stats.BuyUpgrade(0));
    // With no heroes there is none to select, which -1 stands for.
    EXPECT_EQ(stats.SelectedCharacter(), -1);

    auto fresh = PlayerStats::CreateFromSave({}, 70);
    EXPECT_EQ(fresh->Gold(), 70);
    EXPECT_TRUE(fresh->UnlockedCharacters().empty());
    EXPECT_TRUE(fresh->UpgradeLevels().empty());
}

// 2'147'483'000 + 1000 is 353 above the largest 32-bit int. Signed overflow is undefined in C++,
// so the sum has to be held at the limit rather than computed and corrected afterwards.
TEST(PlayerStatsWithoutContextTest, ExperienceAndGoldHoldAtTheEndsOfTheRange) {
    PlayerStats stats(2'147'483'000, 2'147'483'000);
    stats.AddExperience(1000);
    EXPECT_EQ(stats.Experience(), 2'147'483'647);
    stats.AddGold(1000);
    EXPECT_EQ(stats.Gold(), 2'147'483'647);
}

}  // namespace

// A save handed between games whose databases differ (an older or newer build): the record is
// fitted to the database it runs with, a purchase there is kept, and back in the first game every
// entry it had is there again.
TEST_F(PlayerStatsTest, ASaveGoesToAnotherDatabaseAndBackWithoutLosingEntries) {
    // Ids are positions in these lists, so the heroes and upgrades that the databases share stand
    // at the same places. The larger one adds hero 3 and upgrade 2 at the end, and the smaller one
    // lacks hero 2 and upgrade 1.
    const GameDatabase larger{
        {{"Seller", 400, true}, {"Starter", 0, false}, {"Gift", 0, true}, {"Newcomer", 0, true}},
        {Upgrade("Health", Upgrade::type::Health, {{100, 10.0f}, {200, 15.0f}, {300, 25.0f}}),
         Upgrade("Damage", Upgrade::type::Damage, {{50, 0.1f}}),
         Upgrade("Armour", Upgrade::type::Health, {{10, 1.0f}, {20, 2.0f}, {30, 3.0f}})}};
    const GameDatabase smaller{{{"Seller", 400, true}, {"Starter", 0, false}},
                               {Upgrade("Health", Upgrade::type::Health, {{100, 10.0f}, {200, 15.0f}})}};
    struct Case {
        const char* name;
        const GameDatabase* writer;  // the game that wrote the save
        Bools heroes;
        Ints levels;
        int selected;
        Bools recordHeroes;  // in this test's database (3 heroes, 2 upgrades)
        Ints recordLevels;
        Bools backHeroes;  // in the writer's game again, after buying upgrade 1 here
        Ints backLevels;
        int backSelected;
    };
    // From the larger game, hero 3, the third level and the selection of 3 do not fit this record,
    // yet they are back at the end, now with upgrade 1 at step 0. From the smaller game, the
    // record gains a locked hero and an unbought upgrade; back there, the additions are cut off
    // again.
    const std::vector<Case> cases = {
        {"from a newer database", &larger, {false, true, true, true}, {0, -1, 2}, 3,
         {false, true, true}, {0, -1}, {false, true, true, true}, {0, 0, 2}, 3},
        {"from an older database", &smaller, {true, true}, {1}, 0,
         {true, true, false}, {1, -1}, {true, true}, {1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSaveFile([&](engine::SaveFile& f) {
            f.Write("Gold", std::int32_t{500});
            f.Write("UnlockedCharacters", c.heroes);
            f.Write("UpgradeLevels", std::vector<std::int32_t>(c.levels.begin(), c.levels.end()));
            f.Write("SelectedCharacter", std::int32_t{c.selected});
        });
        auto here = PlayerStats::CreateFromSave(Context(), 0);
        EXPECT_EQ(here->UnlockedCharacters(), c.recordHeroes);
        EXPECT_EQ(here->UpgradeLevels(), c.recordLevels);
        // Makes the record write its upgrade levels while it knows just two of them, which is the
        // moment when a third saved level could be lost.
        ASSERT_TRUE(here->BuyUpgrade(1));
        _save->OnApplicationQuit();
        // Its context points at the manager that OpenSave is about to destroy, so the record goes
        // first.
        here.reset();

        OpenSave();
        // Taken after OpenSave so that it points at the new manager. Only the database is swapped,
        // for the one that wrote the save.
        PlayerStats::Context back = Context();
        back.database = c.writer;
        auto there = PlayerStats::CreateFromSave(back, 0);
        EXPECT_EQ(there->UnlockedCharacters(), c.backHeroes);
        EXPECT_EQ(there->UpgradeLevels(), c.backLevels);
        EXPECT_EQ(there->SelectedCharacter(), c.backSelected);
        // 500 less the 50 for the damage step, in both rows, even though the smaller game has no
        // such upgrade.
        EXPECT_EQ(there->Gold(), 450);
    }
}

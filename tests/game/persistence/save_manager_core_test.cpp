/*
 * Drives the save core frame by frame on a fake clock and checks what reaches the disk, and when.
 * The fixture owns a temporary folder, a key-value store and the core; Frame() ticks the core and
 * then advances the counter from which the injected clock is computed. Subscribers to the core's
 * two events append time-stamped strings to a shared list, so the parameterised timelines compare
 * the whole order of attempts and writes. Other tests reuse the fixture to restart the core over
 * the same folder, to plant files before start-up, or to read the save file back through a
 * separate SaveFile. The last test covers the tick arithmetic and needs no fixture.
 */
#include "game/persistence/save_manager_core.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/platform/key_value_store.h"
#include "engine/platform/save_file.h"
#include "game/persistence/date_ticks.h"
#include "tests/game/persistence/temp_folder.h"

using engine::LogCapture;
using engine::SaveFile;

namespace {

// Frames of 1/8 s: exact in binary, so the one-second timer runs out on an exact frame.
constexpr float kFrame = 0.125f;
// The fake clock's time at frame 0, in ticks of 100 ns. FromUnix takes microseconds since 1970 and
// a zone offset in seconds, here none.
constexpr std::int64_t kStartTicks = DateTicks::FromUnix(1'700'000'000'000'000, 0);

// Gives a frame's time as the shortest decimal that reads back to the same double: frame 3 gives
// "0.375" and frame 8 gives "1", not "1.0". The expected event strings rely on this exact form.
std::string Seconds(int frame) {
    char buffer[32];
    auto r = std::to_chars(buffer, buffer + sizeof buffer, frame * double(kFrame));
    // to_chars writes no terminating zero, so the string's end has to come from r.ptr.
    return std::string(buffer, r.ptr);
}

class SaveManagerCoreTest : public ::testing::Test {
protected:
    SaveManagerCoreTest() { MakeCore(); }

    // Builds a new store and core over the same folder, so a second call within a test acts as a
    // restart: what the new core knows must come from the files. _frame and _events are not reset,
    // so the clock goes on from where it was.
    void MakeCore() {
        // The core was built on *_store, so it goes first. Both are gone before a new store opens
        // the same settings file.
        _core.reset();
        _store.reset();
        _store = std::make_unique<engine::KeyValueStore>(_folder / "settings.kv");
        // One frame is 1'250'000 ticks of 100 ns, which is the 0.125 s of kFrame. The two values
        // must change together, or the dates drift from the time passed to Tick.
        _core = std::make_unique<SaveManagerCore>(_folder / "quillo.dat", *_store,
                                                  [this] { return kStartTicks + _frame * 1'250'000; });
        _core->OnSaveAttempt.Subscribe([this] { _events.push_back(Seconds(_frame) + " attempt"); });
        // Reads the file back at the moment the core reports a save, so the event proves what is
        // on disk. The entry gets " undated" unless the stored date equals the clock's time in
        // this very frame.
        _core->OnSave.Subscribe([this] {
            SaveFile file(_folder / "quillo.dat");
            file.Load();
            // A value the fake clock cannot give, so a date that was not read counts as undated.
            std::int64_t date = -1;
            file.Read("UpdateDate", date);
            _events.push_back(Seconds(_frame) + " write" +
                              (date == kStartTicks + _frame * 1'250'000 ? "" : " undated"));
        });
    }

    // One frame: the frame's requests first, then the manager's per-frame step.
    void Frame() {
        // The counter moves after the tick, so an event raised inside Tick carries the time of the
        // frame being run, the same time as the requests made just before it.
        _core->Tick(kFrame);
        ++_frame;
    }
    // Stops before frame `frame` itself is ticked, so a request made next lands in that frame
    // ahead of its tick. If the counter is already there nothing runs, which lets two requests
    // share a frame.
    void RunUntil(int frame) {
        while (_frame < frame) Frame();
    }

    // Reads the file through its own SaveFile, so the test sees the disk and not what the core
    // holds in memory.
    SaveFile Loaded() {
        SaveFile file(_folder / "quillo.dat");
        file.Load();
        return file;
    }

    TempFolder _folder;
    std::unique_ptr<engine::KeyValueStore> _store;
    std::unique_ptr<SaveManagerCore> _core;
    int _frame = 0;
    std::vector<std::string> _events;
};

enum class Ask { Save, ForcedSave, Quit, StartUp };

struct Request {
    int frame;
    Ask ask;
};

// One scripted run. The requests must be in ascending frame order, because RunUntil cannot go
// back, and `frames` must lie more than a second (8 frames) past the last request, so that a
// delayed write still falls inside the run.
struct Timeline {
    const char* name;
    std::vector<Request> requests;
    int frames;
    std::vector<std::string> events;
};

// GoogleTest finds this overload through argument-dependent lookup and prints the name in failure
// messages instead of the object's bytes.
void PrintTo(const Timeline& t, std::ostream* os) {
    *os << t.name;
}

// Takes the parameter through WithParamInterface, since SaveManagerCoreTest already derives from
// ::testing::Test and also serves the plain TEST_F cases.
class SaveRateTest : public SaveManagerCoreTest, public ::testing::WithParamInterface<Timeline> {};

}  // namespace

TEST_P(SaveRateTest, WritesAtMostOncePerSecond) {
    const Timeline& t = GetParam();
    for (const Request& r : t.requests) {
        RunUntil(r.frame);
        switch (r.ask) {
            case Ask::Save:
                _core->Save(false);
                break;
            case Ask::ForcedSave:
                _core->Save(true);
                break;
            case Ask::Quit:
                _core->OnApplicationQuit();
                break;
            case Ask::StartUp:
                _core->StartUp();
                break;
        }
    }
    // Runs on beyond the expected last write, so a surplus one would show up in the list. In the
    // quit timelines this proves that the write made on quitting leaves no second write for the
    // timer.
    RunUntil(t.frames);
    EXPECT_EQ(_events, t.events);
    EXPECT_FALSE(_core->SavePending());
}

// Frame numbers divided by 8 give the times in the events, so requests at frames 0 and 2 appear as
// "0" and "0.25". The timer's end raises an attempt of its own: that is why "1 attempt" is
// expected although no request falls on frame 8. The names become part of the test names, so they
// must be unique and may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Timelines, SaveRateTest,
    ::testing::Values(
        // The first request of a quiet second writes at once; a later one waits for the second's end.
        Timeline{"TwoRequestsApart",
                 {{0, Ask::Save}, {2, Ask::Save}},
                 24,
                 {"0 attempt", "0 write", "0.25 attempt", "1 attempt", "1 write"}},
        // A burst inside one second is folded into one write.
        Timeline{"Burst",
                 {{0, Ask::Save}, {1, Ask::Save}, {3, Ask::Save}, {7, Ask::Save}},
                 24,
                 {"0 attempt", "0 write", "0.125 attempt", "0.375 attempt", "0.875 attempt", "1 attempt",
                  "1 write"}},
        // A forced request after a quiet time is written one second later, not at once.
        Timeline{"ForcedAfterQuiet", {{16, Ask::ForcedSave}}, 40, {"2 attempt", "3 attempt", "3 write"}},
        // A forced request while cooling restarts the wait.
        Timeline{"ForcedWhileCooling",
                 {{0, Ask::Save}, {4, Ask::ForcedSave}},
                 24,
                 {"0 attempt", "0 write", "0.5 attempt", "1.5 attempt", "1.5 write"}},
        // Quitting writes what is owed at once.
        Timeline{"QuitWithPendingSave",
                 {{0, Ask::Save}, {2, Ask::Save}, {3, Ask::Quit}},
                 24,
                 {"0 attempt", "0 write", "0.25 attempt", "0.375 attempt", "0.375 write"}},
        Timeline{"QuitRightAfterAWrite",
                 {{0, Ask::Save}, {0, Ask::Quit}},
                 16,
                 {"0 attempt", "0 write", "0 attempt", "0 write"}},
        // Start-up asks for an undated save, which the timer turns into a dated write a second later.
        Timeline{"StartUp", {{0, Ask::StartUp}}, 24, {"0 attempt", "1 attempt", "1 write"}}),
    [](const ::testing::TestParamInfo<Timeline>& info) { return std::string(info.param.name); });

TEST_F(SaveManagerCoreTest, FirstStartCreatesAnEmptyFileAndSavesEverythingASecondLater) {
    _core->StartUp();
    EXPECT_EQ(_core->PlayerSettingsPreferences().Sfx().Value, 0.5f);
    EXPECT_EQ(_core->PlayerSettingsPreferences().Music().Value, 0.5f);
    EXPECT_TRUE(_core->PlayerSettingsPreferences().Shadows().Value);
    EXPECT_TRUE(_core->PlayerSettingsPreferences().ScreenShake().Value);
    // A file without a date reads as 0.
    EXPECT_EQ(_core->LoadDate(), 0);
    EXPECT_TRUE(SaveFile::Exists(_folder / "quillo.dat"));
    EXPECT_TRUE(Loaded().Data().Empty());

    // Runs frames 0 to 8. The wait begun by StartUp in frame 0 ends in frame 8, hence the 8 *
    // 1'250'000 in the expected date below.
    RunUntil(9);
    std::vector<std::string> lines;
    ASSERT_TRUE(SaveFile::Dump(_folder / "quillo.dat", lines).ok);
    // Pins name, type and value of the tags in a first save. A renamed or retyped tag fails here
    // before it can lose a player's stored value.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Achievements  string  \"\"",
                         "Gold  int32  200",
                         "SelectedCharacter  int32  0",
                         "Tutorial  bool  false",
                         "UnlockedCharacters  bool[]  []",
                         "UpdateDate  int64  " + std::to_string(kStartTicks + 8 * 1'250'000),
                         "UpdateDateUtc  bool  true",
                         "UpgradeLevels  int32[]  []",
                     }));
    // A second store on the same path shows what was written to disk, not what the live store
    // remembers.
    engine::KeyValueStore settings(_folder / "settings.kv");
    EXPECT_EQ(settings.GetFloat("Sfx"), 0.5f);
    EXPECT_EQ(settings.GetInt("Shadows"), 1);
}

TEST_F(SaveManagerCoreTest, SavedValuesAndOtherTagsSurviveARestart) {
    _core->StartUp();
    auto& data = _core->PlayerSettingsData();
    data.Gold().Value = 75;
    data.UnlockedCharacters().Value = {true, false, true};
    data.UpgradeLevels().Value = {-1, 2};
    data.TutorialPassed().Value = true;
    _core->PlayerSettingsPreferences().Music().Value = 0.25f;
    SaveableInt kills("ProgressKills", 0);
    kills.Value = 12;
    ASSERT_TRUE(_core->Save({&kills}));  // the run snapshot's own tags, written at another time
    // Quitting writes at once, so the restart below needs no frames in between.
    _core->OnApplicationQuit();
    // Has to be copied here, since MakeCore destroys the core that holds it.
    const std::int64_t savedDate = _core->UpdateDate().Value;

    MakeCore();
    _core->StartUp();
    EXPECT_EQ(_core->LoadDate(), savedDate);
    EXPECT_EQ(_core->PlayerSettingsData().Gold().Value, 75);
    EXPECT_EQ(_core->PlayerSettingsData().UnlockedCharacters().Value, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(_core->PlayerSettingsData().UpgradeLevels().Value, (std::vector<std::int32_t>{-1, 2}));
    EXPECT_TRUE(_core->PlayerSettingsData().TutorialPassed().Value);
    EXPECT_EQ(_core->PlayerSettingsPreferences().Music().Value, 0.25f);
    // The default 0 differs from the stored 12, so 12 can only come from the file. The write on
    // quitting has therefore kept a tag that the core does not own.
    SaveableInt readKills("ProgressKills", 0);
    _core->Load({&readKills});
    EXPECT_EQ(readKills.Value, 12);
    EXPECT_TRUE(_core->DataExist(readKills));
}

// Older saves hold local-time dates: read once as UTC (the zone's offset taken off), and marked.
TEST_F(SaveManagerCoreTest, LocalTimeDateOfAnOlderSaveIsReadAsUtcOnce) {
    // setenv may invalidate the pointer getenv returned, so the text is copied first. Afterwards
    // oldZone serves merely to tell whether TZ was set.
    const char* oldZone = std::getenv("TZ");
    const std::string restore = oldZone ? oldZone : "";
    // POSIX counts zone offsets westward, so "UTC-2" means a local time two hours ahead of UTC.
    // tzset makes the C library take up the change.
    setenv("TZ", "UTC-2", 1);  // two hours east of Greenwich
    tzset();
    const std::int64_t localTicks = kStartTicks + 2 * 3600 * DateTicks::kTicksPerSecond;
    {
        SaveFile file(_folder / "quillo.dat");
        // No UpdateDateUtc is written beside the date, and that absence is what marks the file as
        // an older save.
        file.Write("UpdateDate", localTicks);
        ASSERT_TRUE(file.Commit());
    }
    _core->StartUp();
    EXPECT_EQ(_core->LoadDate(), kStartTicks);
    // No frame has run, so the clock still reads kStartTicks and this save stores exactly that
    // date, now with the UTC mark. A second shift after the restart would give a date
    // 72'000'000'000 ticks (two hours) too early.
    _core->OnApplicationQuit();

    MakeCore();
    _core->StartUp();  // marked UTC now: not shifted again
    EXPECT_EQ(_core->LoadDate(), _core->UpdateDate().Value);
    EXPECT_EQ(_core->LoadDate(), kStartTicks);
    if (oldZone) setenv("TZ", restore.c_str(), 1); else unsetenv("TZ");
    tzset();
}

TEST_F(SaveManagerCoreTest, BadSaveFileAndBadSettingDoNotStopStartUp) {
    TempFolder::Write(_folder / "quillo.dat", "not a save file at all");
    SaveableAssetLong eventTime("EventTime", 77);
    _core->PlayerSettingsPreferences().SetCustomSaveables({&eventTime});
    // Starts with digits on purpose: a parser that stops at the first bad character would yield
    // 12. The expected result is the default, 77.
    _store->SetString("EventTime", "12abc");
    _store->SetFloat("Sfx", 0.75f);

    LogCapture log;
    _core->StartUp();
    EXPECT_TRUE(log.Contains("is unreadable: not a save file"));
    EXPECT_TRUE(log.Contains("Key-value entry \"EventTime\" is not a 64-bit integer"));
    EXPECT_EQ(eventTime.Value(), 77);
    EXPECT_EQ(_core->PlayerSettingsPreferences().Sfx().Value, 0.75f);  // the rest still loads
    EXPECT_EQ(_core->PlayerSettingsData().Gold().Value, 200);

    RunUntil(9);  // the first save writes a good file; the bad one is still kept aside
    EXPECT_TRUE(SaveFile::Check(_folder / "quillo.dat").ok);
    // rfind(prefix, 0) == 0 tests whether the name starts with the prefix, and each match adds 1.
    // The count must be exactly one: the bad file is kept, but not copied again by the later
    // write.
    int aside = 0;
    for (const auto& entry : std::filesystem::directory_iterator(_folder.Path()))
        aside += entry.path().filename().string().rfind("quillo.dat.corrupt-", 0) == 0;
    EXPECT_EQ(aside, 1);
    // The save has replaced the unreadable text with the value in use, so the next start reads it
    // without complaint.
    EXPECT_EQ(_store->GetString("EventTime"), "77");
}

// The manager reads the file at start-up, before every write and for every DataExist. Without the
// save folder held by this process, a temporary file found then may be another game's write in
// progress (deleting it makes that game's rename fail and its save is lost): it is left alone.
TEST_F(SaveManagerCoreTest, ReadingLeavesTheTempFileOfAnotherWriterAlone) {
    _core->StartUp();
    const std::filesystem::path temp = _folder / "quillo.dat.tmp";
    // Planted after StartUp, so what is tested is the two reads that follow, DataExist and Load.
    TempFolder::Write(temp, "another writer's commit in progress");
    _core->DataExist(_core->PlayerSettingsData().Gold());
    _core->Load();
    EXPECT_TRUE(std::filesystem::exists(temp));
}

TEST_F(SaveManagerCoreTest, NormalizeSaveableArrayFitsSavedArraysToTheDefaults) {
    struct Case {
        const char* name;
        bool saved;
        std::vector<std::int32_t> stored, defaults, expected;
    };
    const std::vector<Case> cases = {
        {"no saved tag gives the defaults", false, {9, 9}, {-1, -1, -1}, {-1, -1, -1}},
        {"equal lengths give the saved array", true, {4, 5, 6}, {-1, -1, -1}, {4, 5, 6}},
        {"shorter saved array: defaults beyond it", true, {4, 5, 6}, {-1, -1, -1, -1, -1}, {4, 5, 6, -1, -1}},
        {"one shorter: the last index is a default", true, {4, 5}, {-1, -1, -1}, {4, 5, -1}},
        {"longer saved array is cut", true, {4, 5, 6, 7, 8}, {-1, -1, -1}, {4, 5, 6}},
        {"one longer: the extra value is dropped", true, {4, 5, 6, 7}, {-1, -1, -1}, {4, 5, 6}},
        {"empty saved array", true, {}, {-1, -1}, {-1, -1}},
        {"no defaults", true, {1, 2}, {}, {}},
    };
    SaveableIntArray levels("UpgradeLevels", {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The backup goes as well as the file, so that an array written by an earlier case cannot
        // count as saved in this one.
        std::filesystem::remove(_folder / "quillo.dat");
        std::filesystem::remove(_folder / "quillo.dat.bak");
        if (c.saved) {
            levels.Value = c.stored;
            ASSERT_TRUE(_core->Save({&levels}));
        }
        // Whether the tag is in the file decides, not the array passed in: the first case passes
        // {9, 9} and still expects the defaults.
        EXPECT_EQ(_core->NormalizeSaveableArray(levels, c.stored, c.defaults), c.expected);
    }
    SaveableBoolArray unlocked("UnlockedCharacters", {true});
    ASSERT_TRUE(_core->Save({&unlocked}));
    // Index 0 comes from the saved {true} and index 1 from the defaults {false, true}, giving
    // {true, true}. Returning the defaults unmerged would give false at index 0.
    EXPECT_EQ(_core->NormalizeSaveableArray(unlocked, unlocked.Value, std::vector<bool>{false, true}),
              (std::vector<bool>{true, true}));
}

TEST_F(SaveManagerCoreTest, CloudDocumentSetsThePropertiesItHoldsAndSchedulesASave) {
    _core->StartUp();
    // Lets the start-up save finish in frame 8, so the events seen later belong to the document
    // alone. The counter now stands at 9, which is 1.125 s.
    RunUntil(9);
    _events.clear();
    auto& data = _core->PlayerSettingsData();
    data.Gold().Value = 500;
    data.UnlockedCharacters().Value = {true, true};

    // "Gold" only as a bool: no gold entry of its own kind, so the gold stays too.
    ASSERT_TRUE(data.SetFromJson(
        R"({"_ints":[{"Key":"SelectedCharacter","Value":2}],"_bools":[{"Key":"Gold","Value":true}]})"));
    EXPECT_EQ(data.Gold().Value, 500);  // missing from the document: kept
    EXPECT_EQ(data.UnlockedCharacters().Value, (std::vector<bool>{true, true}));
    EXPECT_EQ(data.SelectedCharacter().Value, 2);
    EXPECT_TRUE(_core->SavePending());
    // The document arrives in frame 9 and its write is due 8 frames later, in frame 17 (2.125 s),
    // the last frame this call runs.
    RunUntil(18);
    EXPECT_EQ(_events, (std::vector<std::string>{"1.125 attempt", "2.125 attempt", "2.125 write"}));

    auto& settings = _core->PlayerSettingsPreferences();
    LogCapture log;
    // A document that cannot be parsed changes no setting and, unlike the accepted one above,
    // leaves no save pending.
    EXPECT_FALSE(settings.SetFromJson("{broken"));
    EXPECT_TRUE(log.Contains("Settings document refused"));
    EXPECT_EQ(settings.Sfx().Value, 0.5f);
    EXPECT_FALSE(_core->SavePending());
    ASSERT_TRUE(settings.SetFromJson(settings.GetJson()));
    EXPECT_EQ(settings.Sfx().Value, 0.5f);
    EXPECT_TRUE(settings.Shadows().Value);
}

TEST(DateTicksTest, CountsHundredNanosecondsFromYearOne) {
    // The Unix epoch lies 719'162 days after the first day of year 1, and a day has
    // 864'000'000'000 ticks.
    EXPECT_EQ(DateTicks::FromUnix(0, 0), 621'355'968'000'000'000);
    // 2000-01-01 00:00 UTC is 946684800 s after 1970; seen from UTC+2 it is 02:00 local.
    EXPECT_EQ(DateTicks::FromUnix(946'684'800'000'000, 7200), 630'822'888'000'000'000);
    // The real clock cannot be compared with an exact value, so it is merely bounded from below by
    // a moment long past.
    const std::int64_t now = DateTicks::LocalNow();
    EXPECT_GT(now, DateTicks::FromUnix(1'600'000'000'000'000, 0));
    EXPECT_GT(DateTicks::UtcNow(), DateTicks::FromUnix(1'600'000'000'000'000, 0));
}

// The player's settings file: first start, damaged files, rebinding and applying a change.
#include "game/settings/game_settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/render/window.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Runs GameSettings against real files in a temporary folder, so what is tested is the round trip
// between memory and disk. A test puts a file in place or leaves it out, calls Load, changes
// values through the setters, then builds another GameSettings on the same path to see what the
// next start would read. The helpers below read and write raw bytes and look up single JSON
// values, which keeps the checks on the file separate from the class that wrote it.
fs::path FreshFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's name keep test programs running side by side out of each
    // other's files.
    const fs::path path =
        fs::temp_directory_path() / ("quillo_settings_" + std::to_string(::getpid()) + "_" + info->name());
    // Leftovers under the same name would turn a first start into a later one, or take the name
    // .bak-1 in advance. It also means a second call within one test would wipe that test's own
    // files.
    fs::remove_all(path);
    fs::create_directories(path);
    return path;
}

// Binary mode leaves line ends untouched, so the result can be compared with the exact bytes
// written. A file that cannot be opened gives an empty string rather than an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The value at a JSON pointer, or null when it is absent.
Json At(const Json& doc, const char* pointer) {
    // The check with contains comes first because at() throws on a missing path. The null returned
    // instead makes a comparison fail with both values printed, and the test goes on.
    const Json::json_pointer p(pointer);
    return doc.contains(p) ? doc.at(p) : Json();
}

// The stream is a temporary, so it is flushed and closed when the statement ends, and the next
// line can already load the file. Parent folders are not created.
void Write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary | std::ios::trunc) << text; }

// Only the outer folder exists here, so Load has to create "quillo" itself. A missing file is not
// damage: Load still returns true.
TEST(GameSettingsTest, FirstStartWritesEveryDefaultAndKeepsNothingElse) {
    const fs::path file = FreshFolder() / "quillo" / "settings.json";
    GameSettings settings(file);
    EXPECT_TRUE(settings.Load());
    const Json doc = Json::parse(ReadAll(file));
    EXPECT_EQ(At(doc, "/version"), GameSettings::kVersion);
    EXPECT_EQ(At(doc, "/video/windowMode"), "windowed");
    EXPECT_EQ(At(doc, "/video/resolution"), Json::array({1280, 720}));
    EXPECT_EQ(At(doc, "/video/frameRateCap"), 60);
    EXPECT_EQ(At(doc, "/accessibility/holdToAttack"), false);
    EXPECT_EQ(At(doc, "/controls/keyboard/Fire1"), Json::array({"J", "Space"}));
    EXPECT_EQ(At(doc, "/controls/gamepad/Horizontal-"), Json::array({"dpleft"}));
    EXPECT_EQ(settings.Conflicts().size(), 0u) << "the shipped bindings conflict";
    // Nothing was damaged: no copy aside.
    EXPECT_FALSE(fs::exists(file.string() + ".bak-1"));
}

// Each kind of damage: the game starts with the defaults for what it could not read, says what it
// replaced, keeps keys it does not know, and copies the player's file aside before writing.
TEST(GameSettingsTest, ADamagedFileIsCopiedAsideAndItsBadValuesReplacedByTheirDefaults) {
    struct Case {
        const char* name;
        std::string text;
        const char* logged;  // part of a warning line
        bool vsync;          // what is read
        float uiScale;
        bool keepsUnknownKey;  // "mine" survives the rewrite
    };
    // Text that does not parse loses everything, even values before the break: "truncated" holds
    // vsync false and uiScale 1.5 but reads as true and 1.0. Once it parses as an object, damage
    // stays local: in "wrongly typed" vsync falls back to true while uiScale keeps its 1.5. A
    // newer version is reported and copied aside, yet its values are still used.
    const std::vector<Case> cases = {
        {"truncated", R"({"video": {"vsync": false, "uiScale": 1.5}, "mine": 1, "accessibility": {"holdTo)",
         "not JSON", true, 1.0f, false},
        {"not JSON", "vsync = off\n", "not JSON", true, 1.0f, false},
        {"not an object", R"([{"video": {"vsync": false}}])", "not a JSON object", true, 1.0f, false},
        {"wrongly typed", R"({"video": {"vsync": "no", "uiScale": 1.5, "resolution": "big"}, "mine": 1})",
         "/video/vsync: must be true or false; replaced by its default true", true, 1.5f, true},
        {"a section wrongly typed", R"({"video": 5, "mine": 1})", "/video: must be an object", true, 1.0f, true},
        {"out of range", R"({"video": {"vsync": false, "uiScale": 9}, "mine": 1})", "/video/uiScale: must be a number",
         false, 1.0f, true},
        {"unknown binding", R"({"controls": {"keyboard": {"Fire1": ["NoSuchKey"]}}, "mine": 1})",
         "/controls/keyboard/Fire1: must be a list of known names", true, 1.0f, true},
        {"newer version", R"({"version": 7, "video": {"vsync": false, "uiScale": 1.25}, "mine": 1})",
         "written by a newer version", false, 1.25f, true},
    };
    const fs::path folder = FreshFolder();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = folder / (std::string(c.name) + ".json");
        Write(file, c.text);
        // A new capture for each case, made before Load, so a warning from an earlier case cannot
        // satisfy the checks below.
        engine::LogCapture log;
        GameSettings settings(file);
        EXPECT_FALSE(settings.Load());
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(log.Contains("kept as " + file.string() + ".bak-1"));
        EXPECT_EQ(settings.Video().vsync, c.vsync);
        EXPECT_FLOAT_EQ(settings.Video().uiScale, c.uiScale);
        // Matters most for "unknown binding", where the rejected list must give way to the
        // default, which starts with J, and not to an empty one.
        EXPECT_EQ(settings.Bindings().Inputs("Fire1", engine::BindingDevice::Keyboard)->front(), "J");
        // The player's own bytes are aside; the file itself is now whole and readable.
        EXPECT_EQ(ReadAll(file.string() + ".bak-1"), c.text);
        // With exceptions off, bad JSON comes back as a discarded value, which is not an object,
        // so the assertion below catches it.
        const Json doc = Json::parse(ReadAll(file), nullptr, false);
        ASSERT_TRUE(doc.is_object());
        EXPECT_EQ(doc.contains("mine"), c.keepsUnknownKey);
        // The rewritten file holds the value in use, even where the damaged text had none:
        // "video": 5 becomes an object with vsync true.
        EXPECT_EQ(At(doc, "/video/vsync"), c.vsync);
        // Loaded again it is clean, and a second start makes no second copy.
        GameSettings again(file);
        EXPECT_TRUE(again.Load());
        EXPECT_FALSE(fs::exists(file.string() + ".bak-2"));
    }

    // Damaged twice: the first copy stays, the second goes beside it.
    const fs::path file = folder / "twice.json";
    // This overwrites the file the first Load repaired, so the second Load meets new damage while
    // .bak-1 is already taken.
    Write(file, "first{");
    GameSettings(file).Load();
    Write(file, "second{");
    GameSettings(file).Load();
    EXPECT_EQ(ReadAll(file.string() + ".bak-1"), "first{");
    EXPECT_EQ(ReadAll(file.string() + ".bak-2"), "second{");

    // A folder at the path is neither read nor written, and the game still starts.
    const fs::path dir = folder / "dir.json";
    fs::create_directories(dir);
    engine::LogCapture log;
    GameSettings settings(dir);
    EXPECT_FALSE(settings.Load());
    EXPECT_TRUE(log.Contains("left alone"));
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(settings.Video().vsync);
}

TEST(GameSettingsTest, ARebindingSurvivesARestartAndAConflictIsReported) {
    const fs::path file = FreshFolder() / "settings.json";
    // The player's own key in the file must survive the game's rewrites.
    Write(file, R"({"cloud": {"endpoint": "https://cloud.example.net"}, "video": {"vsync": false}})");
    {
        // The inner scope destroys this object before the restart below, so whatever is found
        // there must have come from the file.
        GameSettings settings(file);
        settings.Load();
        EXPECT_TRUE(settings.Conflicts().empty());
        // The dash onto the heavy attack's key: both would fire at once.
        ASSERT_TRUE(settings.Rebind("Fire3", engine::BindingDevice::Keyboard, "K"));
        // On the gamepad y is already the dash's default button, so this makes a second conflict.
        // Conflicting rebindings are accepted and saved; Conflicts only reports them.
        ASSERT_TRUE(settings.Rebind("Vertical+", engine::BindingDevice::Gamepad, "y"));
        // An unknown action and an unknown key are both refused. The Fire3 list read after the
        // restart shows that the refused call changed nothing.
        EXPECT_FALSE(settings.Rebind("Fire9", engine::BindingDevice::Keyboard, "K"));
        EXPECT_FALSE(settings.Rebind("Fire3", engine::BindingDevice::Keyboard, "NoSuchKey"));
    }
    GameSettings restarted(file);
    EXPECT_TRUE(restarted.Load());
    // Rebind replaces the whole list for that device, so the default L is gone and K stands alone.
    EXPECT_EQ(*restarted.Bindings().Inputs("Fire3", engine::BindingDevice::Keyboard), std::vector<std::string>{"K"});
    EXPECT_EQ(*restarted.Bindings().Inputs("Vertical+", engine::BindingDevice::Gamepad),
              std::vector<std::string>{"y"});
    const auto conflicts = restarted.Conflicts();
    // Indexing below needs both entries. The order is checked too: keyboard before gamepad, and
    // within the pair Fire2 before Fire3.
    ASSERT_EQ(conflicts.size(), 2u);
    EXPECT_EQ(conflicts[0].device, engine::BindingDevice::Keyboard);
    EXPECT_EQ(conflicts[0].input, "K");
    EXPECT_EQ(conflicts[0].first, "Fire2");
    EXPECT_EQ(conflicts[0].second, "Fire3");
    EXPECT_EQ(conflicts[1].device, engine::BindingDevice::Gamepad);
    EXPECT_EQ(conflicts[1].input, "y");
    EXPECT_FALSE(restarted.Video().vsync);
    EXPECT_EQ(At(Json::parse(ReadAll(file)), "/cloud/endpoint"), "https://cloud.example.net");

    // The rebinding drives the input.
    engine::Input input;
    restarted.ApplyTo(input);
    // Buttons are addressed by position here: index 2 is Fire3, as index 0 is Fire1 in the next
    // test.
    EXPECT_EQ(input.Bindings().buttons[2].keys, std::vector<std::string>{"K"});

    // The reset is saved without a separate call, which is why a new object on the same file reads
    // the default L again.
    restarted.ResetBindings();
    EXPECT_TRUE(restarted.Conflicts().empty());
    GameSettings reset(file);
    reset.Load();
    EXPECT_EQ(*reset.Bindings().Inputs("Fire3", engine::BindingDevice::Keyboard), std::vector<std::string>{"L"});
}

TEST(GameSettingsTest, AChangeIsAppliedAtOnceAndKeptForTheNextStart) {
    const fs::path file = FreshFolder() / "settings.json";
    GameSettings settings(file);
    settings.Load();
    engine::Input input;
    int applied = 0;
    // Subscribed after Load, so the counter covers only the changes below. The handler runs inside
    // the setter: the count is checked straight after each call, with no frame in between.
    settings.OnChanged().Subscribe([&] {
        ++applied;
        settings.ApplyGlobals();
        settings.ApplyTo(input);
    });

    // SetVideo takes the complete struct, so the edit starts from a copy of the current values;
    // fields not touched here keep theirs.
    VideoSettings video = settings.Video();
    video.uiScale = 1.5f;
    video.windowMode = WindowMode::Borderless;
    settings.SetVideo(video);
    EXPECT_EQ(applied, 1);
    EXPECT_FLOAT_EQ(engine::Canvas::InterfaceScale(), 1.5f);
    // The interface scale is static, so a canvas made after the change picks it up too. At 1920 by
    // 1080 the expected factor is exactly that 1.5.
    engine::Canvas canvas;
    canvas.SetScaleMode(engine::CanvasScaleMode::ScaleWithScreenSize);
    EXPECT_FLOAT_EQ(canvas.ScaleFactorFor({1920.0f, 1080.0f}), 1.5f);

    settings.Rebind("Fire1", engine::BindingDevice::Keyboard, "H");
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(input.Bindings().buttons[0].keys, std::vector<std::string>{"H"});

    AccessibilitySettings access;
    access.screenShakeStrength = 0.25f;
    access.holdToAttack = true;
    settings.SetAccessibility(access);

    // The override finds its button by name, and the other overload of ApplyTo writes it into a
    // default layout, whose first button is Fire1.
    TouchSpotOverride spot;
    spot.name = "Fire1";
    spot.position = {0.5f, 0.5f};
    spot.radius = 0.2f;
    settings.SetTouchSpot(spot);
    engine::TouchRigLayout layout;
    settings.ApplyTo(layout);
    EXPECT_EQ(layout.buttons[0].position, glm::vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(layout.buttons[0].radius, 0.2f);

    // The first object is still alive and was never told to save, so each setter must have written
    // the file before returning.
    GameSettings restarted(file);
    EXPECT_TRUE(restarted.Load());
    EXPECT_EQ(restarted.Video().windowMode, WindowMode::Borderless);
    EXPECT_FLOAT_EQ(restarted.Video().uiScale, 1.5f);
    EXPECT_FLOAT_EQ(restarted.Accessibility().screenShakeStrength, 0.25f);
    EXPECT_TRUE(restarted.Accessibility().holdToAttack);
    ASSERT_EQ(restarted.TouchOverrides().size(), 1u);
    EXPECT_FLOAT_EQ(restarted.TouchOverrides()[0].radius, 0.2f);
    restarted.ResetTouchLayout();
    EXPECT_TRUE(restarted.TouchOverrides().empty());
    // This static value outlives the test; left at 1.5 it would scale canvases in later tests of
    // the same process.
    engine::Canvas::SetInterfaceScale(1.0f);
}

}  // namespace

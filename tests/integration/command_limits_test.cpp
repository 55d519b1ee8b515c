// The quillo subcommands at their limits: a save folder another game holds, integer flags beyond
// their types, a level count too large to hold in memory, a folder without content.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/commands.h"
#include "app/console_log.h"
#include "engine/core/log.h"
#include "engine/platform/save_file.h"
#include "game/core/game_manager.h"

namespace {

namespace fs = std::filesystem;

// Calls the quillo command functions and judges them by exit code and captured output. RunCommand
// runs one inside the test process from a list of words and returns a Ran. Folder gives a test its
// own save directory, ForeignHolder locks a file in it as a second game would, and Env sets or
// hides variables for a scope. The memory test forks instead, since peak memory is counted per
// process. The tables expect 2 for a bad argument and 1 for a run that can't go ahead.
struct Ran {
    int code = -1;
    std::string out, err;
};

// Runs a subcommand in this process, as `quillo WORD ARGS...` would, and keeps what it printed.
Ran RunCommand(int (*command)(int, char**), std::vector<std::string> args) {
    // The pointers lead into the strings of args, a by-value copy: the command may change or
    // reorder them without touching the caller's words, but args must not grow once they are
    // taken.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    // C promises a null at argv[argc], and argc leaves it out: {"save", "show", file} gives argc 3
    // and four pointers.
    argv.push_back(nullptr);
    // The player record is static and outlives a command, so a second run in the same test would
    // otherwise begin with what the first one left.
    GameManager::ClearPlayerData();
    ::testing::internal::CaptureStdout();
    ::testing::internal::CaptureStderr();
    Ran ran;
    ran.code = command(static_cast<int>(args.size()), argv.data());
    // The capture works on file descriptors, so text still in the stdio buffers is pushed out
    // before it is read.
    std::fflush(stdout);
    std::fflush(stderr);
    ran.out = ::testing::internal::GetCapturedStdout();
    ran.err = ::testing::internal::GetCapturedStderr();
    return ran;
}

// A scratch directory named after the process and the running test, so test processes running side
// by side don't share saves. It must be made inside a test, since current_test_info() is null
// elsewhere, and two in one test would share a path.
class Folder {
public:
    Folder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        _path = fs::temp_directory_path() /
                ("quillo_cmd_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
        // A crashed process with the same id may have left its folder behind; a stale save in it
        // would change the results.
        fs::remove_all(_path);
        fs::create_directories(_path);
    }
    ~Folder() {
        std::error_code ignored;
        // The error_code overload doesn't report failures by throwing, which from a destructor
        // would end the whole test program.
        fs::remove_all(_path, ignored);
    }
    const fs::path& Path() const { return _path; }
    std::string operator/(const std::string& name) const { return (_path / name).string(); }

private:
    fs::path _path;
};

// What another running game does with the folder: it holds an exclusive lock on its lock file.
class ForeignHolder {
public:
    // flock ties a lock to one opening of the file, not to the process, so this one conflicts with
    // a flock made through another open even in the same process. LOCK_NB makes a lock already
    // taken show up as Held() false instead of hanging the test.
    explicit ForeignHolder(const fs::path& folder) {
        _fd = ::open((folder / "quillo.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        _held = _fd >= 0 && ::flock(_fd, LOCK_EX | LOCK_NB) == 0;
    }
    ~ForeignHolder() { Release(); }
    bool Held() const { return _held; }
    void Release() {
        // Closing the only descriptor drops the lock. Setting _fd to -1 lets the destructor call
        // Release again after a test already has, without closing a number that may since belong
        // to another file.
        if (_fd >= 0) ::close(_fd);
        _fd = -1;
        _held = false;
    }

private:
    int _fd = -1;
    bool _held = false;
};

TEST(SaveFolderLockTest, ASecondGameOnAHeldFolderIsRefusedAndSaysSo) {
    Folder folder;
    {
        engine::SaveFile save(folder / "quillo.dat");
        save.Write("Gold", std::int32_t{250});
        ASSERT_TRUE(save.Commit());
    }
    ForeignHolder other(folder.Path());
    ASSERT_TRUE(other.Held());
    // The same words are run while the folder is held and after the release, so the lock is the
    // only difference between refusal and success.
    const std::vector<std::string> sim = {"sim", "--save-dir", folder.Path().string(), "--scene", "Sandbox",
                                          "--seconds", "0.05"};
    const Ran refused = RunCommand(&RunSim, sim);
    ASSERT_NE(refused.code, 0) << "a second game ran on a folder another one holds";
    EXPECT_NE(refused.err.find("in use by another quillo process"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find(folder.Path().string()), std::string::npos) << refused.err;
    const Ran play = RunCommand(&RunPlay, {"play", "--save-dir", folder.Path().string(), "--scene", "Sandbox"});
    EXPECT_NE(play.code, 0);
    EXPECT_NE(play.err.find("in use by another quillo process"), std::string::npos) << play.err;

    // Reading a save needs no lock.
    const Ran shown = RunCommand(&RunSave, {"save", "show", folder / "quillo.dat"});
    EXPECT_EQ(shown.code, 0) << shown.err;
    EXPECT_NE(shown.out.find("Gold  int32  250"), std::string::npos) << shown.out;

    other.Release();
    const Ran ran = RunCommand(&RunSim, sim);
    EXPECT_EQ(ran.code, 0) << ran.err;
}

// Sets an environment variable (or unsets it, for null) for the life of the object.
class Env {
public:
    Env(const char* name, const char* value) : _name(name) {
        // Copied into a string at once, because the setenv below may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) _old = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~Env() {
        if (_old)
            ::setenv(_name, _old->c_str(), 1);
        else
            ::unsetenv(_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the string literals used here
    // do.
    const char* _name;
    // Empty means the variable was unset, which differs from set to an empty string; the
    // destructor brings back whichever it was.
    std::optional<std::string> _old;
};

TEST(PlayCommandTest, ArgumentsAreCheckedBeforeTheDisplayAndNoDisplayIsSaidAndRefused) {
    Folder folder;
    const Env audio("SDL_AUDIODRIVER", "dummy");
    // With both display variables gone in every case, exit code 2 for hero 7 shows the arguments
    // were checked first: a display check ahead of them would have ended in 1.
    const Env display("DISPLAY", nullptr);
    const Env wayland("WAYLAND_DISPLAY", nullptr);
    struct Case {
        const char* name;
        const char* videoDriver;  // null: none chosen
        std::vector<std::string> flags;
        int code;
        const char* said;
    };
    const Case cases[] = {
        {"a hero that does not exist", nullptr, {"--scene", "Arena", "--hero", "7", "--unlock-all"}, 2, "hero 7"},
        {"a hero that does not exist, from the loading screen", nullptr, {"--hero", "7"}, 2, "hero 7"},
        {"no display", nullptr, {"--scene", "Sandbox"}, 1, "no display"},
        {"a driver that draws nowhere", "offscreen", {"--scene", "Sandbox"}, 1, "run invisibly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew in each round, so the "offscreen" of one case is undone before anything else
        // runs.
        const Env driver("SDL_VIDEODRIVER", c.videoDriver);
        std::vector<std::string> words = {"play", "--save-dir", folder.Path().string()};
        words.insert(words.end(), c.flags.begin(), c.flags.end());
        const Ran ran = RunCommand(&RunPlay, words);
        EXPECT_EQ(ran.code, c.code) << ran.err;
        EXPECT_NE(ran.err.find(c.said), std::string::npos) << ran.err;
    }
}

TEST(ConsoleTest, TheConsoleShowsWarningsAndErrorsUnlessVerboseAndTheSwitchIsTakenOut) {
    struct Case {
        std::vector<std::string> words;
        std::vector<std::string> left;
        bool debugShown, infoShown;
    };
    const Case cases[] = {
        {{"quillo", "sim", "--seconds", "1"}, {"quillo", "sim", "--seconds", "1"}, false, false},
        {{"quillo", "sim", "--verbose", "--seconds", "1"}, {"quillo", "sim", "--seconds", "1"}, true, true},
    };
    // The log threshold is shared by the whole process, so it is put back at the end for the tests
    // that follow.
    const engine::LogLevel before = engine::Log::MinimumLevel();
    for (const Case& c : cases) {
        std::vector<std::string> words = c.words;
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const int argc = TakeVerbose(static_cast<int>(words.size()), argv.data());
        // TakeVerbose edits argv in place and returns the new count: in the second case five words
        // go in and the first four entries are what remains.
        std::vector<std::string> left(argv.begin(), argv.begin() + argc);
        EXPECT_EQ(left, c.left);
        engine::LogCapture log;
        engine::Log::Debug("Enering room R");
        engine::Log::Info("an info line");
        engine::Log::Warning("a warning");
        EXPECT_EQ(log.Contains("Enering room R"), c.debugShown);
        EXPECT_EQ(log.Contains("an info line"), c.infoShown);
        EXPECT_TRUE(log.Contains("a warning"));
    }
    engine::Log::SetMinimumLevel(before);
}

TEST(IntegerFlagTest, EveryIntegerFlagIsRangeCheckedInItsOwnTypeAndTheRangeIsNamed) {
    struct Case {
        int (*command)(int, char**);
        const char* word;
        const char* flag;
        const char* value;
        const char* range;
    };
    // Several values would look valid after a careless narrowing: 4294967297 is 2^32 + 1 and
    // becomes 1 in 32 bits, 4294967296 becomes hero 0, and -1 read as unsigned becomes the largest
    // seed. Others sit one step past a bound, such as 0 and 10001 for 1..10000.
    const Case cases[] = {
        {&RunLevel, "level", "--dungeon-level", "2147483648", "1..2147483647"},
        {&RunLevel, "level", "--dungeon-level", "4294967297", "1..2147483647"},
        {&RunLevel, "level", "--dungeon-level", "0", "1..2147483647"},
        {&RunLevel, "level", "--count", "0", "1..10000"},
        {&RunLevel, "level", "--count", "10001", "1..10000"},
        {&RunLevel, "level", "--seed", "-1", "0..18446744073709551615"},
        {&RunLevel, "level", "--seed", "18446744073709551616", "0..18446744073709551615"},
        {&RunSim, "sim", "--hero", "4294967296", "0..2147483647"},
        {&RunSim, "sim", "--hero", "-1", "0..2147483647"},
        {&RunSim, "sim", "--horde-level", "4294967297", "1..2147483647"},
        {&RunSim, "sim", "--seed", "99999999999999999999", "0..18446744073709551615"},
        {&RunShot, "shot", "--frames", "100001", "1..100000"},
    };
    Folder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " " + c.flag + " " + c.value);
        std::vector<std::string> args = {c.word, c.flag, c.value, "--save-dir", folder.Path().string()};
        // The other flags are filled in with usable values, so that the refusal can only be about
        // the flag under test.
        if (std::string(c.word) == "sim") args.insert(args.end(), {"--scene", "Sandbox", "--seconds", "0.05"});
        if (std::string(c.word) == "shot") args.insert(args.end(), {"--scene", "Sandbox", "--out", folder / "x.png"});
        const Ran ran = RunCommand(c.command, args);
        EXPECT_EQ(ran.code, 2);
        // For the first --count case this looks for "--count: 0 is out of range (1..10000)".
        EXPECT_NE(ran.err.find(std::string(c.flag) + ": " + c.value + " is out of range (" + c.range + ")"),
                  std::string::npos)
            << ran.err;
    }
}

// Peak memory of `quillo level --count N` run in a child process (its output thrown away).
long LevelPeakKilobytes(int count) {
    // ru_maxrss is a high-water mark that never falls, so each count gets a fresh process;
    // measured in one, a small run after a large one would show the large peak.
    const pid_t child = ::fork();
    // The child must leave through _exit, or it would return into the test runner and go on with
    // the parent's tests.
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::string n = std::to_string(count);
        char word[] = "level", seedFlag[] = "--seed", seed[] = "5", countFlag[] = "--count";
        char* argv[] = {word, seedFlag, seed, countFlag, n.data(), nullptr};
        ::_exit(RunLevel(5, argv));
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, where getrusage would mix in earlier ones. A failed
    // fork or wait returns -1, which no real peak can be.
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child) return -1;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "count " << count << ": status " << status;
    return usage.ru_maxrss;
}

TEST(LevelCommandTest, EachLevelIsWrittenAsItIsMadeSoMemoryStaysFlat) {
    // Held until the end, the most levels a run may ask for take hundreds of MB (even as bare
    // text, 75 MB); written as they are made, nothing grows.
#if defined(__SANITIZE_ADDRESS__)
    const long allowance = (16 + 512) * 1024;  // freed memory stays in the sanitizer's quarantine
#else
    // In kilobytes, like ru_maxrss on Linux: if one level peaks at 40000, 10000 levels must stay
    // below 56384.
    const long allowance = 16 * 1024;
#endif
    const long one = LevelPeakKilobytes(1);
    const long most = LevelPeakKilobytes(10000);
    ASSERT_GT(one, 0);
    EXPECT_LT(most, one + allowance) << "peak " << most << " KB for 10000 levels, " << one << " KB for one";

    // The stream is still one JSON document with every level in it.
    const Ran ran = RunCommand(&RunLevel, {"level", "--seed", "7", "--count", "3", "--dungeon-level", "2"});
    ASSERT_EQ(ran.code, 0) << ran.err;
    // parse throws on malformed or trailing text, which fails the test, so a missing comma or
    // bracket between streamed levels is noticed.
    const nlohmann::json doc = nlohmann::json::parse(ran.out);
    EXPECT_EQ(doc["seed"], 7);
    EXPECT_EQ(doc["dungeonLevel"], 2);
    EXPECT_TRUE(doc["generator"].contains("templates"));
    // Checked before the loop, which would pass without testing anything on an empty list.
    ASSERT_EQ(doc["levels"].size(), 3u);
    for (const auto& level : doc["levels"]) {
        EXPECT_FALSE(level["nodes"].empty());
        EXPECT_EQ(level["attempts"], level["results"].size());
    }
}

TEST(ContentCheckCommandTest, AFolderWithoutContentIsAnError) {
    Folder folder;
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // command looks.
    std::ofstream(folder / "notes.txt") << "not content\n";
    fs::create_directories(folder.Path() / "empty");
    // Two ways to have no content: a folder holding just an unrelated file and an empty subfolder,
    // and one holding nothing at all.
    for (const std::string& dir : {folder.Path().string(), folder / "empty"}) {
        SCOPED_TRACE(dir);
        const Ran ran = RunCommand(&RunContentCheck, {"content", "check", dir});
        EXPECT_EQ(ran.code, 1);
        // Both streams are joined because the test doesn't fix which of them carries the message.
        EXPECT_NE((ran.out + ran.err).find("no content"), std::string::npos) << ran.out << ran.err;
    }
}

}  // namespace

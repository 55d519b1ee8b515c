// One run, however it is played: `sim` and `shot` with the same seed and flags reach the same state
// frame for frame, and a replay recorded as the game ran plays the same run again. A replay from
// another build, or a damaged one, is refused with the reason.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/app_context.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/game_runtime.h"
#include "app/replay.h"
#include "app/state_hash.h"
#include "engine/core/engine.h"
#include "game/core/game_manager.h"

namespace {

namespace fs = std::filesystem;

// The process id in the path keeps test programs running side by side apart, and wiping the folder
// removes what an earlier call left.
fs::path Scratch(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("quillo_one_run_" + std::to_string(::getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// `quillo WORDS...` in a child process, as the program runs it; what it printed goes to `out`.
int RunChild(int (*command)(int, char**), std::vector<std::string> words, const fs::path& out) {
    // Text still buffered at the fork would be copied into the child and printed a second time by
    // its own flush.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child == 0) {
        std::FILE* file = std::freopen(out.c_str(), "w", stdout);
        // Exit code 99 marks a child whose output could not be redirected, before the command has
        // run.
        if (!file) ::_exit(99);
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // These pointers lead into the strings of `words`, which must not change while the command
        // runs. The closing null is not counted in the argument count.
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const int code = command(static_cast<int>(words.size()), argv.data());
        // _exit does not flush stdio, so without this the end of the command's output would be
        // missing from the file. It also keeps the child from running the exit handlers inherited
        // from the test program.
        std::fflush(stdout);
        ::_exit(code);
    }
    int status = 0;
    // A failed fork, a failed wait and a child killed by a signal all give -1, which no normal
    // exit can give because exit codes run from 0 to 255.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// A file that cannot be opened gives an empty string.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReportHash(const fs::path& report) {
    std::ifstream in(report);
    // With exceptions off, a missing or broken report parses to a discarded value, which is no
    // object, so the hash comes back empty.
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    return doc.is_object() && doc.contains("stateHash") ? doc["stateHash"].get<std::string>() : "";
}

TEST(OneRunTest, ShotAfterNFramesShowsTheStateSimReachesAfterNFrames) {
    // A scripted walk and a blink up the sunken room's ramp, as a player reports it.
    const std::vector<std::string> game = {"--data", QUILLO_TEST_CONTENT, "--scene", "Dungeon", "--hero", "2",
                                           "--unlock-all", "--seed", "36", "--walk", "0,1@0.1-2.4",
                                           "--press", "Fire3@1.2", "--size", "320x180"};
    const fs::path dir = Scratch("sim_shot");
    // 2.5 seconds at 60 frames a second are the 150 frames asked of the shot below. Each command
    // has its own save folder, so neither can start from what the other saved.
    std::vector<std::string> sim = {"sim", "--save-dir", (dir / "sim_save").string(), "--seconds", "2.5",
                                    "--report", (dir / "sim.json").string()};
    sim.insert(sim.end(), game.begin(), game.end());
    std::vector<std::string> shot = {"shot", "--save-dir", (dir / "shot_save").string(), "--frames", "150", "--out", (dir / "shot.png").string()};
    shot.insert(shot.end(), game.begin(), game.end());
    ASSERT_EQ(RunChild(&RunSim, sim, dir / "sim.out"), 0) << Slurp(dir / "sim.out");
    ASSERT_EQ(RunChild(&RunShot, shot, dir / "shot.out"), 0) << Slurp(dir / "shot.out");
    const std::string simHash = ReportHash(dir / "sim.json");
    // This stops an empty hash from a missing report before anything is compared with it.
    ASSERT_EQ(simHash.size(), 16u);
    std::smatch m;
    // The match keeps iterators into this string, so it has to be a named variable that outlives
    // the use of m[1].
    const std::string printed = Slurp(dir / "shot.out");
    ASSERT_TRUE(std::regex_search(printed, m, std::regex("state ([0-9a-f]{16})"))) << printed;
    EXPECT_EQ(m[1].str(), simHash) << "the picture shows another run than the sim";
    EXPECT_TRUE(fs::exists(dir / "shot.png"));
}

// A key held and let go through the window's events, as `play --record` sees them.
SDL_Event Key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    return e;
}

TEST(OneRunTest, AReplayRecordedAsTheGameRanPlaysTheSameRunHeadless) {
    const fs::path dir = Scratch("replay");
    const fs::path file = dir / "run.replay";
    std::string expected;
    {
        // The game as `play --record` runs it: its arguments, a seed, uneven frame times and keys.
        std::vector<std::string> words = {"play", "--data", QUILLO_TEST_CONTENT, "--save-dir",
                                          (dir / "play_save").string(), "--scene", "Arena", "--seed", "5"};
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        GameManager::ClearPlayerData();
        CommandLine args(static_cast<int>(argv.size()), argv.data(), {"--data", "--save-dir", "--seed", "--scene"},
                         {});
        AppContext app;
        std::string error;
        ASSERT_TRUE(app.Init(args, error)) << error;
        replay::Header header;
        header.build = replay::BuildId();
        // The seed is drawn before the runtime and the scene are made, so random choices made
        // while the scene starts also follow from the recorded seed.
        header.seed = app.SeedRandom();
        // The leading word "play" is dropped, leaving the options alone.
        header.args.assign(words.begin() + 1, words.end());
        header.width = 1280;
        header.height = 720;
        GameRuntime runtime(app, /*soundDevice=*/false);
        ASSERT_EQ(app.StartScene(runtime, "Arena"), 0);
        runtime.Input().SetScreenSize({1280.0f, 720.0f});
        replay::Recorder recorder;
        ASSERT_TRUE(recorder.Open(file, header, error)) << error;
        recorder.Attach(runtime.Engine(), runtime.Input());
        // Every third frame lasts twice as long: 80 frames of 1/30 and 160 of 1/60 second, about
        // 5.3 seconds together. A replay that assumed a fixed step would drift away from this run.
        // D is down for frames 20 to 89, and each J press lasts one frame.
        for (int frame = 0; frame < 240; ++frame) {
            std::vector<SDL_Event> events;
            if (frame == 20) events.push_back(Key(SDL_SCANCODE_D, true));
            if (frame == 90) events.push_back(Key(SDL_SCANCODE_D, false));
            if (frame == 100 || frame == 130) events.push_back(Key(SDL_SCANCODE_J, true));
            if (frame == 101 || frame == 131) events.push_back(Key(SDL_SCANCODE_J, false));
            for (const SDL_Event& e : events) {
                // Events are noted and handled before the frame runs, so they belong to the frame
                // that follows.
                recorder.Note(e);
                runtime.Input().HandleEvent(e);
            }
            runtime.Engine().Frame(frame % 3 == 0 ? 1.0f / 30.0f : 1.0f / 60.0f);
        }
        recorder.Close();
        // The hash needs the live engine, so it is taken before the block ends. The block then
        // closes the game before the replay is started.
        expected = StateHashText(StateHash(runtime.Engine()));
    }
    // Scene and seed are not passed here; the replay has to take them from the file's header.
    const std::vector<std::string> words = {"replay", file.string(), "--save-dir", (dir / "replay_save").string(),
                                            "--report", (dir / "replay.json").string()};
    ASSERT_EQ(RunChild(&RunReplay, words, dir / "replay.out"), 0) << Slurp(dir / "replay.out");
    EXPECT_EQ(ReportHash(dir / "replay.json"), expected) << "the replay played another run";
}

struct Refusal {
    const char* name;
    // This is a std::string and not a C string because one case contains zero bytes.
    std::string text;       // the file
    const char* expected;   // in what the program says
};

TEST(OneRunTest, AReplayOfAnotherBuildOrADamagedOneIsRefusedWithTheReason) {
    const std::string build = replay::BuildId();
    // The header carries this program's own build id, so the cases built on it get past the build
    // check and fail on their later lines.
    const std::string header = R"({"quillo":"replay","version":1,"build":")" + build +
                               R"(","seed":3,"args":["--scene","Arena"],"screen":[1280,720]})";
    const std::string other = R"({"quillo":"replay","version":1,"build":"0123456789abcdef","seed":3,"args":[],"screen":[1280,720]})";
    const std::vector<Refusal> cases = {
        {"another build", other + "\n{\"t\":0.016}\n", "recorded by another build"},
        {"empty", "", "line 0: an empty file"},
        {"not a replay", R"({"quillo":"save"})" "\n", "line 1: not a quillo replay"},
        {"another version", R"({"quillo":"replay","version":9})" "\n", "line 1: a replay of another version"},
        {"cut off in a frame", header + "\n{\"t\":0.016}\n{\"t\":0.01", "line 3: not a JSON object"},
        {"a frame without time", header + "\n{\"e\":[]}\n", "line 2: a frame without its time"},
        {"an event that is not one", header + "\n{\"t\":0.016,\"e\":[\"00ff\"]}\n", "line 2: an event that is not"},
        {"binary noise", std::string("\x7f" "ELF\x02\x01\x01\0\0", 9), "line 1: not a JSON object"},
    };
    const fs::path dir = Scratch("refused");
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // A report left by an earlier case would make the last check of this one fail for the
        // wrong reason.
        fs::remove(dir / "r.json");
        const fs::path file = dir / "bad.replay";
        {
            // Binary mode writes the bytes unchanged, and the inner block closes the file before
            // it is read.
            std::ofstream out(file, std::ios::binary);
            out << c.text;
        }
        std::string path = file.string();
        std::string word = "replay", report = "--report", target = (dir / "r.json").string();
        char* argv[] = {word.data(), path.data(), report.data(), target.data(), nullptr};
        ::testing::internal::CaptureStderr();
        // The command runs inside the test process here, so its message can be captured from
        // stderr, which RunChild does not redirect.
        const int code = RunReplay(4, argv);
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2);
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        EXPECT_FALSE(fs::exists(dir / "r.json")) << "nothing was played";
    }
}

}  // namespace

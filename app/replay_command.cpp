// quillo replay FILE [--report FILE] [--data DIR] [--save-dir DIR]: plays a recorded run again, in a
// window or, with --report, headless as `quillo sim` plays (app/replay.h has the file).
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app/app_context.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/game_runtime.h"
#include "app/headless_run.h"
#include "app/replay.h"
#include "engine/core/engine.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"
#include "game/flow/loading_screen.h"

namespace {

const char* const kUsage = "usage: quillo replay FILE [--report FILE] [--data DIR] [--save-dir DIR]\n";

// The play command's flags (a replay's arguments are play's).
const std::vector<std::string> kPlayValueFlags = {"--data",  "--save-dir",    "--seed", "--scene", "--windowed",
                                                  "--hero",  "--horde-level", "--ads"};
const std::vector<std::string> kPlaySwitches = {"--fullscreen", "--autoplay", "--unlock-all"};

// Here args are the recorded play arguments, not this command's own, so --fullscreen is honoured
// when the run was recorded with it. The result is the exit code: 1 without a window or renderer,
// kSaveDirInUse when the lock fails, StartScene's code if that is not zero, and otherwise 0, also
// when the window is closed before the last frame.
int InWindow(AppContext& app, CommandLine& args, const replay::Header& header,
             const std::vector<replay::Frame>& frames, const std::string& scene) {
    std::string error;
    if (!WindowAvailable(error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 1;
    }
    if (!app.LockSaveDir(error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return AppContext::kSaveDirInUse;
    }
    // RunReplay has already put the header's seed into app.seed. Seeding has to come before the
    // runtime and the scene are built, or random draws made while they start could differ from the
    // recorded run.
    app.SeedRandom();
    GameRuntime runtime(app, /*soundDevice=*/true);
    if (const int code = app.StartScene(runtime, scene)) return code;
    engine::Window::Options windowOptions;
    windowOptions.width = header.width;
    windowOptions.height = header.height;
    windowOptions.fullscreen = args.Has("--fullscreen");
    auto window = engine::Window::Create(windowOptions, error);
    if (!window) {
        std::fprintf(stderr, "quillo: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    auto renderer = CreateWindowRenderer(*window, app.contentRoot);
    if (!renderer) return 1;
    // The game sees the recorded screen and input only; the window's own input is not handed on.
    runtime.Input().SetScreenSize({static_cast<float>(header.width), static_cast<float>(header.height)});
    engine::Engine& engine = runtime.Engine();
    // Built after StartScene and just before the loop, so that the first recorded frame meets the
    // first engine.Frame() below. The player keeps a reference to frames, which the caller owns
    // and must not change meanwhile.
    const replay::Player player(engine, runtime.Input(), frames);
    renderer->AttachTo(engine);
    auto next = std::chrono::steady_clock::now();
    for (const replay::Frame& frame : frames) {
        window->PollEvents();
        if (window->CloseRequested() || engine.QuitRequested()) break;
        // The recorded length goes in, not the measured time: a slow machine shows the run late
        // but simulates the same steps.
        engine.Frame(frame.seconds);
        window->Swap();
        // At the pace it was played.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(frame.seconds));
        // The deadline grows from the starting time, not from the last wake-up, so sleep errors do
        // not add up. With frames of 0.0166667 s the deadlines are about 16.7, 33.3 and 50 ms; if
        // the first frame takes 25 ms there is no sleep, and the second has the 8.3 ms left until
        // 33.3.
        std::this_thread::sleep_until(next);
    }
    renderer->Detach();
    return 0;
}

}  // namespace

int RunReplay(int argc, char** argv) {
    CommandLine args(argc, argv, {"--report", "--data", "--save-dir"}, {});
    if (!args.Errors().empty() || args.Positional().size() != 1) {
        for (const auto& e : args.Errors()) std::fprintf(stderr, "quillo: %s\n", e.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string path = args.Positional()[0];
    replay::Header header;
    std::vector<replay::Frame> frames;
    std::string error;
    if (!replay::Read(path, header, frames, error)) {
        std::fprintf(stderr, "quillo: %s: %s\n", path.c_str(), error.c_str());
        return 2;
    }
    // Compared before AppContext::Init, so a replay of another build is refused before any game
    // state is set up.
    if (header.build != replay::BuildId()) {
        std::fprintf(stderr,
                     "quillo: %s was recorded by another build of quillo (build %s; this is build %s): a replay "
                     "plays back only on the build that recorded it\n",
                     path.c_str(), header.build.c_str(), replay::BuildId().c_str());
        return 2;
    }
    // The recorded arguments, with this command's --data and --save-dir in place of theirs.
    std::vector<std::string> words = {"replay"};
    words.insert(words.end(), header.args.begin(), header.args.end());
    // Appended behind the recorded words: a recorded "--data a" and "--data b" given here become
    // "--data a --data b", and the later pair has to be the one that counts.
    for (const char* flag : {"--data", "--save-dir"})
        if (auto v = args.Value(flag)) words.insert(words.end(), {flag, *v});
    std::vector<char*> argvRecorded;
    // The pointers lead into the strings of words, so words must not grow or change from here on:
    // a reallocation would leave them dangling. No null pointer ends the list; its length is
    // passed instead.
    for (std::string& w : words) argvRecorded.push_back(w.data());
    CommandLine recorded(static_cast<int>(argvRecorded.size()), argvRecorded.data(), kPlayValueFlags, kPlaySwitches);
    AppContext app;
    if (!app.Init(recorded, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 2;
    }
    if (!recorded.Errors().empty() || !recorded.Positional().empty()) {
        // Named with the replay's path, because these words came from the file and not from the
        // user's command line.
        for (const auto& e : recorded.Errors()) std::fprintf(stderr, "quillo: %s: %s\n", path.c_str(), e.c_str());
        return 2;
    }
    // Set after Init, so the header's seed replaces whatever seed Init may have chosen.
    app.seed = header.seed;
    const std::string scene = recorded.ValueOr("--scene", LoadingScreen::kSceneName);
    if (!args.Has("--report")) return InWindow(app, recorded, header, frames, scene);

    HeadlessRun run;
    const long long count = static_cast<long long>(frames.size());
    // An empty replay still asks Start for one frame, while the plan below keeps the true count of
    // 0.
    if (const int code = run.Start(app, recorded, scene, count > 0 ? count : 1, header.width, header.height))
        return code;
    const replay::Player player(run.Runtime().Engine(), run.Runtime().Input(), frames);
    SimulationPlan plan;
    plan.command = "replay";
    plan.scene = scene;
    plan.frames = static_cast<int>(count);
    for (const replay::Frame& f : frames) plan.seconds += f.seconds;
    // Captures frames by reference, which outlives the plan. The index must stay below
    // plan.frames, the size of the same list.
    plan.frameSeconds = [&frames](int i) { return frames[static_cast<std::size_t>(i)].seconds; };
    plan.reportPath = args.Value("--report");
    return SimulateAndReport(app, run, plan);
}

// quillo sim: the game headless — no window, no sound device, fixed 1/60 s frames, as fast as the
// machine allows — with an optional JSON report.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/app_context.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/game_runtime.h"
#include "app/headless_run.h"
#include "app/run_observer.h"
#include "app/state_hash.h"
#include "engine/core/log.h"
#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "game/core/game_manager.h"
#include "game/flow/summary_tracker.h"
#include "game/progression/player_stats.h"

namespace {

double Percentile(std::vector<float> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const double rank = p * static_cast<double>(values.size() - 1);
    const std::size_t lo = static_cast<std::size_t>(std::floor(rank));
    // At p = 1, or with a single value, lo is already the last index; the clamp keeps hi inside
    // the vector.
    const std::size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (values[hi] - values[lo]) * (rank - static_cast<double>(lo));
}

// p50, p99 and max of `values`, each multiplied by `scale`.
nlohmann::json Summary(const std::vector<float>& values, double scale = 1.0) {
    // max_element returns end() for an empty vector, which must not be dereferenced, so no samples
    // gives 0, as in Percentile.
    const float mx = values.empty() ? 0.0f : *std::max_element(values.begin(), values.end());
    return {{"p50", Percentile(values, 0.50) * scale},
            {"p99", Percentile(values, 0.99) * scale},
            {"max", static_cast<double>(mx) * scale}};
}

const char* const kSimUsage =
    "usage: quillo sim [--scene NAME] [--horde-level N] [--dungeon-level N] [--seed N] [--seconds S] [--autoplay] [--hero I]\n"
    "                  [--unlock-all] [--ads MODE] [--size WxH] [--press ...] [--walk ...] [--drag ...]\n"
    "                  [--skills NAME,...] [--report FILE]\n";

}  // namespace

// Runs the frames of a run that has already been started, then prints one line and writes the
// report if a path was given. Returns 0, or 1 when errors were logged or the report could not be
// written.
int SimulateAndReport(AppContext& app, HeadlessRun& run, const SimulationPlan& plan) {
    engine::Engine& engine = run.Runtime().Engine();
    RunObserver observer;
    observer.Begin(engine);
    std::string endReason = "time";
    std::vector<float> stepUs;
    std::vector<float> frameUs;
    long long steps = 0;
    const int frames = plan.frames;
    // Room for two steps a frame; a run with more only makes the vector grow.
    stepUs.reserve(static_cast<std::size_t>(frames) * 2);
    frameUs.reserve(static_cast<std::size_t>(frames));
    int ran = 0;
    // Quitting is tested before each frame, so a request made during a frame lets that frame
    // finish and be counted.
    for (; ran < frames && !engine.QuitRequested(); ++ran) {
        // A plan may supply its own length for each frame index; without one, every frame is 1/60
        // s.
        const float delta = plan.frameSeconds ? plan.frameSeconds(ran) : 1.0f / 60.0f;
        const auto t0 = std::chrono::steady_clock::now();
        engine.Frame(delta);
        const auto t1 = std::chrono::steady_clock::now();
        frameUs.push_back(std::chrono::duration<float, std::micro>(t1 - t0).count());
        // The engine's list covers the latest frame only, so it is copied out before the next call
        // to Frame.
        const auto& s = engine.StepMicrosecondsLastFrame();
        stepUs.insert(stepUs.end(), s.begin(), s.end());
        steps += static_cast<long long>(s.size());
        observer.AfterFrame(engine);
        // An empty string means the run goes on. The pointer is dereferenced untested, so
        // EndReason must never return null.
        if (*observer.EndReason()) {
            endReason = observer.EndReason();
            // break skips the loop's own increment, so the frame just run is counted here.
            ++ran;
            break;
        }
    }
    // A reason from the observer takes precedence; a quit replaces only the default "time".
    if (engine.QuitRequested() && endReason == "time") endReason = "quit";
    // Taken before FinishRun, so whatever closing the run changes stays out of the fingerprint.
    const std::string stateHash = StateHashText(StateHash(engine));
    // The bot leaves through the run summary when its time is up: the reward is paid and the run
    // is closed, as a player finishing the run would.
    int reward = 0;
    if (app.autoplay)
        if (SummaryTracker* summary = SummaryTracker::Instance()) reward = summary->FinishRun();
    // Read after FinishRun, so the gold is what the player holds once the run is closed; 0 without
    // player data.
    const PlayerStats* record = GameManager::PlayerData();
    const int gold = record ? record->Gold() : 0;
    observer.Finish();
    const RunOutcome& outcome = observer.Outcome();

    const double simulated = engine::Time::TimeSinceStart();
    // Every key is camelCase; README.md lists them (the sim command's report table).
    nlohmann::json report = {
        {"scene", engine.Scenes().ActiveSceneName()},
        {"seed", run.Seed()},
        {"seconds", plan.seconds},
        {"simulatedSeconds", simulated},
        {"endReason", endReason},
        {"autoplay", app.autoplay},
        {"frames", ran},
        {"steps", steps},
        {"stepMs", Summary(stepUs, 0.001)},
        {"frameMs", Summary(frameUs, 0.001)},
        {"objects", engine.ActiveScene().ObjectCount()},
        {"errors", engine::Log::ErrorCount()},
        {"warnings", engine::Log::WarningCount()},
        {"runReward", reward},
        {"goldHeld", gold},
        {"stateHash", stateHash},
    };
    AddOutcomeFields(report, outcome);
    // Step times are printed in microseconds, while the report scales them by 0.001 to
    // milliseconds: 250 us here is 0.25 there.
    std::printf("%s: %s, %d frames (%.1f s, %s), %lld steps, step p50 %.1f us, p99 %.1f us, %d kills, "
                "%d rooms cleared, %d levels completed, %d hero deaths, reward %d, gold %d, %d errors logged, "
                "state %s\n",
                plan.command.c_str(), plan.scene.c_str(), ran, simulated, endReason.c_str(), steps,
                Percentile(stepUs, 0.5), Percentile(stepUs, 0.99), outcome.kills, outcome.roomsCleared,
                outcome.levelsCompleted, outcome.heroDeaths, reward, gold, engine::Log::ErrorCount(),
                stateHash.c_str());
    if (plan.reportPath) {
        std::ofstream out(*plan.reportPath);
        out << report.dump(2) << "\n";
        // A failed open leaves the stream in an error state and the write above does nothing, so
        // this one test catches it.
        if (!out) {
            std::fprintf(stderr, "quillo: cannot write report %s\n", plan.reportPath->c_str());
            return 1;
        }
    }
    return engine::Log::ErrorCount() == 0 ? 0 : 1;
}

// Returns 2 for bad arguments, a failed Init or a skill error, the code from Start if that is not
// 0, and otherwise the result of SimulateAndReport.
int RunSim(int argc, char** argv) {
    std::vector<std::string> valueFlags = HeadlessRun::ValueFlags();
    valueFlags.insert(valueFlags.end(), {"--seconds", "--report"});
    CommandLine args(argc, argv, valueFlags, HeadlessRun::Switches());
    AppContext app;
    std::string error;
    const double seconds = args.Float("--seconds", 10.0);
    const std::string sceneName = args.ValueOr("--scene", "Sandbox");
    if (!app.Init(args, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 2;
    }
    int width = HeadlessRun::kDefaultWidth, height = HeadlessRun::kDefaultHeight;
    if (args.Has("--size")) args.Size("--size", width, height);
    if (!args.Errors().empty() || !args.Positional().empty()) {
        for (const auto& e : args.Errors()) std::fprintf(stderr, "quillo: %s\n", e.c_str());
        std::fprintf(stderr, "%s", kSimUsage);
        return 2;
    }
    // Written as a negated comparison so that NaN is rejected too. The upper limit of a day is
    // 5,184,000 frames, which fits an int.
    if (!(seconds > 0.0) || seconds > 24.0 * 3600.0) {
        std::fprintf(stderr, "quillo: --seconds must be between 0 and 86400\n");
        return 2;
    }
    // A whole number of frames: a time written as a multiple of the frame is that many frames.
    const int frames = static_cast<int>(std::ceil(seconds * 60.0 - 1e-6));
    // Declared after app and args, so it is destroyed before them.
    HeadlessRun run;
    if (const int code = run.Start(app, args, sceneName, frames, width, height)) return code;
    SimulationPlan plan;
    plan.command = "sim";
    plan.scene = sceneName;
    plan.frames = frames;
    plan.seconds = seconds;
    plan.reportPath = args.Value("--report");
    const int code = SimulateAndReport(app, run, plan);
    // Tested after the simulation, so the summary line has already been printed; a skill error
    // then replaces the run's own code.
    if (!run.Script().SkillError().empty()) {
        std::fprintf(stderr, "quillo: %s\n", run.Script().SkillError().c_str());
        return 2;
    }
    return code;
}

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
#include "engine/core/log.h"
#include "engine/core/loop.h"
#include "engine/core/time.h"

namespace {

double Percentile(std::vector<float> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const double rank = p * static_cast<double>(values.size() - 1);
    const std::size_t lo = static_cast<std::size_t>(std::floor(rank));
    const std::size_t hi = std::min(lo + 1, values.size() - 1);
    return values[lo] + (values[hi] - values[lo]) * (rank - static_cast<double>(lo));
}

nlohmann::json Summary(const std::vector<float>& us) {
    const float mx = us.empty() ? 0.0f : *std::max_element(us.begin(), us.end());
    return {{"p50", Percentile(us, 0.50)}, {"p99", Percentile(us, 0.99)}, {"max", mx}};
}

}  // namespace

int RunSim(int argc, char** argv) {
    CommandLine args(argc, argv,
                     {"--data", "--save-dir", "--seed", "--scene", "--seconds", "--report", "--hero",
                      "--horde-level"},
                     {"--autoplay"});
    AppContext app;
    std::string error;
    const double seconds = args.Float("--seconds", 10.0);
    const std::string sceneName = args.ValueOr("--scene", "Sandbox");
    if (!app.Init(args, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 2;
    }
    if (!args.Errors().empty() || !args.Positional().empty()) {
        for (const auto& e : args.Errors()) std::fprintf(stderr, "quillo: %s\n", e.c_str());
        std::fprintf(stderr,
                     "usage: quillo sim [--scene NAME] [--horde-level N] [--seed N] [--seconds S] "
                     "[--report FILE]\n");
        return 2;
    }
    if (!(seconds > 0.0) || seconds > 24.0 * 3600.0) {
        std::fprintf(stderr, "quillo: --seconds must be between 0 and 86400\n");
        return 2;
    }
    if (args.Has("--autoplay")) {
        std::fprintf(stderr, "quillo: --autoplay needs the bot, which is not in this build yet\n");
        return 2;
    }
    const std::uint64_t seed = app.SeedRandom();

    engine::Log::ResetCounts();
    GameRuntime runtime(app, /*soundDevice=*/false);
    if (!runtime.LoadScene(sceneName, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 1;
    }
    if (!app.SelectHordeLevel(runtime.Engine().ActiveScene(), error)) {
        std::fprintf(stderr, "quillo: --horde-level: %s\n", error.c_str());
        return 2;
    }

    engine::Engine& engine = runtime.Engine();
    std::vector<float> stepUs;
    std::vector<float> frameUs;
    long long steps = 0;
    const int frames = static_cast<int>(std::ceil(seconds * 60.0));
    stepUs.reserve(static_cast<std::size_t>(frames) * 2);
    frameUs.reserve(static_cast<std::size_t>(frames));
    int ran = 0;
    for (; ran < frames && !engine.QuitRequested(); ++ran) {
        const auto t0 = std::chrono::steady_clock::now();
        engine.Frame(1.0f / 60.0f);
        const auto t1 = std::chrono::steady_clock::now();
        frameUs.push_back(std::chrono::duration<float, std::micro>(t1 - t0).count());
        const auto& s = engine.StepMicrosecondsLastFrame();
        stepUs.insert(stepUs.end(), s.begin(), s.end());
        steps += static_cast<long long>(s.size());
    }

    nlohmann::json report = {
        {"scene", engine.Scenes().ActiveSceneName()},
        {"seed", seed},
        {"seconds", seconds},
        {"frames", ran},
        {"steps", steps},
        {"simulated_seconds", engine::Time::TimeSinceStart()},
        {"step_time_us", Summary(stepUs)},
        {"frame_time_us", Summary(frameUs)},
        {"objects", engine.ActiveScene().ObjectCount()},
        {"warnings_logged", engine::Log::WarningCount()},
        {"errors_logged", engine::Log::ErrorCount()},
    };
    std::printf("sim: %s, %d frames, %lld steps, step p50 %.1f us, p99 %.1f us, %d errors logged\n",
                sceneName.c_str(), ran, steps, Percentile(stepUs, 0.5), Percentile(stepUs, 0.99),
                engine::Log::ErrorCount());
    if (auto path = args.Value("--report")) {
        std::ofstream out(*path);
        out << report.dump(2) << "\n";
        if (!out) {
            std::fprintf(stderr, "quillo: cannot write report %s\n", path->c_str());
            return 1;
        }
    }
    return engine::Log::ErrorCount() == 0 ? 0 : 1;
}

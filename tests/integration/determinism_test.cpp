// Whole runs are deterministic: the same seed gives the same game. For every content scene, two
// autoplay sims with one seed, each in a fresh process as the program runs, write the same report
// apart from the wall-clock timings. (scripts/determinism runs every scene, hero and horde level
// for longer.)
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/commands.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The report without what the wall clock decides: the percentile summaries of step and frame
// times and any field in micro- or milliseconds.
json WithoutTimings(json report) {
    if (!report.is_object()) return report;
    json out = json::object();
    for (auto& [key, value] : report.items()) {
        const bool percentiles = value.is_object() && value.contains("p50");
        auto endsWith = [&key](const char* tail) {
            const std::string t = tail;
            return key.size() >= t.size() && key.compare(key.size() - t.size(), t.size(), t) == 0;
        };
        if (percentiles || endsWith("Us") || endsWith("_us") || endsWith("Ms") || endsWith("_ms")) continue;
        out[key] = WithoutTimings(value);
    }
    return out;
}

// `quillo sim ARGS --report FILE` in a child process; the report (null when it failed).
json SimReport(std::vector<std::string> args, const fs::path& report) {
    fs::remove(report);
    args.insert(args.begin(), "sim");
    args.insert(args.end(), {"--report", report.string()});
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        ::_exit(RunSim(static_cast<int>(args.size()), argv.data()));
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << "the sim did not run to its end (status " << status << ")";
        return nullptr;
    }
    std::ifstream in(report);
    return json::parse(in, nullptr, /*allow_exceptions=*/false);
}

TEST(DeterminismTest, TwoRunsOfEverySceneWithTheSameSeedGiveTheSameReport) {
    const fs::path folder = fs::temp_directory_path() / ("quillo_determinism_" + std::to_string(::getpid()));
    fs::create_directories(folder);
    std::vector<std::string> scenes;
    for (const auto& entry : fs::directory_iterator(fs::path(QUILLO_TEST_CONTENT) / "scenes"))
        if (entry.path().extension() == ".json") scenes.push_back(entry.path().stem().string());
    ASSERT_FALSE(scenes.empty());
    int seed = 11;
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        // Each run starts from an empty save folder: a run keeps what it earned, so a shared folder
        // would hand the second run the first one's gold.
        const auto args = [&](const char* run) {
            const fs::path save = folder / (scene + "_" + run);
            fs::remove_all(save);
            return std::vector<std::string>{"--scene", scene, "--autoplay", "--seconds", "40", "--seed",
                                            std::to_string(seed), "--save-dir", save.string()};
        };
        const json first = SimReport(args("first"), folder / "first.json");
        const json second = SimReport(args("second"), folder / "second.json");
        ++seed;
        ASSERT_TRUE(first.is_object() && second.is_object());
        ASSERT_GT(first.value("frames", 0), 0);
        EXPECT_EQ(WithoutTimings(first).dump(2), WithoutTimings(second).dump(2));
    }
    fs::remove_all(folder);
}

}  // namespace

#pragma once
// HeadlessRun: a game run set up the one way the headless commands share — `sim`, `shot` and a
// headless `replay` — so that the same seed and flags give the same run whichever of them plays
// it: the random source is seeded, the runtime made without a sound device, the input script
// hooked in, the screen given its size (the layout of the menus and the HUD follows it), and the
// scene started (save folder, horde level, hero, bot) by AppContext::StartScene.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_runtime.h"
#include "app/input_script.h"

class CommandLine;
struct AppContext;

class HeadlessRun {
public:
    // The screen a headless run lays its menus out on unless --size says otherwise. [Units: pixels]
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    // The flags every headless run reads (AppContext's and the input script's).
    static std::vector<std::string> ValueFlags();
    static std::vector<std::string> Switches();

    // Sets the run up for `frames` frames of 1/60 s on a screen of width x height. 0 on success;
    // otherwise the command's exit code, the reason printed.
    int Start(AppContext& app, const CommandLine& args, const std::string& scene, long long frames, int width,
              int height);

    GameRuntime& Runtime() { return *_runtime; }
    // Whether the player's settings file is written (defaults on a first start, every change).
    bool writeSettings = true;
    std::uint64_t Seed() const { return _seed; }
    const InputScript& Script() const { return _script; }

private:
    std::unique_ptr<GameRuntime> _runtime;
    InputScript _script;
    std::uint64_t _seed = 0;
};

// What SimulateAndReport runs: `frames` frames (each frameSeconds(i) long; none: 1/60 s) or until the
// run ends by itself, then the report line `COMMAND: SCENE, ...` and, with reportPath, the JSON report.
struct SimulationPlan {
    std::string command;
    std::string scene;
    int frames = 0;
    double seconds = 0.0;  // as asked for (the report's "seconds")
    std::function<float(int)> frameSeconds;
    std::optional<std::string> reportPath;
};
// Runs a started run headless and reports on it (README: the sim report). Returns the exit code:
// 1 when an error was logged or the report could not be written.
int SimulateAndReport(AppContext& app, HeadlessRun& run, const SimulationPlan& plan);

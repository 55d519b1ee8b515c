/*
 * Starts a game with a silent audio device and scripted input. Start seeds the random source,
 * builds the runtime, checks the scene name and parses the script before AppContext::StartScene
 * loads anything, so a bad name or script fails without taking the save folder's lock.
 */
#include "app/headless_run.h"

#include <cstdio>

#include "app/app_context.h"
#include "app/command_line.h"
#include "engine/core/log.h"

std::vector<std::string> HeadlessRun::ValueFlags() {
    std::vector<std::string> flags = {"--data", "--save-dir", "--seed", "--scene", "--hero", "--ads", "--horde-level",
                                      "--dungeon-level", "--size"};
    for (const char* f : InputScript::kFlags) flags.emplace_back(f);
    return flags;
}

std::vector<std::string> HeadlessRun::Switches() { return {"--autoplay", "--unlock-all"}; }

int HeadlessRun::Start(AppContext& app, const CommandLine& args, const std::string& scene, long long frames,
                       int width, int height) {
    // Seeded before the runtime exists, so random numbers drawn during set-up and loading also
    // follow the seed.
    _seed = app.SeedRandom();
    engine::Log::ResetCounts();
    _runtime = std::make_unique<GameRuntime>(app, /*soundDevice=*/false, writeSettings);
    std::string error;
    if (!_runtime->HasScene(scene, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 1;
    }
    // The last frame starts at (frames - 1) / 60 s: a later time would never happen.
    const float length = static_cast<float>(frames - 1) / 60.0f;
    // With 61 frames the length is 60 / 60 = 1.0 second.
    if (!_script.Parse(args, _runtime->Input(), length, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 2;
    }
    _runtime->Input().SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
    // Attached before the scene loads, so the script is in place for the first frame.
    _script.Attach(_runtime->Engine(), _runtime->Input());
    return app.StartScene(*_runtime, scene);
}

// quillo shot: plays a scene headless exactly as `quillo sim` does (the same setup, the same
// scripted input: app/headless_run.h) and draws only its last frame offscreen into a PNG (works
// without a display), so that a picture of minute 5 takes the time of a sim of 5 minutes, not of
// drawing them.
#include <cstdio>
#include <string>
#include <vector>

#include "app/app_context.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/game_runtime.h"
#include "app/headless_run.h"
#include "app/state_hash.h"
#include "engine/core/engine.h"
#include "engine/render/render_shot.h"

namespace {

const char* const kUsage =
    "usage: quillo shot --scene NAME [--seed N] [--frames N] --out FILE.png [--size WxH]\n"
    "                   [--press BUTTON@S|key:KEY@S|pad:BUTTON@S,...] [--walk X,Y@S1-S2;...] [--drag X1,Y1-X2,Y2@S1-S2]\n"
    "                   [--autoplay] [--horde-level N] [--hero I] [--unlock-all] [--skills NAME,...] [--ads MODE]\n";

}  // namespace

int RunShot(int argc, char** argv) {
    std::vector<std::string> valueFlags = HeadlessRun::ValueFlags();
    valueFlags.insert(valueFlags.end(), {"--frames", "--out"});
    CommandLine args(argc, argv, valueFlags, HeadlessRun::Switches());
    AppContext app;
    std::string error;
    if (!app.Init(args, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 2;
    }
    int width = HeadlessRun::kDefaultWidth, height = HeadlessRun::kDefaultHeight;
    if (args.Has("--size")) args.Size("--size", width, height);
    const long long frames = args.Int<long long>("--frames", 30, 1, 100000);
    const auto out = args.Value("--out");
    if (!args.Errors().empty() || !args.Positional().empty() || !out || frames < 1 || frames > 100000) {
        for (const auto& e : args.Errors()) std::fprintf(stderr, "quillo: %s\n", e.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string scene = args.ValueOr("--scene", "Sandbox");
    HeadlessRun run;
    if (const int code = run.Start(app, args, scene, frames, width, height)) {
        if (code == 2) std::fputs(kUsage, stderr);
        return code;
    }
    // Every frame but the last is played without drawing; the last one is drawn and written.
    engine::Engine& engine = run.Runtime().Engine();
    for (long long i = 0; i + 1 < frames && !engine.QuitRequested(); ++i) engine.Frame(1.0f / 60.0f);
    engine::ShotOptions shot;
    shot.frames = 1;
    shot.width = width;
    shot.height = height;
    shot.contentRoot = app.contentRoot;
    if (!engine::RenderShot(engine, shot, *out, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 1;
    }
    if (!run.Script().SkillError().empty()) {
        std::fprintf(stderr, "quillo: %s\n", run.Script().SkillError().c_str());
        return 2;
    }
    std::printf("shot: %s (%dx%d, %lld frames, state %s)\n", out->c_str(), width, height, frames,
                StateHashText(StateHash(engine)).c_str());
    return 0;
}

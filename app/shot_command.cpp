// quillo shot: renders a scene offscreen and writes a PNG (works without a display).
#include <cstdio>
#include <string>

#include "app/app_context.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/game_runtime.h"
#include "engine/render/render_shot.h"

int RunShot(int argc, char** argv) {
    CommandLine args(argc, argv, {"--data", "--save-dir", "--seed", "--scene", "--frames", "--out", "--size"}, {});
    AppContext app;
    std::string error;
    if (!app.Init(args, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 2;
    }
    int width = 1280, height = 720;
    if (args.Has("--size")) args.Size("--size", width, height);
    const long long frames = args.Int("--frames", 30);
    const auto out = args.Value("--out");
    if (!args.Errors().empty() || !args.Positional().empty() || !out || frames < 1 || frames > 100000) {
        for (const auto& e : args.Errors()) std::fprintf(stderr, "quillo: %s\n", e.c_str());
        std::fprintf(stderr, "usage: quillo shot --scene NAME [--seed N] [--frames N] --out FILE.png [--size WxH]\n");
        return 2;
    }
    app.SeedRandom();
    GameRuntime runtime(app, /*soundDevice=*/false);
    const std::string scene = args.ValueOr("--scene", "Sandbox");
    if (!runtime.HasScene(scene, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 1;
    }
    engine::ShotOptions shot;
    shot.scene = scene;
    shot.frames = static_cast<int>(frames);
    shot.width = width;
    shot.height = height;
    shot.contentRoot = app.contentRoot;
    if (!engine::RenderShot(runtime.Engine(), shot, *out, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 1;
    }
    std::printf("shot: %s (%dx%d, %lld frames)\n", out->c_str(), width, height, frames);
    return 0;
}

// quillo play: the game in a window.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <SDL.h>

#include "app/app_context.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/game_runtime.h"
#include "app/replay.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"
#include "engine/render/windowed_driver.h"
#include "game/flow/loading_screen.h"
#include "game/settings/game_settings.h"

namespace {

bool Invisible(const char* driver) {
    return driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
}

}  // namespace

bool WindowAvailable(std::string& reason) {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (Invisible(driver)) {
        reason = std::string("SDL_VIDEODRIVER=") + driver +
                 " draws nowhere, so the game would run invisibly (unset it to play in a window; `quillo sim` "
                 "plays headless and `quillo shot` takes pictures)";
        return false;
    }
    const auto set = [](const char* name) {
        const char* v = std::getenv(name);
        return v && *v;
    };
    if (!driver && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
        reason = "no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set); `quillo sim` plays "
                 "headless and `quillo shot` takes pictures without one";
        return false;
    }
    return true;
}

std::unique_ptr<engine::GlRenderer> CreateWindowRenderer(const engine::Window& window, const std::string& contentRoot) {
    engine::GlRenderer::Options options;
    options.width = window.Width();
    options.height = window.Height();
    options.contentRoot = contentRoot;
    std::string error;
    auto renderer = engine::GlRenderer::Create(options, error);
    if (!renderer) std::fprintf(stderr, "quillo: cannot start the renderer: %s\n", error.c_str());
    return renderer;
}

int RunPlay(int argc, char** argv) {
    CommandLine args(argc, argv,
                     {"--data", "--save-dir", "--seed", "--scene", "--windowed", "--hero", "--horde-level", "--ads",
                      "--record"},
                     {"--fullscreen", "--autoplay", "--unlock-all"});
    AppContext app;
    std::string error;
    if (!app.Init(args, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 2;
    }
    engine::Window::Options windowOptions;
    if (args.Has("--windowed")) args.Size("--windowed", windowOptions.width, windowOptions.height);
    windowOptions.fullscreen = args.Has("--fullscreen");
    if (!args.Errors().empty() || !args.Positional().empty()) {
        for (const auto& e : args.Errors()) std::fprintf(stderr, "quillo: %s\n", e.c_str());
        std::fprintf(stderr,
                     "usage: quillo play [--scene NAME] [--horde-level N] [--hero I] [--unlock-all] [--ads MODE] [--autoplay] "
                     "[--windowed WxH | --fullscreen] [--record FILE]\n");
        return 2;
    }
    // Refused before any window opens when another game holds the save folder.
    if (!app.LockSaveDir(error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return AppContext::kSaveDirInUse;
    }
    const std::uint64_t seed = app.SeedRandom();

    // The scene starts before the window opens: a bad --hero or --horde-level is refused without
    // one.
    GameRuntime runtime(app, /*soundDevice=*/true);
    // Without --scene the game starts at the loading screen, which goes on to the first game scene.
    // With --autoplay (demo mode) the bot plays; the devices still work alongside it (the strongest
    // input wins).
    if (const int code = app.StartScene(runtime, args.ValueOr("--scene", LoadingScreen::kSceneName))) return code;
    if (!WindowAvailable(error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 1;
    }
    auto window = engine::Window::Create(windowOptions, error);
    if (!window) {
        std::fprintf(stderr, "quillo: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    if (const char* driver = SDL_GetCurrentVideoDriver(); Invisible(driver)) {
        std::fprintf(stderr, "quillo: SDL chose the %s video driver, which draws nowhere: no display to play on\n",
                     driver);
        return 1;
    }
    auto renderer = CreateWindowRenderer(*window, app.contentRoot);
    if (!renderer) return 1;
    runtime.Input().OpenGamepads();
    // Pointers and the touch rig live on the drawable's pixels from the first frame on, also in
    // scenes without an event system to keep them in step (the renderer, and with it the camera's
    // aspect and the canvases, follow resizes through the driver).
    runtime.Input().SetScreenSize({static_cast<float>(window->Width()), static_cast<float>(window->Height())});

    replay::Recorder recorder;
    if (auto path = args.Value("--record")) {
        replay::Header header;
        header.build = replay::BuildId();
        header.seed = seed;
        for (int i = 1; i < argc; ++i) {
            const std::string word = argv[i];
            if (word == "--record") {
                ++i;
                continue;
            }
            if (word.rfind("--record=", 0) == 0) continue;
            header.args.push_back(word);
        }
        header.width = window->Width();
        header.height = window->Height();
        if (!recorder.Open(*path, header, error)) {
            std::fprintf(stderr, "quillo: %s\n", error.c_str());
            return 1;
        }
        recorder.Attach(runtime.Engine(), runtime.Input());
    }
    const int listener = window->AddEventListener([&runtime, &recorder](const SDL_Event& e) {
        recorder.Note(e);
        runtime.Input().HandleEvent(e);
    });
    const engine::EventToken resized = window->OnResized().Subscribe([&runtime](int w, int h) {
        runtime.Input().SetScreenSize({static_cast<float>(w), static_cast<float>(h)});
    });
    engine::WindowedDriver driver(runtime.Engine(), *window, *renderer);
    // The video settings: applied now (unless the command line chose the window) and again at once
    // after every change the player makes.
    GameSettings& settings = runtime.Settings();
    if (!args.Has("--windowed") && !args.Has("--fullscreen")) settings.ApplyTo(*window);
    else window->SetVsync(settings.Video().vsync);
    settings.ApplyTo(driver);
    const engine::EventToken changed = settings.OnChanged().Subscribe([&] {
        settings.ApplyTo(*window);
        settings.ApplyTo(driver);
    });
    driver.Run();
    recorder.Close();
    settings.OnChanged().Unsubscribe(changed);
    window->OnResized().Unsubscribe(resized);
    window->RemoveEventListener(listener);
    return 0;
}

// quillo play: the game in a window.
#include <cstdio>
#include <string>

#include "app/app_context.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/game_runtime.h"
#include "engine/render/gl_renderer.h"
#include "engine/render/window.h"
#include "engine/render/windowed_driver.h"
#include "game/flow/loading_screen.h"
#include "game/settings/game_settings.h"

int RunPlay(int argc, char** argv) {
    CommandLine args(argc, argv,
                     {"--data", "--save-dir", "--seed", "--scene", "--windowed", "--hero", "--horde-level", "--ads"},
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
                     "[--windowed WxH | --fullscreen]\n");
        return 2;
    }
    // Refused before any window opens when another game holds the save folder.
    if (!app.LockSaveDir(error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return AppContext::kSaveDirInUse;
    }
    app.SeedRandom();

    auto window = engine::Window::Create(windowOptions, error);
    if (!window) {
        std::fprintf(stderr, "quillo: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    GameRuntime runtime(app, /*soundDevice=*/true);
    engine::GlRenderer::Options renderOptions;
    renderOptions.width = window->Width();
    renderOptions.height = window->Height();
    renderOptions.contentRoot = app.contentRoot;
    auto renderer = engine::GlRenderer::Create(renderOptions, error);
    if (!renderer) {
        std::fprintf(stderr, "quillo: cannot start the renderer: %s\n", error.c_str());
        return 1;
    }
    // Without --scene the game starts at the loading screen, which goes on to the first game scene.
    // With --autoplay (demo mode) the bot plays; the devices still work alongside it (the strongest
    // input wins).
    if (const int code = app.StartScene(runtime, args.ValueOr("--scene", LoadingScreen::kSceneName))) return code;
    runtime.Input().OpenGamepads();
    const int listener = window->AddEventListener([&runtime](const SDL_Event& e) { runtime.Input().HandleEvent(e); });
    // Pointers and the touch rig live on the drawable's pixels from the first frame on, also in
    // scenes without an event system to keep them in step (the renderer, and with it the camera's
    // aspect and the canvases, follow resizes through the driver).
    runtime.Input().SetScreenSize({static_cast<float>(window->Width()), static_cast<float>(window->Height())});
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
    settings.OnChanged().Unsubscribe(changed);
    window->OnResized().Unsubscribe(resized);
    window->RemoveEventListener(listener);
    return 0;
}

// quillo shot: plays a scene headless exactly as `quillo sim` does (the same setup, the same
// scripted input: app/headless_run.h) and draws only its last frame offscreen into a PNG (works
// without a display), so that a picture of minute 5 takes the time of a sim of 5 minutes, not of
// drawing them. --settings-screen NAME opens a settings screen of the home scene after the first
// frame ("controls:rebind": waiting for a new key).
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
#include "game/home/settings_screens.h"
#include "game/home/settings_ui.h"
#include "game/settings/game_settings.h"

namespace {

const char* const kUsage =
    "usage: quillo shot --scene NAME [--seed N] [--frames N] --out FILE.png [--size WxH]\n"
    "                   [--press BUTTON@S|key:KEY@S|pad:BUTTON@S,...] [--walk X,Y@S1-S2;...] [--drag X1,Y1-X2,Y2@S1-S2]\n"
    "                   [--autoplay] [--horde-level N] [--dungeon-level N] [--hero I] [--unlock-all] [--skills NAME,...] [--ads MODE]\n"
    "                   [--settings-screen video|controls|controls:rebind|accessibility|touch]\n";

// Opens a settings screen of the home scene after the first frame (--settings-screen NAME), as the
// settings panel's buttons do; "controls:rebind" puts the third button on the second's key (a
// conflict) and starts a rebinding of it (the picture shows the warning and the wait for a key).
class ShotSettingsScreen {
public:
    ShotSettingsScreen(engine::Engine& engine, std::string name) : _engine(engine), _name(std::move(name)) {
        if (_name.empty()) return;
        _hook = _engine.AddHook(engine::LoopPhase::FrameEnd, [this] { Open(); });
    }
    ~ShotSettingsScreen() {
        if (_hook) _engine.RemoveHook(_hook);
    }
    ShotSettingsScreen(const ShotSettingsScreen&) = delete;
    ShotSettingsScreen& operator=(const ShotSettingsScreen&) = delete;
    const std::string& Error() const { return _error; }

private:
    void Open() {
        if (_done) return;
        _done = true;
        engine::Scene* scene = &_engine.Scenes().ActiveScene();
        SettingsUI* ui = scene->FindObjectOfType<SettingsUI>(true);
        const bool rebind = _name == "controls:rebind";
        const std::string screen = rebind ? "controls" : _name;
        if (!ui) {
            _error = "--settings-screen: the scene has no settings panel";
            return;
        }
        ui->ShowScreen(screen);
        if (!rebind) return;
        // The dash first put on the heavy blow's key (the warning shows), then a new key asked for
        // it; nothing is written, the shot keeps its settings in memory.
        if (GameSettings* settings = GameSettings::Current())
            settings->Rebind("Fire3", engine::BindingDevice::Keyboard, "K");
        for (SettingsScreen* s : scene->FindObjectsOfType<SettingsScreen>(true))
            if (s->Screen() == "controls") s->BeginCapture("Fire3", engine::BindingDevice::Keyboard);
    }

    engine::Engine& _engine;
    std::string _name;
    engine::HookId _hook = 0;
    bool _done = false;
    std::string _error;
};

}  // namespace

int RunShot(int argc, char** argv) {
    std::vector<std::string> valueFlags = HeadlessRun::ValueFlags();
    valueFlags.insert(valueFlags.end(), {"--frames", "--out", "--settings-screen"});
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
    run.writeSettings = false;  // a picture never changes the player's settings file
    if (const int code = run.Start(app, args, scene, frames, width, height)) {
        if (code == 2) std::fputs(kUsage, stderr);
        return code;
    }
    engine::Engine& engine = run.Runtime().Engine();
    const ShotSettingsScreen settingsScreen(engine, args.ValueOr("--settings-screen", ""));
    // Every frame but the last is played without drawing; the last one is drawn and written.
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
    if (!settingsScreen.Error().empty()) {
        std::fprintf(stderr, "quillo: %s\n", settingsScreen.Error().c_str());
        return 2;
    }
    std::printf("shot: %s (%dx%d, %lld frames, state %s)\n", out->c_str(), width, height, frames,
                StateHashText(StateHash(engine)).c_str());
    return 0;
}

// quillo shot: renders a scene offscreen and writes a PNG (works without a display). Scripted input
// can play through the frames first, so that a picture can catch the hero in the middle of a move:
//     --press Fire1@0.5,Fire1@0.8     taps each button at the first frame at or after its time
//     --press key:Escape@1,pad:back@2 presses a keyboard key (SDL scancode name) or a gamepad
//                                     button (SDL name: a, b, back, start, dpup...) for one frame,
//                                     through the same events the window delivers
//     --walk 0,1@0-1.2;1,0@2-2.5      holds the stick (Horizontal,Vertical) from T1 until T2
//     --skills whirling_blade,wisp    the hero takes these skills of the database (by file name
//                                     under skills/) after the first frame, as the skills screen
//                                     would: active ones are equipped in the order given
//     --drag 800,600-400,900@1-2      drags the mouse with its left button held from the first
//                                     window point (pixels, origin top-left) at T1 to the second at
//                                     T2, moving in a straight line; a T2 after the last frame
//                                     leaves the drag in progress in the picture
//     --settings-screen controls      opens a settings screen of the home scene after the first
//                                     frame ("controls:rebind": waiting for a new key)
// Times are seconds of game time from the first frame (frames are 1/60 s).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <algorithm>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/app_context.h"
#include "app/command_line.h"
#include "app/commands.h"
#include "app/game_runtime.h"
#include "game/ai/horde_spawner.h"
#include "game/core/game_manager.h"
#include "game/home/settings_screens.h"
#include "game/home/settings_ui.h"
#include "game/settings/game_settings.h"
#include "game/progression/game_database.h"
#include "game/progression/player_skills.h"
#include "game/progression/player_stats.h"
#include "game/progression/skill.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/render_shot.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
const char* const kUsage =
    "usage: quillo shot --scene NAME [--seed N] [--frames N] --out FILE.png [--size WxH]\n"
    "                   [--press BUTTON@S|key:KEY@S|pad:BUTTON@S,...] [--walk X,Y@S1-S2;...] [--drag X1,Y1-X2,Y2@S1-S2] [--autoplay] [--horde-level N]\n"
    "                   [--hero I] [--unlock-all] [--skills NAME,...]\n"
    "                   [--settings-screen video|controls|controls:rebind|accessibility|touch]\n";

struct Press {
    enum class Kind { Button, Key, Pad };
    Kind kind = Kind::Button;
    std::string button;
    int code = 0;  // the SDL scancode or gamepad button of a key or pad press
    float time = 0.0f;  // [Units: s]
    bool done = false;
};

// The press or release of a key or pad button, as the window would deliver it.
SDL_Event DeviceEvent(const Press& press, bool down) {
    SDL_Event e{};
    if (press.kind == Press::Kind::Key) {
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.keysym.scancode = static_cast<SDL_Scancode>(press.code);
    } else {
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = 0;
        e.cbutton.button = static_cast<Uint8>(press.code);
    }
    return e;
}

struct Walk {
    float x = 0.0f, y = 0.0f;   // [Limit: -1..1]
    float from = 0.0f, to = 0.0f;  // [Units: s] held while from <= t < to
};

// A mouse drag: the left button held from `a` (at `from`) to `b` (at `to`), in window pixels.
struct PointerDrag {
    float ax = 0.0f, ay = 0.0f, bx = 0.0f, by = 0.0f;
    float from = 0.0f, to = 0.0f;  // [Units: s]
    bool down = false, up = false;
};

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// A whole string as a finite number.
bool ParseNumber(const std::string& text, float& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    out = static_cast<float>(value);
    return true;
}

// A time of the shot: a number of seconds from 0 up to the length of the run.
bool ParseTime(const std::string& flag, const std::string& item, const std::string& text, float length,
               float& out, std::string& error) {
    if (!ParseNumber(text, out) || out < 0.0f) {
        error = flag + " " + item + ": '" + text + "' is not a time in seconds (>= 0)";
        return false;
    }
    if (out > length) {
        char buffer[160];
        std::snprintf(buffer, sizeof buffer, ": %s s is after the last frame (the shot lasts %.3f s)", text.c_str(),
                      static_cast<double>(length));
        error = flag + " " + item + buffer;
        return false;
    }
    return true;
}

bool ParsePresses(const std::string& text, const engine::Input& input, float length, std::vector<Press>& out,
                  std::string& error) {
    for (const std::string& item : Split(text, ',')) {
        const std::size_t at = item.find('@');
        if (at == std::string::npos) {
            error = "--press '" + item + "': expected BUTTON@SECONDS (e.g. Fire1@0.5)";
            return false;
        }
        Press press;
        press.button = item.substr(0, at);
        if (press.button.rfind("key:", 0) == 0) {
            press.kind = Press::Kind::Key;
            press.code = SDL_GetScancodeFromName(press.button.substr(4).c_str());
            if (press.code == SDL_SCANCODE_UNKNOWN) {
                error = "--press '" + item + "': unknown key '" + press.button.substr(4) + "'";
                return false;
            }
        } else if (press.button.rfind("pad:", 0) == 0) {
            press.kind = Press::Kind::Pad;
            press.code = SDL_GameControllerGetButtonFromString(press.button.substr(4).c_str());
            if (press.code == SDL_CONTROLLER_BUTTON_INVALID) {
                error = "--press '" + item + "': unknown gamepad button '" + press.button.substr(4) + "'";
                return false;
            }
        } else if (input.ButtonIndex(press.button) < 0) {
            error = "--press '" + item + "': unknown button '" + press.button + "' (buttons:";
            for (const engine::ButtonBinding& button : input.Bindings().buttons) error += " " + button.name;
            error += ")";
            return false;
        }
        if (!ParseTime("--press", "'" + item + "'", item.substr(at + 1), length, press.time, error)) return false;
        out.push_back(press);
    }
    return true;
}

bool ParseWalks(const std::string& text, float length, std::vector<Walk>& out, std::string& error) {
    for (const std::string& item : Split(text, ';')) {
        const std::string quoted = "'" + item + "'";
        const std::size_t at = item.find('@');
        const std::vector<std::string> stick = Split(item.substr(0, at), ',');
        Walk walk;
        if (at == std::string::npos || stick.size() != 2 || !ParseNumber(stick[0], walk.x) ||
            !ParseNumber(stick[1], walk.y) || std::abs(walk.x) > 1.0f || std::abs(walk.y) > 1.0f) {
            error = "--walk " + quoted + ": expected X,Y@S1-S2 with X and Y in -1..1 (e.g. 0,1@0-1.5)";
            return false;
        }
        const std::string times = item.substr(at + 1);
        const std::size_t dash = times.find('-');
        if (dash == std::string::npos) {
            error = "--walk " + quoted + ": expected a time span S1-S2 after '@'";
            return false;
        }
        if (!ParseTime("--walk", quoted, times.substr(0, dash), length, walk.from, error) ||
            // The stick may stay held past the last frame.
            !ParseTime("--walk", quoted, times.substr(dash + 1), INFINITY, walk.to, error))
            return false;
        if (walk.to <= walk.from) {
            error = "--walk " + quoted + ": the span must end after it starts";
            return false;
        }
        out.push_back(walk);
    }
    return true;
}

bool ParseDrag(const std::string& text, float length, std::optional<PointerDrag>& out, std::string& error) {
    const std::string quoted = "'" + text + "'";
    const std::size_t at = text.find('@');
    const std::size_t dash = text.find('-');
    const std::vector<std::string> a = Split(text.substr(0, dash), ',');
    const std::vector<std::string> b =
        dash == std::string::npos || at == std::string::npos ? std::vector<std::string>{}
                                                             : Split(text.substr(dash + 1, at - dash - 1), ',');
    PointerDrag drag;
    if (at == std::string::npos || dash > at || a.size() != 2 || b.size() != 2 || !ParseNumber(a[0], drag.ax) ||
        !ParseNumber(a[1], drag.ay) || !ParseNumber(b[0], drag.bx) || !ParseNumber(b[1], drag.by)) {
        error = "--drag " + quoted + ": expected X1,Y1-X2,Y2@S1-S2 (e.g. 800,600-400,900@1-2)";
        return false;
    }
    const std::string times = text.substr(at + 1);
    const std::size_t span = times.find('-');
    if (span == std::string::npos) {
        error = "--drag " + quoted + ": expected a time span S1-S2 after '@'";
        return false;
    }
    if (!ParseTime("--drag", quoted, times.substr(0, span), length, drag.from, error) ||
        !ParseTime("--drag", quoted, times.substr(span + 1), INFINITY, drag.to, error))
        return false;
    if (drag.to <= drag.from) {
        error = "--drag " + quoted + ": the span must end after it starts";
        return false;
    }
    out = drag;
    return true;
}

SDL_Event MouseEvent(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = static_cast<Sint32>(x);
        e.motion.y = static_cast<Sint32>(y);
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Sint32>(x);
        e.button.y = static_cast<Sint32>(y);
    }
    return e;
}

// Feeds the scripted input source before the input of each frame is read (the hook runs ahead of
// the input's own frame start).
class ShotScript {
public:
    ShotScript(engine::Engine& engine, engine::Input& input, std::vector<Press> presses, std::vector<Walk> walks,
               std::optional<PointerDrag> drag)
        : _engine(engine), _input(input), _presses(std::move(presses)), _walks(std::move(walks)), _drag(drag) {
        if (_presses.empty() && _walks.empty() && !_drag) return;
        _hook = _engine.AddHook(engine::LoopPhase::FrameStart, [this] { FrameStart(); }, -2000);
    }
    ~ShotScript() {
        if (_hook) _engine.RemoveHook(_hook);
    }
    ShotScript(const ShotScript&) = delete;
    ShotScript& operator=(const ShotScript&) = delete;

private:
    void FrameStart() {
        // A small tolerance so that a time written as a multiple of the frame lands on that frame.
        const float now = static_cast<float>(_frame++) * kFrameSeconds + 1e-4f;
        engine::ScriptedInput& script = _input.Script();
        for (const Press* held : _held) _input.HandleEvent(DeviceEvent(*held, false));
        _held.clear();
        for (Press& press : _presses)
            if (!press.done && press.time <= now) {
                if (press.kind == Press::Kind::Button) {
                    script.Tap(press.button);
                } else {
                    _input.HandleEvent(DeviceEvent(press, true));
                    _held.push_back(&press);
                }
                press.done = true;
            }
        if (_drag) StepDrag(*_drag, now);
        if (_walks.empty()) return;
        float x = 0.0f, y = 0.0f;
        for (const Walk& walk : _walks)
            if (walk.from <= now && now < walk.to) {
                x = walk.x;
                y = walk.y;
            }
        script.SetAxis("Horizontal", x);
        script.SetAxis("Vertical", y);
    }

    void StepDrag(PointerDrag& drag, float now) {
        if (drag.up || now < drag.from) return;
        const float t = std::min(1.0f, (now - drag.from) / (drag.to - drag.from));
        const float x = drag.ax + (drag.bx - drag.ax) * t, y = drag.ay + (drag.by - drag.ay) * t;
        if (!drag.down) {
            _input.HandleEvent(MouseEvent(SDL_MOUSEMOTION, x, y));
            _input.HandleEvent(MouseEvent(SDL_MOUSEBUTTONDOWN, x, y));
            drag.down = true;
            return;
        }
        _input.HandleEvent(MouseEvent(SDL_MOUSEMOTION, x, y));
        if (t >= 1.0f) {
            _input.HandleEvent(MouseEvent(SDL_MOUSEBUTTONUP, x, y));
            drag.up = true;
        }
    }

    engine::Engine& _engine;
    engine::Input& _input;
    std::vector<Press> _presses;
    std::vector<const Press*> _held;  // key and pad presses let go at the next frame
    std::vector<Walk> _walks;
    std::optional<PointerDrag> _drag;
    engine::HookId _hook = 0;
    long long _frame = 0;
};

// Gives the hero the skills named on the command line once the scene's skills have started (after
// the first frame): a point for each, taken and, for active skills, equipped through PlayerSkills.
class ShotSkills {
public:
    ShotSkills(engine::Engine& engine, std::vector<std::string> names) : _engine(engine), _names(std::move(names)) {
        if (_names.empty()) return;
        _hook = _engine.AddHook(engine::LoopPhase::FrameEnd, [this] { Take(); });
    }
    ~ShotSkills() {
        if (_hook) _engine.RemoveHook(_hook);
    }
    ShotSkills(const ShotSkills&) = delete;
    ShotSkills& operator=(const ShotSkills&) = delete;
    const std::string& Error() const { return _error; }

private:
    void Take() {
        PlayerSkills* skills = PlayerSkills::Instance();
        PlayerStats* record = GameManager::PlayerData();
        const GameManager* manager = GameManager::Instance();
        const GameDatabase* database = manager ? manager->Database() : nullptr;
        if (_done || !skills || !record || !database) return;
        _done = true;
        for (const std::string& name : _names) {
            int id = -1;
            for (int i = 0; i < database->SkillCount(); ++i)
                if (database->Skills()[static_cast<std::size_t>(i)].Path() == "skills/" + name + ".json") id = i;
            if (id < 0) {
                _error = "--skills: no skill \"" + name + "\" in the database";
                continue;
            }
            record->SetSkillPoints(record->SkillPoints() + 1);
            if (!skills->UnlockSkill(id) && !record->SkillIsUnlocked(id)) {
                _error = "--skills: \"" + name + "\" cannot be taken by this hero";
                continue;
            }
            const Skill* skill = database->GetSkill(id);
            if (skill && skill->SkillType() == Skill::skillType::Active) skills->EquipSkill(id);
        }
    }

    engine::Engine& _engine;
    std::vector<std::string> _names;
    engine::HookId _hook = 0;
    bool _done = false;
    std::string _error;
};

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
    CommandLine args(argc, argv,
                     {"--data", "--save-dir", "--seed", "--scene", "--frames", "--out", "--size", "--press", "--walk",
                      "--drag", "--horde-level", "--hero", "--skills", "--settings-screen"},
                     {"--autoplay", "--unlock-all"});
    AppContext app;
    std::string error;
    if (!app.Init(args, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 2;
    }
    int width = 1280, height = 720;
    if (args.Has("--size")) args.Size("--size", width, height);
    const long long frames = args.Int<long long>("--frames", 30, 1, 100000);
    const auto out = args.Value("--out");
    if (!args.Errors().empty() || !args.Positional().empty() || !out || frames < 1 || frames > 100000) {
        for (const auto& e : args.Errors()) std::fprintf(stderr, "quillo: %s\n", e.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }
    app.SeedRandom();
    GameRuntime runtime(app, /*soundDevice=*/false, /*writeSettings=*/false);

    // The last frame starts at (frames - 1) / 60 s: a later time would never happen.
    const float length = static_cast<float>(frames - 1) * kFrameSeconds;
    std::vector<Press> presses;
    std::vector<Walk> walks;
    std::optional<PointerDrag> drag;
    if ((args.Has("--press") && !ParsePresses(*args.Value("--press"), runtime.Input(), length, presses, error)) ||
        (args.Has("--walk") && !ParseWalks(*args.Value("--walk"), length, walks, error)) ||
        (args.Has("--drag") && !ParseDrag(*args.Value("--drag"), length, drag, error))) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        std::fputs(kUsage, stderr);
        return 2;
    }

    const std::string scene = args.ValueOr("--scene", "Sandbox");
    if (!runtime.HasScene(scene, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 1;
    }
    const ShotScript script(runtime.Engine(), runtime.Input(), std::move(presses), std::move(walks), drag);
    const ShotSkills skills(runtime.Engine(), args.Has("--skills") ? Split(*args.Value("--skills"), ',')
                                                                   : std::vector<std::string>{});
    const ShotSettingsScreen settingsScreen(runtime.Engine(), args.ValueOr("--settings-screen", ""));
    // The scene loads inside the shot: the horde level is handed over before, the bot joins the
    // hero after the first frame.
    if (app.hordeLevel) HordeSpawner::SelectedHorde = *app.hordeLevel - 1;
    app.AttachAutoplay(runtime.Engine());
    engine::ShotOptions shot;
    shot.scene = scene;
    // A chosen hero dresses the loaded scene's hero before its first frame: the scene is loaded
    // here and the shot takes it as it is.
    if (app.hero) {
        if (!runtime.LoadScene(scene, error)) {
            std::fprintf(stderr, "quillo: %s\n", error.c_str());
            return 1;
        }
        if (!app.SelectHero(runtime.Engine(), error)) {
            std::fprintf(stderr, "quillo: --hero: %s\n", error.c_str());
            return 2;
        }
        shot.scene.clear();
    }
    shot.frames = static_cast<int>(frames);
    shot.width = width;
    shot.height = height;
    shot.contentRoot = app.contentRoot;
    if (!engine::RenderShot(runtime.Engine(), shot, *out, error)) {
        std::fprintf(stderr, "quillo: %s\n", error.c_str());
        return 1;
    }
    if (!skills.Error().empty()) {
        std::fprintf(stderr, "quillo: %s\n", skills.Error().c_str());
        return 2;
    }
    if (!settingsScreen.Error().empty()) {
        std::fprintf(stderr, "quillo: %s\n", settingsScreen.Error().c_str());
        return 2;
    }
    std::printf("shot: %s (%dx%d, %lld frames)\n", out->c_str(), width, height, frames);
    return 0;
}

/*
 * Keeps the player's settings as typed values beside the JSON file they are stored in. Load reads
 * and checks the file, using defaults for what is missing or invalid. The setters update the typed
 * values, copy them into the file's document and finish with Changed, which saves and then
 * notifies listeners. Nothing reaches the window, input, driver or touch layout until the matching
 * ApplyTo is called.
 */
#include "game/settings/game_settings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/render/window.h"
#include "engine/render/windowed_driver.h"
#include "engine/ui/canvas.h"

namespace {

// Not owned: MakeCurrent sets it and the destructor puts back the object that was current before.
GameSettings* g_current = nullptr;

using Json = engine::SettingsFile::Json;

// The result ends in a slash so that an escaped action name can be appended directly.
const char* DevicePointer(engine::BindingDevice device) {
    return device == engine::BindingDevice::Keyboard ? "/controls/keyboard/" : "/controls/gamepad/";
}

// A key in a JSON pointer: "~" and "/" escaped.
std::string PointerKey(std::string_view key) {
    // Each character is handled once, so the tilde of an escape just written is not escaped again:
    // "a/b~c" becomes "a~1b~0c".
    std::string out;
    for (char c : key) {
        if (c == '~') out += "~0";
        else if (c == '/') out += "~1";
        else out += c;
    }
    return out;
}

// Matches by prefix, so "Fire" and "Fire1" are both attacks.
bool IsAttack(std::string_view action) { return action.starts_with("Fire"); }

}  // namespace

// SetVideo indexes this array with the WindowMode value, so the order must follow that enum. The
// first entry is also the fallback when reading.
const char* const GameSettings::kWindowModes[3] = {"windowed", "borderless", "fullscreen"};

std::filesystem::path GameSettings::DefaultPath() { return engine::SettingsFile::DefaultPath("quillo"); }

GameSettings* GameSettings::Current() { return g_current; }

// The parameter is moved from, so _bindings copies the member instead. This needs _defaultBindings
// to be declared before _bindings in the class.
GameSettings::GameSettings(std::filesystem::path file, engine::InputBindings defaults)
    : _file(std::move(file), kVersion), _defaultBindings(std::move(defaults)), _bindings(_defaultBindings) {}

GameSettings::~GameSettings() {
    if (_current && g_current == this) g_current = _previous;
}

void GameSettings::MakeCurrent() {
    // Without this return a repeated call would make _previous point to this object itself.
    if (g_current == this) return;
    _previous = g_current;
    g_current = this;
    _current = true;
}

bool GameSettings::Load(bool write) {
    // Set first because the Save below tests it. With write false, corrections stay in memory and
    // the file is not written.
    _writable = write;
    const bool good = _file.Load();
    if (!_file.Problem().empty()) engine::Log::Warning("settings: " + _file.Problem());
    // Runs even after a failed load, so that the typed values are still filled in. The list of
    // replaced values is read afterwards because this call adds to it.
    ReadAll();
    for (const auto& line : _file.Replaced()) engine::Log::Warning("settings: " + line);
    if (_file.Changed()) Save();
    return good && _file.Replaced().empty();
}

void GameSettings::ReadAll() {
    // The file carries this program's version once it is saved (a newer one's file was copied
    // aside first, so that the newer program's settings are not lost).
    if (_file.FileDamage() == engine::SettingsFile::Damage::NewerVersion) _file.Set("/version", kVersion);
    else _file.Integer("/version", kVersion, 0, kVersion);

    // A default-constructed object supplies the fallbacks, so the defaults are not repeated here.
    const VideoSettings v;
    const std::string mode = _file.Choice("/video/windowMode", kWindowModes[0], kWindowModes);
    _video.windowMode = mode == "borderless" ? WindowMode::Borderless
                        : mode == "fullscreen" ? WindowMode::Fullscreen
                                               : WindowMode::Windowed;
    const Json* resolution = _file.Find("/video/resolution");
    const Json fallbackResolution = Json::array({v.width, v.height});
    if (!resolution) {
        _file.Set("/video/resolution", fallbackResolution);
        _video.width = v.width;
        // The shape is tested before the elements are read. They are compared as long long so that
        // a huge number is not cut down to int first: 4294968320 would otherwise wrap to 1024 and
        // pass. One bad side replaces the pair, as with [1920, 200].
        _video.height = v.height;
    } else if (!resolution->is_array() || resolution->size() != 2 || !(*resolution)[0].is_number_integer() ||
               !(*resolution)[1].is_number_integer() || (*resolution)[0].get<long long>() < 320 ||
               (*resolution)[1].get<long long>() < 320 || (*resolution)[0].get<long long>() > 7680 ||
               (*resolution)[1].get<long long>() > 7680) {
        _file.Replace("/video/resolution", fallbackResolution, "must be [width, height], each from 320 to 7680");
        _video.width = v.width;
        _video.height = v.height;
    } else {
        _video.width = (*resolution)[0].get<int>();
        _video.height = (*resolution)[1].get<int>();
    }
    _video.vsync = _file.Bool("/video/vsync", v.vsync);
    _video.frameRateCap = _file.Integer("/video/frameRateCap", v.frameRateCap, 0, 1000);
    // The range given above cannot express the gap between 0 (no cap) and 30, so a value such as
    // 20 is caught here and becomes the default.
    if (_video.frameRateCap > 0 && _video.frameRateCap < 30) {
        _file.Replace("/video/frameRateCap", v.frameRateCap, "must be 0 (none) or from 30 to 1000");
        _video.frameRateCap = v.frameRateCap;
    }
    _video.uiScale = static_cast<float>(_file.Number("/video/uiScale", v.uiScale, 0.5, 2.0));

    const AccessibilitySettings a;
    _access.screenShakeStrength =
        static_cast<float>(_file.Number("/accessibility/screenShakeStrength", a.screenShakeStrength, 0.0, 1.0));
    _access.damageFlashStrength =
        static_cast<float>(_file.Number("/accessibility/damageFlashStrength", a.damageFlashStrength, 0.0, 1.0));
    _access.holdToAttack = _file.Bool("/accessibility/holdToAttack", a.holdToAttack);

    // Starts from the defaults and walks their actions, so an action named only in the file is not
    // read.
    _bindings = _defaultBindings;
    for (const auto device : {engine::BindingDevice::Keyboard, engine::BindingDevice::Gamepad}) {
        // Each device has its own test for valid input names, which Strings applies to the saved
        // list.
        const auto accept = device == engine::BindingDevice::Keyboard ? &engine::InputBindings::KnownKey
                                                                      : &engine::InputBindings::KnownPadButton;
        for (const auto& action : _defaultBindings.Actions()) {
            const std::string pointer = DevicePointer(device) + PointerKey(action);
            *_bindings.Inputs(action, device) = _file.Strings(pointer, *_defaultBindings.Inputs(action, device), accept);
        }
    }

    _touch.clear();
    const Json* touch = _file.Find("/controls/touch");
    if (!touch) {
        _file.Set("/controls/touch", Json::object());
    } else if (!touch->is_object()) {
        _file.Replace("/controls/touch", Json::object(), "must be an object");
    } else {
        // Bad names are collected and dealt with after the loop, because changing the object while
        // iterating over it would invalidate the iteration.
        std::vector<std::string> bad;
        for (const auto& [name, spot] : touch->items()) {
            TouchSpotOverride o;
            o.name = name;
            const auto vec2 = [](const Json& j, glm::vec2& out, float lo, float hi) {
                if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
                out = {j[0].get<float>(), j[1].get<float>()};
                return out.x >= lo && out.x <= hi && out.y >= lo && out.y <= hi;
            };
            // Each contains test guards the lookup after it, since indexing a const object by a
            // missing key is not allowed. The offset may be absent; position and radius may not. A
            // radius of 0.6 rejects the whole spot.
            const bool good = spot.is_object() && spot.contains("position") && vec2(spot["position"], o.position, 0, 1) &&
                              (!spot.contains("offset") || vec2(spot["offset"], o.offset, -1, 1)) &&
                              spot.contains("radius") && spot["radius"].is_number() &&
                              spot["radius"].get<float>() >= 0.02f && spot["radius"].get<float>() <= 0.5f;
            if (!good) {
                bad.push_back(name);
                continue;
            }
            o.radius = spot["radius"].get<float>();
            _touch.push_back(o);
        }
        for (const auto& name : bad)
            _file.Replace("/controls/touch/" + PointerKey(name), nullptr,
                          "must be {\"position\": [x, y] 0..1, \"offset\": [x, y] -1..1, \"radius\": 0.02..0.5}",
                          "(the scene's own place)");
        // Replace gave the entry a null value along with its reason; erasing it leaves no null
        // behind.
        for (const auto& name : bad) _file.Erase("/controls/touch/" + PointerKey(name));
    }
}

// Writes the full set of actions for both devices, not just the one that changed.
void GameSettings::WriteBindings() {
    for (const auto device : {engine::BindingDevice::Keyboard, engine::BindingDevice::Gamepad})
        for (const auto& action : _bindings.Actions())
            _file.Set(DevicePointer(device) + PointerKey(action), *_bindings.Inputs(action, device));
}

void GameSettings::WriteTouch() {
    // Built from nothing, so spots no longer in _touch disappear from the file too;
    // ResetTouchLayout relies on this.
    Json touch = Json::object();
    for (const auto& o : _touch)
        touch[o.name] = {{"position", {o.position.x, o.position.y}},
                         {"offset", {o.offset.x, o.offset.y}},
                         {"radius", o.radius}};
    _file.Set("/controls/touch", touch);
}

bool GameSettings::Save() {
    // Settings loaded without write access count as saved, so callers see no failure.
    if (!_writable) return true;
    std::string problem;
    if (_file.Save(problem)) {
        if (!_file.Backup().empty())
            engine::Log::Warning("settings: the earlier file was kept as " + _file.Backup().string());
        return true;
    }
    engine::Log::Warning("settings: " + problem);
    return false;
}

// Setters call this last, once their values are in _file. Listeners are told even if saving fails,
// because the values in memory have changed all the same.
void GameSettings::Changed() {
    _file.Set("/version", kVersion);
    Save();
    _onChanged.Raise();
}

void GameSettings::SetVideo(const VideoSettings& video) {
    _video = video;
    _video.width = std::clamp(_video.width, 320, 7680);
    _video.height = std::clamp(_video.height, 320, 7680);
    // Zero and below mean no cap, and small caps are raised: -5 gives 0, 10 gives 30, 5000 gives
    // 1000. ReadAll differs here, turning a 10 in the file into the default.
    _video.frameRateCap = _video.frameRateCap <= 0 ? 0 : std::clamp(_video.frameRateCap, 30, 1000);
    _video.uiScale = std::clamp(_video.uiScale, 0.5f, 2.0f);
    _file.Set("/video/windowMode", kWindowModes[static_cast<int>(_video.windowMode)]);
    _file.Set("/video/resolution", Json::array({_video.width, _video.height}));
    _file.Set("/video/vsync", _video.vsync);
    _file.Set("/video/frameRateCap", _video.frameRateCap);
    // Rounded to two decimals and divided as a double, so the file gets 1.1 and not 1.10000002.
    // The value in memory keeps its full precision.
    _file.Set("/video/uiScale", std::round(_video.uiScale * 100.0f) / 100.0);
    Changed();
}

void GameSettings::SetAccessibility(const AccessibilitySettings& access) {
    _access = access;
    _access.screenShakeStrength = std::clamp(_access.screenShakeStrength, 0.0f, 1.0f);
    _access.damageFlashStrength = std::clamp(_access.damageFlashStrength, 0.0f, 1.0f);
    // Rounded as the interface scale is: 0.333 is stored as 0.33 but stays 0.333 until the next
    // load.
    _file.Set("/accessibility/screenShakeStrength", std::round(_access.screenShakeStrength * 100.0f) / 100.0);
    _file.Set("/accessibility/damageFlashStrength", std::round(_access.damageFlashStrength * 100.0f) / 100.0);
    _file.Set("/accessibility/holdToAttack", _access.holdToAttack);
    Changed();
}

bool GameSettings::Rebind(std::string_view action, engine::BindingDevice device, const std::string& input) {
    std::vector<std::string>* inputs = _bindings.Inputs(action, device);
    const bool known = device == engine::BindingDevice::Keyboard ? engine::InputBindings::KnownKey(input)
                                                                 : engine::InputBindings::KnownPadButton(input);
    // Both checks come before any change, so a refused rebind alters nothing. On success the new
    // input replaces the action's whole list for that device, so an action with two keys keeps
    // only the new one. Clashes are not refused here; Conflicts reports them.
    if (!inputs || !known) return false;
    *inputs = {input};
    WriteBindings();
    Changed();
    return true;
}

void GameSettings::ResetBindings() {
    _bindings = _defaultBindings;
    WriteBindings();
    Changed();
}

// Tells Conflicts whether a shared input matters for two actions. The order of the arguments makes
// no difference: "Submit" with "Fire1" gives false either way, while "Fire1" with "Fire2" gives
// true.
bool GameSettings::ActionsTogether(std::string_view a, std::string_view b) {
    // Confirming a menu and attacking never happen at the same moment.
    if ((a == "Submit" && IsAttack(b)) || (b == "Submit" && IsAttack(a))) return false;
    return true;
}

std::vector<engine::BindingConflict> GameSettings::Conflicts() const {
    return _bindings.Conflicts(&GameSettings::ActionsTogether);
}

void GameSettings::SetTouchSpot(const TouchSpotOverride& spot) {
    TouchSpotOverride s = spot;
    s.position = glm::clamp(s.position, glm::vec2(0.0f), glm::vec2(1.0f));
    s.offset = glm::clamp(s.offset, glm::vec2(-1.0f), glm::vec2(1.0f));
    s.radius = std::clamp(s.radius, 0.02f, 0.5f);
    // The name identifies a spot: an existing override is overwritten in place and a new name is
    // appended, so setting a spot twice leaves one entry.
    auto it = std::find_if(_touch.begin(), _touch.end(), [&](const TouchSpotOverride& o) { return o.name == s.name; });
    if (it == _touch.end()) _touch.push_back(s);
    else *it = s;
    WriteTouch();
    Changed();
}

void GameSettings::ResetTouchLayout() {
    _touch.clear();
    WriteTouch();
    Changed();
}

void GameSettings::ApplyTo(engine::TouchRigLayout& layout) const {
    // Only overridden spots are written, and the rest of the layout stays as passed in. After
    // ResetTouchLayout this changes nothing, so the original places come back only with a fresh
    // layout. A name that matches no button is ignored.
    for (const auto& o : _touch) {
        if (o.name == "joystick") {
            layout.showJoystickRest = true;
            layout.joystickRest = o.position;
            layout.joystickRestOffset = o.offset;
            layout.joystickRadius = o.radius;
            continue;
        }
        for (auto& spot : layout.buttons)
            if (spot.button == o.name) {
                spot.position = o.position;
                spot.offset = o.offset;
                spot.radius = o.radius;
            }
    }
}

void GameSettings::ApplyTo(engine::Input& input) const { input.SetBindings(_bindings); }

// The interface scale is set on Canvas itself and needs no window, so it can be applied on its
// own.
void GameSettings::ApplyGlobals() const { engine::Canvas::SetInterfaceScale(_video.uiScale); }

void GameSettings::ApplyTo(engine::WindowedDriver& driver) const { driver.SetFrameRateCap(_video.frameRateCap); }

bool GameSettings::ApplyTo(engine::Window& window) const {
    ApplyGlobals();
    window.SetVsync(_video.vsync);
    const auto mode = _video.windowMode == WindowMode::Borderless   ? engine::Window::Mode::Borderless
                      : _video.windowMode == WindowMode::Fullscreen ? engine::Window::Mode::Fullscreen
                                                                    : engine::Window::Mode::Windowed;
    // The size first: fullscreen picks the display mode nearest it.
    if (!window.Offscreen() && mode != engine::Window::Mode::Borderless) {
        // Fullscreen or borderless is left before resizing, so that the size is set on an ordinary
        // window. Going from fullscreen 1280x720 to fullscreen 1920x1080 passes through windowed
        // mode, and the last line enters fullscreen again. Borderless and offscreen windows skip
        // the resize.
        if (window.CurrentMode() != engine::Window::Mode::Windowed) window.SetMode(engine::Window::Mode::Windowed);
        window.SetSize(_video.width, _video.height);
    }
    // SetMode is called only when the mode differs, so false means that a needed switch failed.
    return window.CurrentMode() == mode || window.SetMode(mode);
}

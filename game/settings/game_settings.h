#pragma once
// GameSettings: the player's settings file, $XDG_CONFIG_HOME/quillo/settings.json (default
// ~/.config/quillo/settings.json): video, controls and accessibility, plus the "cloud" section
// that game/login/cloud_settings.h reads. (Volumes, shadows and the screen-shake switch live in
// the save file: game/persistence/save_manager_settings.h.)
//
//   {
//     "version": 1,
//     "video": {"windowMode": "windowed", "resolution": [1280, 720], "vsync": true,
//               "frameRateCap": 60, "uiScale": 1.0},
//     "controls": {"keyboard": {"Fire1": ["J", "Space"], ..., "Horizontal-": ["A", "Left"], ...},
//                  "gamepad":  {"Fire1": ["a"], ..., "Horizontal-": ["dpleft"], ...},
//                  "touch": {"Fire1": {"position": [1, 0], "offset": [-0.14, 0.16], "radius": 0.09}}},
//     "accessibility": {"screenShakeStrength": 1.0, "damageFlashStrength": 1.0, "holdToAttack": false}
//   }
//
//  - windowMode: "windowed", "borderless" (a window without a frame covering the desktop) or
//    "fullscreen"; resolution: the windowed size [width, height], each 320..7680; vsync;
//    frameRateCap: frames per second, 0 for none (30..1000 otherwise); uiScale: 0.5..2, the size
//    of every interface on top of its fitting to the screen.
//  - keyboard / gamepad: for each action the SDL key names / game-controller button names that
//    drive it; an action left out keeps its default. "touch": the on-screen buttons (by their
//    button name) and "joystick" moved or resized on the touch layout screen; a button left out
//    keeps the scene's place.
//  - screenShakeStrength 0..1 scales the camera's shake (the switch in the save file still turns
//    it off); damageFlashStrength 0..1 scales the red flash of a hit; holdToAttack: holding the
//    main attack repeats it in the combo's rhythm.
// Load() writes the file with every default on the first start. A bad value is logged and
// replaced by its default; a damaged file (cut short, not JSON, wrong types, a newer version) is
// copied aside before it is saved over (engine/platform/settings_file.h). Every change through
// the setters below is saved at once and raised on OnChanged, which the window, the canvases and
// the input follow (ApplyTo*).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/input/input_bindings.h"
#include "engine/input/touch_rig.h"
#include "engine/platform/settings_file.h"

namespace engine {
class Input;
class Window;
class WindowedDriver;
}  // namespace engine

enum class WindowMode { Windowed, Borderless, Fullscreen };

struct VideoSettings {
    WindowMode windowMode = WindowMode::Windowed;
    int width = 1280, height = 720;  // windowed size [Units: px] [Limit: 320..7680]
    bool vsync = true;
    int frameRateCap = 60;  // [Units: frames per second] 0: none [Limit: 0, 30..1000]
    float uiScale = 1.0f;  // [Limit: 0.5..2]
    bool operator==(const VideoSettings&) const = default;
};

struct AccessibilitySettings {
    float screenShakeStrength = 1.0f;  // [Limit: 0..1]
    float damageFlashStrength = 1.0f;  // [Limit: 0..1]
    bool holdToAttack = false;
    bool operator==(const AccessibilitySettings&) const = default;
};

// One on-screen control moved or resized by the player (fractions as in TouchRigLayout).
struct TouchSpotOverride {
    std::string name;  // a button's name, or "joystick"
    glm::vec2 position{0.0f};
    glm::vec2 offset{0.0f};
    float radius = 0.07f;
};

class GameSettings {
public:
    static constexpr int kVersion = 1;
    static const char* const kWindowModes[3];  // "windowed", "borderless", "fullscreen"

    // The settings file's default place (see above).
    static std::filesystem::path DefaultPath();
    // The live settings of the program (null in tools and most tests: every reader then takes
    // the defaults).
    static GameSettings* Current();

    // `defaults`: the bindings the controls start from (the content's, else the engine's own).
    explicit GameSettings(std::filesystem::path file, engine::InputBindings defaults = {});
    ~GameSettings();
    GameSettings(const GameSettings&) = delete;
    GameSettings& operator=(const GameSettings&) = delete;

    // Makes this the Current() one (until it goes, or another is made current).
    void MakeCurrent();

    // Reads the file, logs what was replaced, and writes it back when it was missing or changed.
    // `write` false: the file is never written (changes stay in memory). False when the file was
    // damaged or a value was replaced.
    bool Load(bool write = true);

    const std::filesystem::path& File() const { return _file.File(); }
    const engine::SettingsFile& Store() const { return _file; }

    const VideoSettings& Video() const { return _video; }
    void SetVideo(const VideoSettings& video);
    const AccessibilitySettings& Accessibility() const { return _access; }
    void SetAccessibility(const AccessibilitySettings& access);

    // ---- controls ----
    const engine::InputBindings& Bindings() const { return _bindings; }
    const engine::InputBindings& DefaultBindings() const { return _defaultBindings; }
    // Binds `input` (an SDL key or game-controller button name) to `action` alone, replacing the
    // action's inputs on that device. False for an unknown action or input. Saved at once.
    bool Rebind(std::string_view action, engine::BindingDevice device, const std::string& input);
    // Every action back to its default inputs (keyboard and gamepad). Saved at once.
    void ResetBindings();
    // Actions that share an input and may be wanted at once (a menu's confirm key may also be an
    // attack: "Submit" never conflicts with an attack, nor "Back" with one of the pad's).
    std::vector<engine::BindingConflict> Conflicts() const;
    static bool ActionsTogether(std::string_view a, std::string_view b);

    const std::vector<TouchSpotOverride>& TouchOverrides() const { return _touch; }
    // Stores where a touch control now sits (replacing an earlier override of it). Saved at once.
    void SetTouchSpot(const TouchSpotOverride& spot);
    void ResetTouchLayout();
    // The layout with the overrides laid over it.
    void ApplyTo(engine::TouchRigLayout& layout) const;

    // ---- applying ----
    // The bindings to an Input (its state is released).
    void ApplyTo(engine::Input& input) const;
    // Window mode, size and vsync to a window (not an offscreen one's size), and the UI scale.
    // False when the window refused the mode.
    bool ApplyTo(engine::Window& window) const;
    // The frame-rate cap to the loop that runs the window.
    void ApplyTo(engine::WindowedDriver& driver) const;
    // The UI scale to every canvas (what needs no window).
    void ApplyGlobals() const;

    // Raised after every change through a setter, once it has been saved.
    engine::Event<>& OnChanged() { return _onChanged; }
    // Writes the file now. False (logged) when it could not be.
    bool Save();

private:
    void ReadAll();
    void WriteBindings();
    void WriteTouch();
    void Changed();

    engine::SettingsFile _file;
    engine::InputBindings _defaultBindings;
    engine::InputBindings _bindings;
    VideoSettings _video;
    AccessibilitySettings _access;
    std::vector<TouchSpotOverride> _touch;
    engine::Event<> _onChanged;
    GameSettings* _previous = nullptr;
    bool _current = false;
    bool _writable = true;
};

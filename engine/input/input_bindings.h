#pragma once
// InputBindings: which keys, gamepad buttons and gamepad axes drive the virtual axes and buttons.
//
// Bindings are data (content/input/bindings.json); a default-constructed InputBindings holds the
// shipped defaults, so the game works without the file:
//   axes    "Horizontal"  A/D, Left/Right, left stick x, d-pad left/right
//           "Vertical"    S/W, Down/Up, left stick y (pushed up = +1), d-pad down/up
//   buttons "Fire1".."Fire6"  J K L U I O; gamepad a, x, y, b, rightshoulder, leftshoulder;
//                         also Space (Fire1, the main attack), Left Shift (Fire4) and E (Fire6,
//                         interact), in reach of a hand on WASD
//           "Submit"      Return, Keypad Enter, Space; gamepad a
//           "Back"        Escape, AC Back (the device back button); gamepad back, start, and b
//                         while a menu has the focus (b is an attack in play)
//
// Names: keys are SDL scancode names ("W", "Left", "Return", "Keypad Enter", "AC Back": physical
// positions, so the layout of the keyboard does not move WASD); gamepad buttons and axes are SDL
// game-controller names ("a", "leftshoulder", "dpup"; "leftx", "lefty", "righttrigger").
// Unknown names are reported when the file loads.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/binder.h"

namespace engine {

struct AxisBinding {
    std::string name;                       // "Horizontal"
    std::vector<std::string> negativeKeys;  // held: -1
    std::vector<std::string> positiveKeys;  // held: +1
    std::string padAxis;                    // "leftx"; empty: none
    bool invertPadAxis = false;             // SDL's stick y grows downward
    std::vector<std::string> negativePadButtons;
    std::vector<std::string> positivePadButtons;

    void Fields(Binder& b);
};

struct ButtonBinding {
    std::string name;                     // "Fire1"
    std::vector<std::string> keys;
    std::vector<std::string> padButtons;
    // Gamepad buttons that count only while a menu has the focus (see Input::SetMenuFocus).
    std::vector<std::string> menuPadButtons;

    void Fields(Binder& b);
};

// The two devices whose bindings a player can change.
enum class BindingDevice { Keyboard, Gamepad };

// Two actions that share a key or pad button.
struct BindingConflict {
    BindingDevice device = BindingDevice::Keyboard;
    std::string input;   // "J", "a"
    std::string first;   // the actions, in binding order ("Fire1", "Fire3")
    std::string second;
};

struct InputBindings {
    InputBindings();  // the defaults above

    // ---- rebinding ----
    // Every action a player binds: each button by name, then each axis's two directions as
    // "<axis>-" and "<axis>+" ("Horizontal-": the keys that push it to -1).
    std::vector<std::string> Actions() const;
    // The keys (Keyboard) or pad buttons (Gamepad) of an action; null for an unknown action.
    // (A button's menu-only pad buttons and the pad's sticks are not rebound.)
    std::vector<std::string>* Inputs(std::string_view action, BindingDevice device);
    const std::vector<std::string>* Inputs(std::string_view action, BindingDevice device) const;
    // Actions that share an input on one device. `together(a, b)` says whether two actions can
    // be wanted at the same moment (null: always); only such pairs conflict, so that a menu's
    // confirm key may also be an attack.
    std::vector<BindingConflict> Conflicts(bool (*together)(std::string_view, std::string_view) = nullptr) const;
    static bool KnownKey(const std::string& name);
    static bool KnownPadButton(const std::string& name);

    std::vector<AxisBinding> axes;
    std::vector<ButtonBinding> buttons;
    // Radial dead zone of each gamepad stick, as a fraction of full tilt; the rest of the range is
    // rescaled to 0..1. [Limit: 0..0.95]
    float stickDeadZone = 0.2f;
    // Tilt of an axis (stick, keys, d-pad) that counts as a menu navigation step. [Limit: 0.1..1]
    float navigationThreshold = 0.5f;
    // Held navigation repeats after this delay, then every interval. [Units: s] [Limit: > 0]
    float navigationRepeatDelay = 0.4f;
    float navigationRepeatInterval = 0.12f;

    void Fields(Binder& b);
    // Reports unknown key, button and axis names and duplicate axis or button names.
    void Validate(Binder& b);
};

}  // namespace engine

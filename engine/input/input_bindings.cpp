/*
 * Holds the table that ties key and gamepad names to virtual axes and buttons, and answers
 * questions about it. The constructor fills in defaults, Fields reads or writes the table through
 * a Binder and checks each input name while reading, and Validate looks for repeated axis or
 * button names. Conflicts takes its action names from Actions and resolves each through Inputs, so
 * the "-" and "+" endings that Actions adds must stay the ones Inputs parses.
 */
#include "engine/input/input_bindings.h"

#include <cstddef>
#include <string_view>

#include <SDL.h>

namespace engine {

namespace {

// The qualified call reaches the static member; without the qualifier this wrapper would call
// itself without end.
bool KnownKey(const std::string& name) { return InputBindings::KnownKey(name); }
bool KnownPadButton(const std::string& name) { return InputBindings::KnownPadButton(name); }
bool KnownPadAxis(const std::string& name) {
    return SDL_GameControllerGetAxisFromString(name.c_str()) != SDL_CONTROLLER_AXIS_INVALID;
}

// Reads a list of names and reports each unknown one at the list's field.
void Names(Binder& b, const char* field, std::vector<std::string>& names, bool (*known)(const std::string&),
           const char* what) {
    b(field, names);
    if (!b.Reading()) return;
    // An unknown name is reported, but nothing here takes it out of the list.
    for (const auto& n : names)
        if (!known(n)) b.Problem(field, "unknown " + std::string(what) + " name '" + n + "'");
}

// The key lists go negative first, and so do the pad lists. All four have the same type, so
// swapping two still compiles and reverses the axis.
AxisBinding Axis(std::string name, std::vector<std::string> negative, std::vector<std::string> positive,
                 std::string padAxis, bool invert, std::vector<std::string> padNegative,
                 std::vector<std::string> padPositive) {
    AxisBinding a;
    a.name = std::move(name);
    a.negativeKeys = std::move(negative);
    a.positiveKeys = std::move(positive);
    a.padAxis = std::move(padAxis);
    a.invertPadAxis = invert;
    a.negativePadButtons = std::move(padNegative);
    a.positivePadButtons = std::move(padPositive);
    return a;
}

ButtonBinding Button(std::string name, std::vector<std::string> keys, std::vector<std::string> pad,
                     std::vector<std::string> menuPad = {}) {
    ButtonBinding b;
    b.name = std::move(name);
    b.keys = std::move(keys);
    b.padButtons = std::move(pad);
    b.menuPadButtons = std::move(menuPad);
    return b;
}

template <typename T>
void ReportDuplicates(Binder& b, const char* field, const std::vector<T>& list) {
    // Each entry is compared only with those before it and stops at its first match, so a name
    // used three times gives two reports, not three.
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = 0; j < i; ++j)
            if (list[i].name == list[j].name) {
                b.Problem(field, "'" + list[i].name + "' is bound twice");
                break;
            }
}

}  // namespace

void AxisBinding::Fields(Binder& b) {
    b("name", name);
    if (b.Reading()) b.RequireNotEmpty("name", name);
    Names(b, "negativeKeys", negativeKeys, KnownKey, "key");
    Names(b, "positiveKeys", positiveKeys, KnownKey, "key");
    b("padAxis", padAxis);
    // An empty name means the axis has no stick, so only a non-empty one is looked up.
    if (b.Reading() && !padAxis.empty() && !KnownPadAxis(padAxis))
        b.Problem("padAxis", "unknown gamepad axis name '" + padAxis + "'");
    b("invertPadAxis", invertPadAxis);
    Names(b, "negativePadButtons", negativePadButtons, KnownPadButton, "gamepad button");
    Names(b, "positivePadButtons", positivePadButtons, KnownPadButton, "gamepad button");
}

void ButtonBinding::Fields(Binder& b) {
    b("name", name);
    if (b.Reading()) b.RequireNotEmpty("name", name);
    Names(b, "keys", keys, KnownKey, "key");
    Names(b, "padButtons", padButtons, KnownPadButton, "gamepad button");
    Names(b, "menuPadButtons", menuPadButtons, KnownPadButton, "gamepad button");
}

InputBindings::InputBindings() {
    axes.push_back(Axis("Horizontal", {"A", "Left"}, {"D", "Right"}, "leftx", false, {"dpleft"}, {"dpright"}));
    axes.push_back(Axis("Vertical", {"S", "Down"}, {"W", "Up"}, "lefty", true, {"dpdown"}, {"dpup"}));
    buttons.push_back(Button("Fire1", {"J", "Space"}, {"a"}));
    buttons.push_back(Button("Fire2", {"K"}, {"x"}));
    buttons.push_back(Button("Fire3", {"L"}, {"y"}));
    buttons.push_back(Button("Fire4", {"U", "Left Shift"}, {"b"}));
    buttons.push_back(Button("Fire5", {"I"}, {"rightshoulder"}));
    buttons.push_back(Button("Fire6", {"O", "E"}, {"leftshoulder"}));
    buttons.push_back(Button("Submit", {"Return", "Keypad Enter", "Space"}, {"a"}));
    buttons.push_back(Button("Back", {"Escape", "AC Back"}, {"back", "start"}, {"b"}));
}

void InputBindings::Fields(Binder& b) {
    // A list in the data replaces the default list as a whole (elements are not merged with the
    // defaults at the same index); an absent or empty list keeps the defaults.
    if (b.Reading()) {
        // Axes and buttons are replaced independently: data with one entry under "buttons" and no
        // "axes" ends up with that single button and both default axes.
        std::vector<AxisBinding> readAxes;
        b("axes", readAxes);
        if (!readAxes.empty()) axes = std::move(readAxes);
        std::vector<ButtonBinding> readButtons;
        b("buttons", readButtons);
        if (!readButtons.empty()) buttons = std::move(readButtons);
    } else {
        b("axes", axes);
        b("buttons", buttons);
    }
    b("stickDeadZone", stickDeadZone);
    // The range checks sit outside the Reading branch, so they run on writing too. The ceiling
    // below 1 leaves some stick travel to rescale: at 0.95 the last 0.05 covers the whole output.
    b.RequireRange("stickDeadZone", stickDeadZone, 0.0f, 0.95f);
    b("navigationThreshold", navigationThreshold);
    b.RequireRange("navigationThreshold", navigationThreshold, 0.1f, 1.0f);
    b("navigationRepeatDelay", navigationRepeatDelay);
    b.RequireRange("navigationRepeatDelay", navigationRepeatDelay, 0.01f, 10.0f);
    b("navigationRepeatInterval", navigationRepeatInterval);
    b.RequireRange("navigationRepeatInterval", navigationRepeatInterval, 0.01f, 10.0f);
}

void InputBindings::Validate(Binder& b) {
    // Names must be unique within each list because Inputs returns the first match; a second entry
    // with the same name could not be reached through it.
    ReportDuplicates(b, "axes", axes);
    ReportDuplicates(b, "buttons", buttons);
}

bool InputBindings::KnownKey(const std::string& name) {
    return SDL_GetScancodeFromName(name.c_str()) != SDL_SCANCODE_UNKNOWN;
}

bool InputBindings::KnownPadButton(const std::string& name) {
    return SDL_GameControllerGetButtonFromString(name.c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}

// The order decides which action Conflicts reports as first. The defaults give 12 names: eight
// buttons from "Fire1" to "Back", then "Horizontal-", "Horizontal+", "Vertical-" and "Vertical+".
std::vector<std::string> InputBindings::Actions() const {
    std::vector<std::string> out;
    for (const auto& b : buttons) out.push_back(b.name);
    for (const auto& a : axes) {
        out.push_back(a.name + "-");
        out.push_back(a.name + "+");
    }
    return out;
}

// The result points into this object, so editing it rebinds the action in place. It must not be
// kept across a change to the axes or buttons lists, such as a read in Fields, which may replace
// them.
std::vector<std::string>* InputBindings::Inputs(std::string_view action, BindingDevice device) {
    const bool pad = device == BindingDevice::Gamepad;
    // Buttons are searched first, so a button named "Horizontal-" would hide that direction of the
    // axis.
    for (auto& b : buttons)
        if (b.name == action) return pad ? &b.padButtons : &b.keys;
    if (action.size() < 2) return nullptr;
    const char sign = action.back();
    if (sign != '-' && sign != '+') return nullptr;
    // "Horizontal-" splits into the axis "Horizontal" and the sign '-'; with the defaults and
    // Gamepad that leads to {"dpleft"}.
    const std::string_view axis = action.substr(0, action.size() - 1);
    for (auto& a : axes)
        if (a.name == axis) {
            if (sign == '-') return pad ? &a.negativePadButtons : &a.negativeKeys;
            return pad ? &a.positivePadButtons : &a.positiveKeys;
        }
    return nullptr;
}

const std::vector<std::string>* InputBindings::Inputs(std::string_view action, BindingDevice device) const {
    // The cast only shares the lookup: the other overload changes nothing, and the result becomes
    // const again on return.
    return const_cast<InputBindings*>(this)->Inputs(action, device);
}

// With the defaults and a null `together` this gives two entries, both for Fire1 and Submit:
// "Space" on the keyboard and "a" on the gamepad. Back's menu-only "b" is not compared, since
// Inputs does not return that list.
std::vector<BindingConflict> InputBindings::Conflicts(bool (*together)(std::string_view, std::string_view)) const {
    std::vector<BindingConflict> out;
    const std::vector<std::string> actions = Actions();
    for (const BindingDevice device : {BindingDevice::Keyboard, BindingDevice::Gamepad})
        for (std::size_t i = 0; i < actions.size(); ++i)
            for (std::size_t j = i + 1; j < actions.size(); ++j) {
                // j starts after i, so each pair is asked about once per device, in binding order,
                // and an action is not compared with its own entry.
                if (together && !together(actions[i], actions[j])) continue;
                const auto* a = Inputs(actions[i], device);
                const auto* b = Inputs(actions[j], device);
                for (const auto& input : *a)
                    for (const auto& other : *b)
                        if (input == other) out.push_back({device, input, actions[i], actions[j]});
            }
    return out;
}

}  // namespace engine

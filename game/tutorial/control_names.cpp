/*
 * Replaces braced names in a hint text with the controls the player has at hand. The text is
 * scanned from left to right, and each braced name goes to a helper for movement or for buttons,
 * which picks the words by device and bindings. The watcher hashes the same inputs into one number
 * and compares it with the last, so a caller can poll it and refill the text after a change.
 */
#include "game/tutorial/control_names.h"

#include <functional>

#include "engine/input/input_bindings.h"
#include "engine/input/touch_input_rig.h"

namespace {

using Device = engine::Input::Device;

std::string PadName(const std::string& name) {
    // Face buttons become capitals by their distance from 'a': "x" gives "X". Names not listed
    // below pass through unchanged.
    if (name == "a" || name == "b" || name == "x" || name == "y") return std::string(1, char(name[0] - 'a' + 'A'));
    if (name == "leftshoulder") return "LB";
    if (name == "rightshoulder") return "RB";
    if (name == "lefttrigger") return "LT";
    if (name == "righttrigger") return "RT";
    if (name == "back") return "Back";
    if (name == "start") return "Start";
    return name;
}

std::string Join(const std::vector<std::string>& names, bool pad) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : " or ") + (pad ? PadName(n) : n);
    return out;
}

const engine::AxisBinding* FindAxis(const engine::InputBindings& bindings, std::string_view name) {
    for (const auto& a : bindings.axes)
        if (a.name == name) return &a;
    return nullptr;
}

std::string MoveName(Device device, const engine::InputBindings& bindings) {
    if (device == Device::Gamepad) return "the left stick";
    if (device == Device::Pointer) return "the stick on the left";
    const engine::AxisBinding* h = FindAxis(bindings, "Horizontal");
    const engine::AxisBinding* v = FindAxis(bindings, "Vertical");
    if (!h || !v) return "{Move}";
    // up, left, down, right: one set per position in the key lists
    std::string out;
    // Position i of the four lists makes one set, and the shortest list ends the loop. Lists of W,
    // Up / A, Left / S, Down / D, Right give "W/A/S/D or Up/Left/Down/Right"; with D alone in the
    // last list it is just "W/A/S/D".
    for (std::size_t i = 0;; ++i) {
        if (i >= v->positiveKeys.size() || i >= h->negativeKeys.size() || i >= v->negativeKeys.size() ||
            i >= h->positiveKeys.size())
            break;
        out += (out.empty() ? "" : " or ") + v->positiveKeys[i] + "/" + h->negativeKeys[i] + "/" +
               v->negativeKeys[i] + "/" + h->positiveKeys[i];
    }
    return out.empty() ? "{Move}" : out;
}

// Empty when the bindings do not know `name`.
std::string ButtonName(std::string_view name, Device device, const engine::InputBindings& bindings,
                       const engine::TouchInputRig* rig) {
    const engine::ButtonBinding* binding = nullptr;
    for (const auto& b : bindings.buttons)
        if (b.name == name) binding = &b;
    if (!binding) return {};
    if (device == Device::Gamepad) return Join(binding->padButtons, true);
    if (device == Device::Pointer) {
        if (rig)
            for (const auto& spot : rig->Layout().buttons)
                if (spot.button == name) return "button " + (spot.label.empty() ? spot.button : spot.label);
        return "button " + std::string(name);
    }
    // Device::None ends up here too and reads as the keyboard. A button without keys gives an
    // empty string, which leaves its braces in the text.
    return Join(binding->keys, false);
}

}  // namespace

std::string FillControlNames(std::string_view text, Device device, const engine::InputBindings& bindings,
                             const engine::TouchInputRig* rig) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t open = text.find('{', i);
        // npos is passed on when there is no opening brace, so the one test below covers both a
        // missing "{" and a missing "}"; the rest of the text is then copied as it stands.
        const std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            out.append(text.substr(i));
            break;
        }
        out.append(text.substr(i, open - i));
        const std::string_view name = text.substr(open + 1, close - open - 1);
        std::string replaced = name == "Move" ? MoveName(device, bindings) : ButtonName(name, device, bindings, rig);
        if (replaced.empty()) replaced = std::string(text.substr(open, close - open + 1));
        out += replaced;
        i = close + 1;
    }
    return out;
}

std::string FillControlNames(std::string_view text) {
    const engine::Input* input = engine::Input::Current();
    if (!input) return std::string(text);
    return FillControlNames(text, input->LastDevice(), input->Bindings(), engine::TouchInputRig::Active());
}

namespace {

void Mix(std::size_t& stamp, std::string_view text) {
    stamp ^= std::hash<std::string_view>{}(text) + 0x9e3779b97f4a7c15ull + (stamp << 6) + (stamp >> 2);
}

void MixAll(std::size_t& stamp, const std::vector<std::string>& list) {
    for (const std::string& s : list) Mix(stamp, s);
    // Marks the end of the list: keys {A, B} then {C} would otherwise mix like {A} then {B, C},
    // and a key moved between lists would go unnoticed.
    Mix(stamp, "|");
}

// A fingerprint of everything FillControlNames reads.
std::size_t Stamp(const engine::InputBindings& bindings, const engine::TouchInputRig* rig) {
    std::size_t stamp = 0;
    for (const auto& a : bindings.axes) {
        Mix(stamp, a.name);
        MixAll(stamp, a.negativeKeys);
        MixAll(stamp, a.positiveKeys);
    }
    for (const auto& b : bindings.buttons) {
        Mix(stamp, b.name);
        MixAll(stamp, b.keys);
        MixAll(stamp, b.padButtons);
    }
    if (rig)
        for (const auto& spot : rig->Layout().buttons) {
            Mix(stamp, spot.button);
            Mix(stamp, spot.label);
        }
    return stamp;
}

}  // namespace

bool ControlNamesWatch::Changed() {
    const engine::Input* input = engine::Input::Current();
    // Leaves _seen alone, so the first call that finds an input still returns true.
    if (!input) return false;
    // None and Keyboard give the same names, so going from one to the other is not a change.
    const Device device = input->LastDevice() == Device::None ? Device::Keyboard : input->LastDevice();
    const std::size_t stamp = Stamp(input->Bindings(), engine::TouchInputRig::Active());
    const bool changed = !_seen || device != _device || stamp != _stamp;
    // Stored whether or not anything changed, so a change is reported once; two texts that share a
    // watch would miss each other's changes.
    _seen = true;
    _device = device;
    _stamp = stamp;
    return changed;
}

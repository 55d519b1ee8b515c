#pragma once
// How inputs are shown to the player: a key as "[J]", a pad button as "(A)", "LB", "D-pad up".
// Every screen that names a binding (the controls screen, the HUD's button labels, the pause
// menu's help) takes its text from here, so they all read the same and follow a rebinding.
//
//     InputGlyph("Keypad Enter", BindingDevice::Keyboard)     -> "[Kp Enter]"
//     ActionGlyphs(input.Bindings(), "Fire1", GlyphDevice(input.LastDevice()))  -> "[J] [Space]"
#include <cstddef>
#include <string>
#include <string_view>

#include "engine/input/input.h"
#include "engine/input/input_bindings.h"

namespace engine {

// One key (SDL scancode name) or pad button (game-controller name) as the player sees it.
std::string InputGlyph(const std::string& input, BindingDevice device);

// The glyphs of an action's first `max` inputs on a device, space-separated, with "+n" for the
// rest; empty when the action has none there (or is unknown).
std::string ActionGlyphs(const InputBindings& bindings, std::string_view action, BindingDevice device,
                         std::size_t max = 2);

// The bindings whose glyphs suit the device in use: the pad's for a gamepad, else the keyboard's.
inline BindingDevice GlyphDevice(Input::Device device) {
    return device == Input::Device::Gamepad ? BindingDevice::Gamepad : BindingDevice::Keyboard;
}

}  // namespace engine

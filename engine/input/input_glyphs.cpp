/*
 * Turns bound key and button names into short display text, with ActionGlyphs reading the action's
 * current list on each call and joining what InputGlyph returns for each entry.
 */
#include "engine/input/input_glyphs.h"

#include <utility>

namespace engine {

std::string InputGlyph(const std::string& input, BindingDevice device) {
    // The 7 is the length of "Keypad " with its space, so "Keypad 5" becomes "[Kp 5]".
    if (device == BindingDevice::Keyboard)
        return "[" + (input.starts_with("Keypad ") ? "Kp " + input.substr(7) : input) + "]";
    static const std::pair<const char*, const char*> kPad[] = {
        {"a", "(A)"},          {"b", "(B)"},           {"x", "(X)"},           {"y", "(Y)"},
        {"leftshoulder", "LB"}, {"rightshoulder", "RB"}, {"back", "Back"},       {"start", "Start"},
        {"guide", "Guide"},    {"leftstick", "L3"},    {"rightstick", "R3"},   {"dpup", "D-pad up"},
        {"dpdown", "D-pad down"}, {"dpleft", "D-pad left"}, {"dpright", "D-pad right"}};
    for (const auto& [name, glyph] : kPad)
        if (input == name) return glyph;
    // A button outside the table is shown by its raw name.
    return input;
}

std::string ActionGlyphs(const InputBindings& bindings, std::string_view action, BindingDevice device,
                         std::size_t max) {
    const std::vector<std::string>* inputs = bindings.Inputs(action, device);
    std::string out;
    if (!inputs) return out;
    for (std::size_t i = 0; i < inputs->size() && i < max; ++i)
        out += (out.empty() ? "" : " ") + InputGlyph((*inputs)[i], device);
    // Submit's three default keys with max 2 give "[Return] [Kp Enter] +1".
    if (inputs->size() > max) out += " +" + std::to_string(inputs->size() - max);
    return out;
}

}  // namespace engine

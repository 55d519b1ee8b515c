// Hint texts name the controls of the device in use, from the bindings of the moment.
#include <gtest/gtest.h>

#include "engine/input/input_bindings.h"
#include "game/tutorial/control_names.h"

namespace {

using Device = engine::Input::Device;

// Feeds hint texts with names in braces to FillControlNames and compares the results for each
// device, first with the default bindings and then with changed ones.
TEST(ControlNamesTest, EachDeviceNamesItsOwnControls) {
    const engine::InputBindings bindings;  // the shipped defaults
    struct Case {
        Device device;
        const char* text;
        const char* expected;
    };
    // Without a known device the keyboard names are used. Several keys for one action are joined
    // with "or", and {Move} is a name of its own beside the buttons. An unknown name or an
    // unclosed brace is left as written.
    const Case cases[] = {
        {Device::Keyboard, "Attack with {Fire1}.", "Attack with J or Space."},
        {Device::None, "Interact: {Fire6}", "Interact: O or E"},
        {Device::Gamepad, "Attack with {Fire1}, dash with {Fire3}.", "Attack with A, dash with Y."},
        {Device::Gamepad, "{Fire5} beams", "RB beams"},
        {Device::Pointer, "Tap {Fire1}", "Tap button Fire1"},  // no touch rig in use
        {Device::Keyboard, "Move with {Move}", "Move with W/A/S/D or Up/Left/Down/Right"},
        {Device::Gamepad, "Move with {Move}", "Move with the left stick"},
        {Device::Pointer, "Move with {Move}", "Move with the stick on the left"},
        {Device::Keyboard, "{Nope} and {Fire1", "{Nope} and {Fire1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FillControlNames(c.text, c.device, bindings, nullptr), c.expected);
    }
}

TEST(ControlNamesTest, ARebindingShowsAtOnce) {
    engine::InputBindings bindings;
    for (auto& button : bindings.buttons)
        if (button.name == "Fire1") {
            // Assigning replaces the default keys, so the hint reads "F" and not "J or Space or
            // F".
            button.keys = {"F"};
            button.padButtons = {"rightshoulder"};
        }
    EXPECT_EQ(FillControlNames("{Fire1}", Device::Keyboard, bindings, nullptr), "F");
    EXPECT_EQ(FillControlNames("{Fire1}", Device::Gamepad, bindings, nullptr), "RB");
}

}  // namespace

#pragma once
// Control names for hint texts: a text may name a virtual button or the move controls in braces,
// and FillControlNames writes in what the device in use has bound to them, from the current
// bindings (so a rebinding shows at once):
//     "{Move}"   keyboard "W/A/S/D or Up/Left/Down/Right", gamepad "the left stick",
//                touch "the stick on the left"
//     "{Fire1}"  keyboard "J or Space", gamepad "A", touch "button A" (the touch button's label)
// The device is the one used last (Input::LastDevice; none counts as the keyboard). A name the
// bindings do not know is left as it is, braces included.
#include <string>
#include <string_view>

#include "engine/input/input.h"

namespace engine {
struct InputBindings;
class TouchInputRig;
}  // namespace engine

// Watches what the names depend on: the device in use, the bindings and the touch buttons'
// labels. Changed() is true at the first call and after any of them changed since the last call;
// it allocates nothing.
class ControlNamesWatch {
public:
    bool Changed();

private:
    bool _seen = false;
    engine::Input::Device _device = engine::Input::Device::None;
    std::size_t _stamp = 0;
};

// `rig` may be null (touch buttons are then named by their virtual button).
std::string FillControlNames(std::string_view text, engine::Input::Device device, const engine::InputBindings& bindings,
                             const engine::TouchInputRig* rig);
// The same for the current input, its bindings and the touch rig in use; the text unchanged
// without an input.
std::string FillControlNames(std::string_view text);

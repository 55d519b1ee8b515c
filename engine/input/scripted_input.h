#pragma once
// ScriptedInput: an input source driven by code, for tests and bots. It feeds the same virtual
// axes and buttons as the keyboard, the gamepad and the touch rig (the strongest tilt of any source
// wins; a button is held when any source holds it).
//
// Changes take effect at the next frame's start, like device events:
//     auto& script = input.Script();
//     script.SetAxis("Horizontal", 0.5f);  // stays until changed
//     script.Press("Fire1");               // next frame: GetButtonDown and GetButton
//     engine.Frame(dt);
//     script.Release("Fire1");             // next frame: GetButtonUp
//     script.Tap("Fire2");                 // next frame: GetButtonDown and GetButtonUp, not held
// Unknown axis or button names are reported with an error line and ignored.
#include <cstddef>
#include <string_view>
#include <vector>

namespace engine {

class Input;

class ScriptedInput {
public:
    // [Limit: -1..1; clamped, NaN counts as 0]
    void SetAxis(std::string_view axis, float value);
    void Press(std::string_view button);
    void Release(std::string_view button);
    void Tap(std::string_view button);
    // Every axis to 0 and every button up.
    void Clear();

private:
    friend class Input;
    explicit ScriptedInput(Input& input) : _input(input) {}
    void Resize(std::size_t axes, std::size_t buttons);

    Input& _input;
    std::vector<float> _axes;
    std::vector<char> _held;
    std::vector<char> _pressedSince;
};

}  // namespace engine

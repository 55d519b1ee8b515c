#pragma once
// Input: the game's virtual axes and buttons, fed by the keyboard, gamepads, the on-screen touch
// rig and a scripted source, plus raw keys for debugging and the pointers for the interface.
//
//  - Axes ("Horizontal", "Vertical": -1..1). Each source gives a value (keys: -1, 0 or 1; a
//    gamepad: its stick after the radial dead zone, or its d-pad; the touch rig: its joystick; the
//    script: what it was set to); the value with the largest magnitude wins.
//  - Buttons ("Fire1".."Fire6", "Submit", "Back"). GetButton: held at the start of this frame by
//    any source. GetButtonDown: went down since the previous frame (a tap between two frames
//    counts). GetButtonUp: went up since the previous frame (for a tap, in the same frame as the
//    down edge).
//  - Navigation for menus: one step per push of an axis past the navigation threshold (arrows,
//    WASD, d-pad, stick; not the touch joystick), repeating while it is held.
//  - Pointers: the mouse and each touch, in interface space (pixels, bottom-left origin).
//    High-density screens: the mouse reports window coordinates (points), which are fewer than
//    the drawable's pixels when the pixel density is above 1 (a 1280 × 720 window of 2560 × 1440
//    pixels). Positions are scaled from the window's size to the screen's size (ScreenSize, the
//    pixels the renderer and the canvases use), so a pointer lands on the widget under it at any
//    window size and density. The window's size comes from the window's own events, from the
//    SDL window a mouse event names (when SDL video runs), or from SetWindowSize; until one is
//    known the density is 1. Touches report fractions of the window and need no scaling.
// Which keys and pad buttons drive what is data (InputBindings).
//
// Frames: device events arrive through HandleEvent (the window forwards each SDL event; tests can
// push synthetic ones without any window or SDL initialisation). Attached to an Engine, BeginFrame
// runs in the FrameStart hook, so the whole frame sees one consistent state. The newest live Input
// is Current().
//
//     engine::Input input;                  // default bindings (or SetBindings from the file)
//     input.AttachTo(engine);
//     input.OpenGamepads();                 // with a window
//     window.OnSdlEvent().Subscribe([&](const SDL_Event& e) { input.HandleEvent(e); });
//     if (engine::Input::Current()->GetButtonDown("Fire1")) ...
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/input/input_bindings.h"
#include "engine/input/pointer_state.h"
#include "engine/input/scripted_input.h"
#include "engine/input/touch_rig.h"

union SDL_Event;

namespace engine {

class Input {
public:
    enum class Device { None, Keyboard, Gamepad, Pointer };

    static constexpr int kMaxPads = 4;
    static constexpr int kMaxTouches = 10;

    explicit Input(InputBindings bindings = {});
    ~Input();
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // The newest live Input, or null.
    static Input* Current();

    // Replaces the bindings (every button is released).
    void SetBindings(const InputBindings& bindings);
    const InputBindings& Bindings() const { return _bindings; }

    // ---- devices ----
    // Starts SDL's game-controller subsystem so that pads are opened as they connect (the window
    // then delivers their events). Without it, gamepad events pushed by hand still work.
    void OpenGamepads();
    void HandleEvent(const SDL_Event& event);
    // Size of the screen the pointers live on: the drawable's pixels. Until it is set, window size
    // events set it too (at density 1). [Units: px]
    void SetScreenSize(glm::vec2 size);
    glm::vec2 ScreenSize() const { return _screen; }
    // Size of the window in the units of its mouse events (points); window size events set it.
    // (0, 0): unknown, taken as the screen size. [Units: points]
    void SetWindowSize(glm::vec2 size);
    glm::vec2 WindowSize() const { return _window.x > 0.0f && _window.y > 0.0f ? _window : _screen; }
    // Screen pixels per window point on each axis (2 on a typical high-density display).
    glm::vec2 PixelDensity() const { return _screen / WindowSize(); }

    // ---- frames ----
    // Runs BeginFrame in the engine's FrameStart hook. Attaching again moves the hook.
    void AttachTo(Engine& engine);
    void Detach();
    // Takes this frame's state from the events received since the previous call.
    // [Units: s] real time since the previous frame (for navigation repeat)
    void BeginFrame(float unscaledDelta);

    // ---- virtual axes and buttons (unknown names: 0 / false, with one error line per name) ----
    float GetAxis(std::string_view axis) const;
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;
    // "Back" and "Submit" went down this frame.
    bool GetBackDown() const { return _backIndex >= 0 && _buttons.down[_backIndex]; }
    bool GetSubmitDown() const { return _submitIndex >= 0 && _buttons.down[_submitIndex]; }
    // A menu navigation step this frame: (-1, 0) left, (1, 0) right, (0, 1) up, (0, -1) down, or
    // (0, 0).
    glm::ivec2 NavigationDown() const { return _navigation; }

    // ---- raw keys, by SDL scancode name ("P", "F1", "Escape"); unknown names are never held ----
    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;
    bool GetKeyUp(std::string_view key) const;
    // The SDL name of a key / gamepad button that went down this frame (the lowest code when
    // several did), or empty: what a rebinding screen waits for.
    std::string KeyDownName() const;
    std::string PadButtonDownName() const;

    // ---- pointers ----
    // The mouse first, then one entry per touch slot (check `present`).
    std::span<const PointerState> Pointers() const { return _pointerFrame; }
    const PointerState& Mouse() const { return _pointerFrame[0]; }
    // Called at each press with its position: true keeps the touch rig from taking the press
    // (the interface installs a test for "a widget is under this point").
    void SetPointerBlocker(std::function<bool(glm::vec2)> blocker) { _blocker = std::move(blocker); }
    bool HasPointerBlocker() const { return static_cast<bool>(_blocker); }

    // ---- devices in use ----
    // The device that gave the latest input: a key press (Keyboard), a pad button or a stick or
    // trigger pushed past its dead zone (Gamepad), a touch or mouse press (Pointer); None until
    // the first. OnDeviceChanged is raised (with the new device) each time it changes.
    Device LastDevice() const { return _lastDevice; }
    Event<Device>& OnDeviceChanged() { return _deviceChanged; }
    bool GamepadInUse() const { return _lastDevice == Device::Gamepad; }
    int GamepadCount() const;

    // ---- touch rig ----
    // The rig's state (for drawing). It takes presses only while RigVisible().
    const TouchRig& Rig() const { return _rig; }
    // An active TouchInputRig exists and touch is in use: shown from the start (a phone may have
    // no other device) and after a touch or mouse press, hidden from the first key or pad input.
    bool RigVisible() const;

    // Tells Input whether a menu has the focus (a widget is selected): the bindings' menu-only pad
    // buttons count only then (gamepad b is "Back" in menus and an attack in play).
    void SetMenuFocus(bool focused) { _menuFocus = focused; }
    bool MenuFocus() const { return _menuFocus; }

    ScriptedInput& Script() { return _script; }

    // Index of a virtual button or axis, or -1 (no error line).
    int ButtonIndex(std::string_view button) const;
    int AxisIndex(std::string_view axis) const;

private:
    friend class ScriptedInput;

    static constexpr int kPadButtons = 32;
    static constexpr int kPadAxes = 6;
    static constexpr int kScancodes = 512;

    struct ResolvedAxis {
        std::vector<int> negativeKeys, positiveKeys;
        int padAxis = -1;
        bool invert = false;
        std::vector<int> negativePad, positivePad;
    };
    struct ResolvedButton {
        std::vector<int> keys, pad, menuPad;
    };
    struct Pad {
        int id = -1;  // SDL joystick instance id; -1: free slot
        void* controller = nullptr;
        std::bitset<kPadButtons> held, pressedSince;
        std::array<float, kPadAxes> axes{};  // raw, -1..1 (triggers 0..1)
        glm::vec2 left{0.0f}, right{0.0f};   // sticks after the dead zone
    };
    struct PointerLive {
        bool inUse = false;  // touches: slot taken
        std::int64_t finger = 0;
        bool present = false, held = false, pressedSince = false, releasedSince = false, claimed = false;
        glm::vec2 position{0.0f}, lastFramePosition{0.0f}, scroll{0.0f};
    };
    struct ButtonFrames {
        std::vector<char> held, down, up;
    };

    void Resolve();
    Pad* FindPad(int id, bool create);
    void ClosePad(Pad& pad);
    float PadAxisValue(const Pad& pad, int axis) const;
    void UpdatePadSticks(Pad& pad) const;
    void HandlePointerDown(int slot, glm::vec2 position);
    void HandlePointerMove(int slot, glm::vec2 position);
    void HandlePointerUp(int slot, glm::vec2 position);
    int TouchSlot(std::int64_t finger, bool create);
    glm::vec2 FromWindow(int x, int y) const;
    void RefreshWindowSize(unsigned windowId);
    void SyncRig();
    void ReleaseAll();
    void UpdateNavigation(float navX, float navY, float unscaledDelta);
    void SetDevice(Device device);
    void ReportUnknown(std::string_view kind, std::string_view name) const;
    static int Scancode(std::string_view name);

    InputBindings _bindings;
    std::vector<std::string> _axisNames, _buttonNames;
    std::vector<ResolvedAxis> _axes;
    std::vector<ResolvedButton> _buttonBindings;
    int _backIndex = -1, _submitIndex = -1, _horizontalIndex = -1, _verticalIndex = -1;

    std::bitset<kScancodes> _keysHeld, _keysPressedSince, _keysReleasedSince;
    std::bitset<kScancodes> _keysHeldFrame, _keysDownFrame, _keysUpFrame;
    std::array<Pad, kMaxPads> _pads{};
    std::bitset<kPadButtons> _padDownFrame;  // any pad, this frame
    bool _gamepadSubsystem = false;

    std::array<PointerLive, 1 + kMaxTouches> _pointers{};
    std::array<PointerState, 1 + kMaxTouches> _pointerFrame{};
    glm::vec2 _screen{1280.0f, 720.0f};
    glm::vec2 _window{0.0f};  // points; 0: unknown
    bool _screenSet = false;  // SetScreenSize was called
    std::function<bool(glm::vec2)> _blocker;

    TouchRig _rig;
    bool _rigActive = false;

    std::vector<float> _axisValues;
    ButtonFrames _buttons;
    glm::ivec2 _navigation{0};
    glm::ivec2 _navigationHeld{0};
    float _navigationTimer = 0.0f;

    Device _lastDevice = Device::None;
    Event<Device> _deviceChanged;
    bool _menuFocus = false;
    ScriptedInput _script{*this};

    Engine* _engine = nullptr;
    HookId _hook = 0;
    std::shared_ptr<Input*> _self;
    Input* _previous = nullptr;
    mutable std::vector<std::string> _reported;  // unknown names already reported
};

}  // namespace engine

/*
 * Turns SDL events and scripted input into a per-frame snapshot of named axes, buttons, pointers
 * and menu steps. HandleEvent updates live state and latches presses and releases; BeginFrame
 * copies that state, merges keys, pads, script and on-screen rig, then clears the latches, so a
 * tap shorter than a frame is still seen. The getters read only the snapshot, so an event must
 * arrive before BeginFrame to count in that frame. Binding names are resolved to codes and indices
 * up front, and the script's arrays are sized to match. The last device used decides whether the
 * rig is visible.
 */
#include "engine/input/input.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <SDL.h>
#include <glm/geometric.hpp>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/touch_input_rig.h"

namespace engine {

namespace {

// A stack linked through _previous: the constructor puts the new Input on top and the destructor
// restores the one before, so nested Inputs must go in reverse order of creation.
Input* g_current = nullptr;

// These two axes are special: the rig's stick feeds them, and they drive menu navigation.
constexpr const char* kHorizontal = "Horizontal";
constexpr const char* kVertical = "Vertical";

// The value of larger magnitude (ties keep `a`).
float Stronger(float a, float b) { return std::fabs(b) > std::fabs(a) ? b : a; }

// The clamp is needed at one end: -32768 / 32767 lies just below -1.
float FromRaw(Sint16 value) { return std::clamp(static_cast<float>(value) / 32767.0f, -1.0f, 1.0f); }

// Radial dead zone: inside it 0, outside the rest of the range rescaled to 0..1, direction kept.
glm::vec2 DeadZoned(glm::vec2 v, float deadZone) {
    const float m = glm::length(v);
    if (m <= deadZone || m <= 0.0f) return glm::vec2(0.0f);
    // With a dead zone of 0.2, a length of 0.6 becomes 0.4 / 0.8 = 0.5, so output grows from 0 at
    // the edge without a jump. The cap handles corners, where two full axes have a length of about
    // 1.41.
    const float scaled = std::min(1.0f, (m - deadZone) / (1.0f - deadZone));
    return v * (scaled / m);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ScriptedInput

void ScriptedInput::Resize(std::size_t axes, std::size_t buttons) {
    // Old values are dropped, because after a change of bindings the same index may stand for
    // another name.
    _axes.assign(axes, 0.0f);
    _held.assign(buttons, 0);
    _pressedSince.assign(buttons, 0);
}

void ScriptedInput::SetAxis(std::string_view axis, float value) {
    const int i = _input.AxisIndex(axis);
    if (i < 0) return _input.ReportUnknown("axis", axis);
    // NaN has to be caught first, since std::clamp would pass it through. The value then holds
    // until it is set again or cleared.
    _axes[i] = std::isnan(value) ? 0.0f : std::clamp(value, -1.0f, 1.0f);
}

void ScriptedInput::Press(std::string_view button) {
    const int i = _input.ButtonIndex(button);
    if (i < 0) return _input.ReportUnknown("button", button);
    // Only a press from the released state latches. The latch outlives a Release and is cleared by
    // BeginFrame, so a Press and Release between two frames still give a down.
    if (!_held[i]) _pressedSince[i] = 1;
    _held[i] = 1;
}

void ScriptedInput::Release(std::string_view button) {
    const int i = _input.ButtonIndex(button);
    if (i < 0) return _input.ReportUnknown("button", button);
    _held[i] = 0;
}

void ScriptedInput::Tap(std::string_view button) {
    const int i = _input.ButtonIndex(button);
    if (i < 0) return _input.ReportUnknown("button", button);
    // The latch without a hold makes the next BeginFrame report down and up together. If the
    // button was already held in the last frame, only the up is reported.
    _pressedSince[i] = 1;
    _held[i] = 0;
}

void ScriptedInput::Clear() {
    std::fill(_axes.begin(), _axes.end(), 0.0f);
    std::fill(_held.begin(), _held.end(), 0);
    std::fill(_pressedSince.begin(), _pressedSince.end(), 0);
}

// ---------------------------------------------------------------------------------------------
// Input: set-up

Input::Input(InputBindings bindings) : _bindings(std::move(bindings)) {
    // Slot 0 is the mouse, with id -1; slot 1 + i is a touch with id i. BeginFrame fills the other
    // fields and leaves these as set here.
    _pointerFrame[0].id = -1;
    for (int i = 0; i < kMaxTouches; ++i) {
        _pointerFrame[1 + i].id = i;
        _pointerFrame[1 + i].isTouch = true;
    }
    Resolve();
    _self = std::make_shared<Input*>(this);
    _previous = g_current;
    g_current = this;
}

Input::~Input() {
    Detach();
    // The frame hook holds only a weak pointer to this, so a hook that Detach could not remove
    // finds it expired and does nothing.
    _self.reset();
    // Controllers are closed before the subsystem they belong to is shut down.
    for (auto& pad : _pads) ClosePad(pad);
    if (_gamepadSubsystem) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    if (g_current == this) g_current = _previous;
}

Input* Input::Current() { return g_current; }

int Input::Scancode(std::string_view name) {
    if (name.empty()) return SDL_SCANCODE_UNKNOWN;
    // A string_view need not end in a null character, which SDL expects.
    const std::string text(name);
    return SDL_GetScancodeFromName(text.c_str());
}

void Input::SetBindings(const InputBindings& bindings) {
    _bindings = bindings;
    // Clears the button states but not the physical keys, so a button whose key is down during the
    // change reports a fresh down in the next frame.
    Resolve();
}

void Input::Resolve() {
    // Names that SDL does not know are left out, so the binding keeps working with its remaining
    // keys.
    auto keys = [](const std::vector<std::string>& names) {
        std::vector<int> out;
        for (const auto& n : names)
            if (int code = Scancode(n); code != SDL_SCANCODE_UNKNOWN && code < kScancodes) out.push_back(code);
        return out;
    };
    auto padButtons = [](const std::vector<std::string>& names) {
        std::vector<int> out;
        for (const auto& n : names) {
            const int b = SDL_GameControllerGetButtonFromString(n.c_str());
            if (b >= 0 && b < kPadButtons) out.push_back(b);
        }
        return out;
    };

    _axisNames.clear();
    _axes.clear();
    for (const auto& a : _bindings.axes) {
        _axisNames.push_back(a.name);
        ResolvedAxis r;
        r.negativeKeys = keys(a.negativeKeys);
        r.positiveKeys = keys(a.positiveKeys);
        // -1 stands for no pad axis; SDL gives the same value for a name it does not know.
        r.padAxis = a.padAxis.empty() ? -1 : SDL_GameControllerGetAxisFromString(a.padAxis.c_str());
        if (r.padAxis >= kPadAxes) r.padAxis = -1;
        r.invert = a.invertPadAxis;
        r.negativePad = padButtons(a.negativePadButtons);
        r.positivePad = padButtons(a.positivePadButtons);
        _axes.push_back(std::move(r));
    }
    _buttonNames.clear();
    _buttonBindings.clear();
    for (const auto& b : _bindings.buttons) {
        _buttonNames.push_back(b.name);
        _buttonBindings.push_back(ResolvedButton{keys(b.keys), padButtons(b.padButtons), padButtons(b.menuPadButtons)});
    }
    _backIndex = ButtonIndex("Back");
    _submitIndex = ButtonIndex("Submit");
    // An index stays -1 when no axis has that name. It then matches no loop index in BeginFrame,
    // and the axis gets no rig input and drives no navigation.
    _horizontalIndex = AxisIndex(kHorizontal);
    _verticalIndex = AxisIndex(kVertical);

    _axisValues.assign(_axes.size(), 0.0f);
    _buttons.held.assign(_buttonBindings.size(), 0);
    _buttons.down.assign(_buttonBindings.size(), 0);
    _buttons.up.assign(_buttonBindings.size(), 0);
    _script.Resize(_axes.size(), _buttonBindings.size());
}

// Returns -1 for an unknown name; if two buttons share a name, the first one bound wins.
int Input::ButtonIndex(std::string_view button) const {
    for (std::size_t i = 0; i < _buttonNames.size(); ++i)
        if (_buttonNames[i] == button) return static_cast<int>(i);
    return -1;
}

int Input::AxisIndex(std::string_view axis) const {
    for (std::size_t i = 0; i < _axisNames.size(); ++i)
        if (_axisNames[i] == axis) return static_cast<int>(i);
    return -1;
}

void Input::ReportUnknown(std::string_view kind, std::string_view name) const {
    std::string key = std::string(kind) + ":" + std::string(name);
    // Each unknown name is logged once, so a query repeated every frame does not flood the log.
    if (std::find(_reported.begin(), _reported.end(), key) != _reported.end()) return;
    _reported.push_back(key);
    Log::Error("Input: unknown " + std::string(kind) + " '" + std::string(name) + "'");
}

void Input::OpenGamepads() {
    // Repeated calls do nothing once the subsystem is up; after a failure, a later call tries
    // again.
    if (_gamepadSubsystem) return;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        Log::Warning(std::string("Input: gamepads are unavailable (") + SDL_GetError() + ")");
        return;
    }
    _gamepadSubsystem = true;
    // Pads already connected arrive as SDL_CONTROLLERDEVICEADDED events.
}

void Input::AttachTo(Engine& engine) {
    Detach();
    _engine = &engine;
    std::weak_ptr<Input*> self = _self;
    // Early, so that everything else in the frame start already sees this frame's input.
    _hook = engine.AddHook(
        LoopPhase::FrameStart,
        [self] {
            if (auto input = self.lock()) (*input)->BeginFrame(Time::UnscaledDelta());
        },
        -1000);
}

void Input::Detach() {
    // The engine is compared before it is used: one that is no longer current may be gone.
    if (_engine && Engine::Current() == _engine) _engine->RemoveHook(_hook);
    _engine = nullptr;
    _hook = 0;
}

void Input::SetScreenSize(glm::vec2 size) {
    if (!(size.x > 0.0f && size.y > 0.0f)) return;
    // From now on window resizes no longer change the screen size; see SDL_WINDOWEVENT in
    // HandleEvent.
    _screenSet = true;
    _screen = size;
    _rig.SetScreenSize(size);
}

void Input::SetWindowSize(glm::vec2 size) {
    if (!(size.x > 0.0f && size.y > 0.0f)) return;
    _window = size;
}

void Input::RefreshWindowSize(unsigned windowId) {
    // Events without a window (id 0) keep the last known size. Otherwise the size is refreshed
    // before each mouse position is converted by FromWindow.
    if (windowId == 0 || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return;
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    SetWindowSize({static_cast<float>(w), static_cast<float>(h)});
}

int Input::GamepadCount() const {
    int n = 0;
    for (const auto& pad : _pads) n += pad.id >= 0 ? 1 : 0;
    return n;
}

// ---------------------------------------------------------------------------------------------
// Events

Input::Pad* Input::FindPad(int id, bool create) {
    for (auto& pad : _pads)
        if (pad.id == id) return &pad;
    if (!create) return nullptr;
    // A negative id marks a free slot. With all slots taken the result is null, so callers must
    // check it even when creating.
    for (auto& pad : _pads)
        if (pad.id < 0) {
            pad = Pad{};
            pad.id = id;
            return &pad;
        }
    return nullptr;
}

void Input::ClosePad(Pad& pad) {
    if (pad.controller) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad.controller));
    // The reset also drops held buttons and axes, so whatever this pad alone was holding goes up
    // in the next frame.
    pad = Pad{};
}

glm::vec2 Input::FromWindow(int x, int y) const {
    const glm::vec2 density = PixelDensity();
    // Window y runs down and screen y runs up: with a density of 2 and a screen 1080 high, y 100
    // becomes 1080 - 200 = 880.
    return glm::vec2(static_cast<float>(x) * density.x, _screen.y - static_cast<float>(y) * density.y);
}

void Input::SyncRig() {
    // The active rig can change between events, so it is looked up again before pointer input is
    // passed on and at each frame start.
    TouchInputRig* rig = TouchInputRig::Active();
    _rigActive = rig != nullptr;
    _rig.SetLayout(rig ? &rig->Layout() : nullptr);
    if (!RigVisible()) _rig.ReleaseAll();
}

bool Input::RigVisible() const {
    // None counts as a pointer, so the rig shows before any device has been used.
    return _rigActive && (_lastDevice == Device::Pointer || _lastDevice == Device::None);
}

void Input::SetDevice(Device device) {
    if (device == _lastDevice) return;
    // Stored before SyncRig, because RigVisible reads it.
    _lastDevice = device;
    SyncRig();  // a hidden rig lets go of what it held
    _deviceChanged.Raise(device);
}

int Input::TouchSlot(std::int64_t finger, bool create) {
    for (int i = 0; i < kMaxTouches; ++i)
        if (_pointers[1 + i].inUse && _pointers[1 + i].finger == finger) return 1 + i;
    if (!create) return -1;
    // A lifted finger keeps its slot until BeginFrame has reported the release, so a new finger
    // cannot overwrite it. When every slot is taken the new touch is ignored.
    for (int i = 0; i < kMaxTouches; ++i)
        if (!_pointers[1 + i].inUse) {
            PointerLive& p = _pointers[1 + i];
            p = PointerLive{};
            p.inUse = true;
            p.finger = finger;
            return 1 + i;
        }
    return -1;
}

void Input::HandlePointerDown(int slot, glm::vec2 position) {
    PointerLive& p = _pointers[slot];
    const bool touch = slot > 0;
    p.present = true;
    // A touch has no earlier position, so it starts with a delta of 0 where it lands; the mouse
    // keeps its history.
    if (touch) p.lastFramePosition = position;
    p.position = position;
    p.held = true;
    p.pressedSince = true;
    // Comes before the rig test: after gamepad use the rig is hidden, and this press both shows it
    // and may land on it.
    SetDevice(Device::Pointer);
    // SetDevice skips its own sync when the device has not changed.
    SyncRig();
    const int id = _pointerFrame[slot].id;
    // The blocker is asked first, so a press it covers never reaches the rig.
    p.claimed = RigVisible() && !(_blocker && _blocker(position)) && _rig.PointerDown(id, position);
}

void Input::HandlePointerMove(int slot, glm::vec2 position) {
    PointerLive& p = _pointers[slot];
    // Moving a pointer does not change the current device; only a press does.
    p.present = true;
    p.position = position;
    if (p.held && p.claimed) {
        SyncRig();
        _rig.PointerMove(_pointerFrame[slot].id, position);
    }
}

void Input::HandlePointerUp(int slot, glm::vec2 position) {
    PointerLive& p = _pointers[slot];
    // Ignores an up without a down, which lets ReleaseAll call this for every slot. `claimed`
    // stays set until BeginFrame, so the release frame still carries it.
    if (!p.held) return;
    p.position = position;
    p.held = false;
    p.releasedSince = true;
    SyncRig();
    _rig.PointerUp(_pointerFrame[slot].id);
}

void Input::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const int code = e.key.keysym.scancode;
            // Auto-repeat is dropped here, so a held key gives one press.
            if (code <= 0 || code >= kScancodes || e.key.repeat) return;
            if (e.type == SDL_KEYDOWN) {
                if (!_keysHeld[code]) _keysPressedSince[code] = true;
                _keysHeld[code] = true;
                SetDevice(Device::Keyboard);
            } else if (_keysHeld[code]) {
                _keysHeld[code] = false;
                _keysReleasedSince[code] = true;
            }
            return;
        }
        case SDL_CONTROLLERDEVICEADDED: {
            if (!_gamepadSubsystem) return;
            SDL_GameController* controller = SDL_GameControllerOpen(e.cdevice.which);
            if (!controller) return;
            // The added event carries a device index, while later events carry the instance id, so
            // pads are stored by the latter.
            const int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
            Pad* pad = FindPad(id, true);
            if (!pad || pad->controller) {
                if (!pad) Log::Warning("Input: more than 4 gamepads; ignoring the new one");
                // Also balances the extra open when this pad already has a controller.
                SDL_GameControllerClose(controller);
                return;
            }
            pad->controller = controller;
            return;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            if (Pad* pad = FindPad(e.cdevice.which, false)) ClosePad(*pad);
            return;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const int button = e.cbutton.button;
            if (button < 0 || button >= kPadButtons) return;
            // Only a press may claim a slot; a release from an unknown pad has nothing to end.
            Pad* pad = FindPad(e.cbutton.which, e.type == SDL_CONTROLLERBUTTONDOWN);
            if (!pad) return;
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                if (!pad->held[button]) pad->pressedSince[button] = true;
                pad->held[button] = true;
                SetDevice(Device::Gamepad);
            } else {
                pad->held[button] = false;
            }
            return;
        }
        case SDL_CONTROLLERAXISMOTION: {
            const int axis = e.caxis.axis;
            if (axis < 0 || axis >= kPadAxes) return;
            Pad* pad = FindPad(e.caxis.which, true);
            if (!pad) return;
            pad->axes[axis] = FromRaw(e.caxis.value);
            UpdatePadSticks(*pad);
            // The axes up to RIGHTY are the sticks and the rest are triggers. A stick inside its
            // dead zone or a trigger up to half way does not switch the device, so drift cannot
            // take over from keyboard or pointer.
            const bool stick = axis <= SDL_CONTROLLER_AXIS_RIGHTY;
            const glm::vec2 moved = axis <= SDL_CONTROLLER_AXIS_LEFTY ? pad->left : pad->right;
            if ((stick && glm::length(moved) > 0.0f) || (!stick && pad->axes[axis] > 0.5f))
                SetDevice(Device::Gamepad);
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL can also send touches as mouse events; the finger events cover those, and
            // counting both would press twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            RefreshWindowSize(e.button.windowID);
            const glm::vec2 at = FromWindow(e.button.x, e.button.y);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                if (!_pointers[0].held) HandlePointerDown(0, at);
            } else {
                HandlePointerUp(0, at);
            }
            return;
        }
        case SDL_MOUSEMOTION: {
            if (e.motion.which == SDL_TOUCH_MOUSEID) return;
            RefreshWindowSize(e.motion.windowID);
            HandlePointerMove(0, FromWindow(e.motion.x, e.motion.y));
            return;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
            const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // Adds up until BeginFrame takes it, so several wheel events in a frame are summed.
            _pointers[0].scroll += glm::vec2(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)) * flip;
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return;
            // Finger positions are fractions of the window with y down: 0.25 on a screen 800 high
            // becomes 600.
            const glm::vec2 at(e.tfinger.x * _screen.x, (1.0f - e.tfinger.y) * _screen.y);
            const int slot = TouchSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) return;
            if (e.type == SDL_FINGERDOWN) {
                if (!_pointers[slot].held) HandlePointerDown(slot, at);
            } else if (e.type == SDL_FINGERMOTION) {
                HandlePointerMove(slot, at);
            } else {
                HandlePointerUp(slot, at);
            }
            return;
        }
        case SDL_WINDOWEVENT: {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_RESIZED: {
                    // The event's size is the window's, in points; the pixels are the drawable's.
                    const glm::vec2 size(static_cast<float>(e.window.data1), static_cast<float>(e.window.data2));
                    SetWindowSize(size);
                    // Until SetScreenSize is called, the window size also serves as the screen
                    // size.
                    if (!_screenSet && size.x > 0.0f && size.y > 0.0f) {
                        _screen = size;
                        _rig.SetScreenSize(size);
                    }
                    break;
                }
                case SDL_WINDOWEVENT_LEAVE:
                    // A held mouse stays present outside the window so that a drag can go on.
                    if (!_pointers[0].held) _pointers[0].present = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Keys released while the window is away never reach us: let go of everything.
                    ReleaseAll();
                    break;
                default:
                    break;
            }
            return;
        }
        default:
            return;
    }
}

void Input::ReleaseAll() {
    // Added to the latch, not assigned, so releases already waiting for this frame are kept.
    _keysReleasedSince |= _keysHeld;
    _keysHeld.reset();
    for (auto& pad : _pads) {
        pad.held.reset();
        pad.axes.fill(0.0f);
        pad.left = pad.right = glm::vec2(0.0f);
    }
    for (int slot = 0; slot <= kMaxTouches; ++slot) HandlePointerUp(slot, _pointers[slot].position);
    _rig.ReleaseAll();
}

// ---------------------------------------------------------------------------------------------
// Frames

void Input::UpdatePadSticks(Pad& pad) const {
    const float dz = _bindings.stickDeadZone;
    // Both axes of a stick are zoned together, since the dead zone depends on their joint length.
    pad.left = DeadZoned({pad.axes[SDL_CONTROLLER_AXIS_LEFTX], pad.axes[SDL_CONTROLLER_AXIS_LEFTY]}, dz);
    pad.right = DeadZoned({pad.axes[SDL_CONTROLLER_AXIS_RIGHTX], pad.axes[SDL_CONTROLLER_AXIS_RIGHTY]}, dz);
}

float Input::PadAxisValue(const Pad& pad, int axis) const {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: return pad.left.x;
        case SDL_CONTROLLER_AXIS_LEFTY: return pad.left.y;
        case SDL_CONTROLLER_AXIS_RIGHTX: return pad.right.x;
        case SDL_CONTROLLER_AXIS_RIGHTY: return pad.right.y;
        default: return axis >= 0 && axis < kPadAxes ? pad.axes[axis] : 0.0f;
    }
}

void Input::BeginFrame(float unscaledDelta) {
    SyncRig();

    // Pointers.
    for (int slot = 0; slot <= kMaxTouches; ++slot) {
        PointerLive& live = _pointers[slot];
        PointerState& frame = _pointerFrame[slot];
        // A mouse released and then moved out of the window before this frame still has to report
        // its release.
        frame.present = live.present || live.releasedSince;
        frame.pressed = live.pressedSince;
        frame.released = live.releasedSince;
        frame.held = live.held;
        frame.claimed = live.claimed;
        frame.position = live.position;
        frame.delta = live.position - live.lastFramePosition;
        frame.scroll = live.scroll;
        live.lastFramePosition = live.position;
        live.scroll = glm::vec2(0.0f);
        live.pressedSince = live.releasedSince = false;
        // Cleared only after the copy above, so the frame of the release still shows the claim.
        if (!live.held) live.claimed = false;
        if (slot > 0 && !live.held) {  // the lift has been reported: free the touch slot
            live.inUse = false;
            live.present = false;
        }
    }

    // Keys.
    _keysDownFrame = _keysPressedSince;
    _keysUpFrame = _keysReleasedSince;
    _keysHeldFrame = _keysHeld;
    _keysPressedSince.reset();
    _keysReleasedSince.reset();

    // Axes.
    float navX = 0.0f, navY = 0.0f;
    for (std::size_t i = 0; i < _axes.size(); ++i) {
        const ResolvedAxis& a = _axes[i];
        // Several positive keys count as one, and opposite keys cancel to 0.
        float keys = 0.0f;
        for (int k : a.positiveKeys)
            if (_keysHeldFrame[k]) { keys += 1.0f; break; }
        for (int k : a.negativeKeys)
            if (_keysHeldFrame[k]) { keys -= 1.0f; break; }
        float pad = 0.0f;
        for (const Pad& p : _pads) {
            if (p.id < 0) continue;
            float v = a.padAxis >= 0 ? PadAxisValue(p, a.padAxis) : 0.0f;
            if (a.invert) v = -v;
            float dpad = 0.0f;
            for (int b : a.positivePad)
                if (p.held[b]) { dpad += 1.0f; break; }
            for (int b : a.negativePad)
                if (p.held[b]) { dpad -= 1.0f; break; }
            // Sources compete and are not summed: 1 from a key and -0.3 from a stick give 1.
            pad = Stronger(pad, Stronger(v, dpad));
        }
        float rig = 0.0f;
        if (RigVisible()) {
            if (static_cast<int>(i) == _horizontalIndex) rig = _rig.Stick().x;
            if (static_cast<int>(i) == _verticalIndex) rig = _rig.Stick().y;
        }
        const float script = _script._axes[i];
        // Taken before the rig is mixed in, so the on-screen stick moves the axis but not the menu
        // selection.
        const float nav = Stronger(Stronger(keys, pad), script);
        _axisValues[i] = std::clamp(Stronger(nav, rig), -1.0f, 1.0f);
        if (static_cast<int>(i) == _horizontalIndex) navX = nav;
        if (static_cast<int>(i) == _verticalIndex) navY = nav;
    }

    // Buttons.
    for (std::size_t i = 0; i < _buttonBindings.size(); ++i) {
        const ResolvedButton& b = _buttonBindings[i];
        bool held = _script._held[i] != 0;
        bool pressed = _script._pressedSince[i] != 0;
        for (int k : b.keys) {
            held |= _keysHeldFrame[k];
            pressed |= _keysDownFrame[k];
        }
        for (const Pad& p : _pads) {
            if (p.id < 0) continue;
            for (int pb : b.pad) {
                held |= p.held[pb];
                pressed |= p.pressedSince[pb];
            }
            // The menu bindings count only while a menu has focus, so one pad button can serve
            // differently in play and in menus.
            if (!_menuFocus) continue;
            for (int pb : b.menuPad) {
                held |= p.held[pb];
                pressed |= p.pressedSince[pb];
            }
        }
        if (RigVisible()) {
            const auto* layout = _rig.Layout();
            for (std::size_t s = 0, n = _rig.ButtonCount(); s < n; ++s) {
                if (layout->buttons[s].button != _buttonNames[i]) continue;
                held |= _rig.ButtonHeld(s);
                pressed |= _rig.ButtonPressedSince(s);
            }
        }
        const bool wasHeld = _buttons.held[i] != 0;
        // Edges come from comparing with the last frame. A tap between frames (wasHeld 0, held 0,
        // pressed 1) gives down and up at once; a second source pressed while the button is held
        // gives no new down.
        const bool down = !wasHeld && (held || pressed);
        _buttons.down[i] = down;
        _buttons.up[i] = (wasHeld && !held) || (down && !held);
        _buttons.held[i] = held;
    }
    _padDownFrame.reset();
    for (auto& pad : _pads) {
        if (pad.id >= 0) _padDownFrame |= pad.pressedSince;
        // Cleared only after all buttons are done, because one pad button may feed several of
        // them.
        pad.pressedSince.reset();
    }
    _rig.ClearEdges();
    std::fill(_script._pressedSince.begin(), _script._pressedSince.end(), 0);

    UpdateNavigation(navX, navY, unscaledDelta);
}

void Input::UpdateNavigation(float navX, float navY, float unscaledDelta) {
    const float threshold = _bindings.navigationThreshold;
    glm::ivec2 dir{0};
    if (std::fabs(navX) >= threshold || std::fabs(navY) >= threshold) {
        // Steps are never diagonal: the larger axis wins, and a tie such as 0.7 and 0.7 goes to
        // horizontal.
        if (std::fabs(navX) >= std::fabs(navY)) dir.x = navX > 0.0f ? 1 : -1;
        else dir.y = navY > 0.0f ? 1 : -1;
    }
    // A step lasts one frame; it is set again below only for a new direction or a repeat.
    _navigation = glm::ivec2(0);
    if (dir == glm::ivec2(0)) {
        _navigationHeld = dir;
        return;
    }
    // A changed direction steps at once, even without passing through neutral, and starts the
    // longer first delay again.
    if (dir != _navigationHeld) {
        _navigationHeld = dir;
        _navigation = dir;
        _navigationTimer = _bindings.navigationRepeatDelay;
        return;
    }
    _navigationTimer -= std::max(0.0f, unscaledDelta);
    if (_navigationTimer <= 0.0f) {
        _navigation = dir;
        // The overshoot shortens the next wait: -0.02 with an interval of 0.1 leaves 0.08. After a
        // long frame the timer stops at 0, so at most one step is made per frame.
        _navigationTimer = std::max(_navigationTimer + _bindings.navigationRepeatInterval, 0.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Queries

float Input::GetAxis(std::string_view axis) const {
    const int i = AxisIndex(axis);
    // An unknown axis reads as 0 and is logged once.
    if (i < 0) {
        ReportUnknown("axis", axis);
        return 0.0f;
    }
    return _axisValues[i];
}

bool Input::GetButton(std::string_view button) const {
    const int i = ButtonIndex(button);
    if (i < 0) ReportUnknown("button", button);
    return i >= 0 && _buttons.held[i];
}

bool Input::GetButtonDown(std::string_view button) const {
    const int i = ButtonIndex(button);
    if (i < 0) ReportUnknown("button", button);
    return i >= 0 && _buttons.down[i];
}

bool Input::GetButtonUp(std::string_view button) const {
    const int i = ButtonIndex(button);
    if (i < 0) ReportUnknown("button", button);
    return i >= 0 && _buttons.up[i];
}

bool Input::GetKey(std::string_view key) const {
    // Asks for a physical key by its SDL name, past bindings and script; an unknown name gives
    // false without a log line.
    const int code = Scancode(key);
    return code > 0 && code < kScancodes && _keysHeldFrame[code];
}

bool Input::GetKeyDown(std::string_view key) const {
    const int code = Scancode(key);
    return code > 0 && code < kScancodes && _keysDownFrame[code];
}

bool Input::GetKeyUp(std::string_view key) const {
    const int code = Scancode(key);
    return code > 0 && code < kScancodes && _keysUpFrame[code];
}

std::string Input::KeyDownName() const {
    // Starts at 1 because code 0 means unknown. If several keys went down, the lowest code that
    // has a name wins.
    for (int code = 1; code < kScancodes; ++code)
        if (_keysDownFrame[code]) {
            const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
            if (name && name[0]) return name;
        }
    return {};
}

std::string Input::PadButtonDownName() const {
    // The set joins the presses of all pads, so the name does not tell which pad it came from.
    for (int b = 0; b < kPadButtons && b < SDL_CONTROLLER_BUTTON_MAX; ++b)
        if (_padDownFrame[b])
            if (const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(b)))
                return name;
    return {};
}

}  // namespace engine

/*
 * Turns pointer presses, moves and releases into a stick value and held buttons, and works out the
 * pixel sizes of the controls for the current screen. PointerDown gives a pointer to a button or
 * to the joystick, and that pointer owns the control until PointerUp or ReleaseAll. Only the stick
 * follows moves, so a finger that slides off its button still holds it. Press flags are kept apart
 * from ownership and last until ClearEdges, so a quick tap is not lost.
 */
#include "engine/input/touch_rig.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

void TouchRigLayout::Spot::Fields(Binder& b) {
    b("button", button);
    b.RequireNotEmpty("button", button);
    b("position", position);
    // The smaller component is tested first and the larger next, which covers both: for (0.88,
    // 1.2), 0.88 passes and 1.2 is out of range.
    b.RequireRange("position", std::min(position.x, position.y), 0.0f, 1.0f);
    b.RequireRange("position", std::max(position.x, position.y), 0.0f, 1.0f);
    b("offset", offset);
    b.RequireRange("offset", std::min(offset.x, offset.y), -1.0f, 1.0f);
    b.RequireRange("offset", std::max(offset.x, offset.y), -1.0f, 1.0f);
    b("radius", radius);
    b.RequireRange("radius", radius, 0.001f, 1.0f);
    b("label", label);
}

TouchRigLayout::TouchRigLayout() {
    // An arc around the main attack button at the bottom right: Fire1 is the big one.
    const struct {
        const char* button;
        float x, y, r;
        const char* label;
    } spots[] = {
        {"Fire1", 0.88f, 0.20f, 0.10f, "A"}, {"Fire2", 0.74f, 0.13f, 0.065f, "1"},
        {"Fire3", 0.75f, 0.33f, 0.065f, "2"}, {"Fire4", 0.84f, 0.46f, 0.065f, "3"},
        {"Fire5", 0.95f, 0.45f, 0.055f, "4"}, {"Fire6", 0.64f, 0.08f, 0.05f, "E"},
    };
    for (const auto& s : spots) buttons.push_back(Spot{s.button, {s.x, s.y}, {0.0f, 0.0f}, s.r, s.label});
}

void TouchRigLayout::Fields(Binder& b) {
    b("joystickZone", joystickZone);
    b.RequireRange("joystickZone", joystickZone, 0.0f, 1.0f);
    b("joystickRadius", joystickRadius);
    b.RequireRange("joystickRadius", joystickRadius, 0.001f, 1.0f);
    b("joystickDeadZone", joystickDeadZone);
    b.RequireRange("joystickDeadZone", joystickDeadZone, 0.0f, 0.9f);
    b("showJoystickRest", showJoystickRest);
    b("joystickRest", joystickRest);
    b.RequireRange("joystickRest", std::min(joystickRest.x, joystickRest.y), 0.0f, 1.0f);
    b.RequireRange("joystickRest", std::max(joystickRest.x, joystickRest.y), 0.0f, 1.0f);
    b("joystickRestOffset", joystickRestOffset);
    b.RequireRange("joystickRestOffset", std::min(joystickRestOffset.x, joystickRestOffset.y), -1.0f, 1.0f);
    b.RequireRange("joystickRestOffset", std::max(joystickRestOffset.x, joystickRestOffset.y), -1.0f, 1.0f);
    b("buttons", buttons);
    if (b.Reading() && buttons.size() > TouchRig::kMaxButtons)
        b.Problem("buttons", "at most " + std::to_string(TouchRig::kMaxButtons) + " buttons");
}

void TouchRig::SetLayout(const TouchRigLayout* layout) {
    // Setting the same layout again keeps the current presses. A different one releases them
    // first, because held buttons are stored by their index in the old layout's list.
    if (layout == _layout) return;
    ReleaseAll();
    _layout = layout;
}

void TouchRig::SetScreenSize(glm::vec2 size) {
    // A size with a zero or negative side is ignored, so the pixel sizes keep using the last
    // usable screen.
    if (size.x > 0.0f && size.y > 0.0f) _screen = size;
}

float TouchRig::JoystickRadiusPixels() const {
    // At least one pixel, since UpdateStick divides by it. On a 1280 x 720 screen the default 0.11
    // gives 79.2 px.
    return _layout ? std::max(1.0f, _layout->joystickRadius * ShortSide()) : 1.0f;
}

glm::vec2 TouchRig::JoystickRestPixels() const {
    if (!_layout) return glm::vec2(0.0f);
    return _layout->joystickRest * _screen + _layout->joystickRestOffset * ShortSide();
}

std::size_t TouchRig::ButtonCount() const {
    // _buttonPointer and _buttonPressed have kMaxButtons slots, so spots past that are left out of
    // hit tests and measurements.
    return _layout ? std::min(_layout->buttons.size(), kMaxButtons) : 0;
}

glm::vec2 TouchRig::ButtonCenterPixels(std::size_t i) const {
    if (i >= ButtonCount()) return glm::vec2(0.0f);
    return _layout->buttons[i].position * _screen + _layout->buttons[i].offset * ShortSide();
}

float TouchRig::ButtonRadiusPixels(std::size_t i) const {
    if (i >= ButtonCount()) return 0.0f;
    return _layout->buttons[i].radius * ShortSide();
}

bool TouchRig::PointerDown(int pointer, glm::vec2 position) {
    if (!_layout) return false;
    // Buttons first: one near the zone's edge must not start the joystick instead.
    for (std::size_t i = 0, n = ButtonCount(); i < n; ++i) {
        if (glm::distance(position, ButtonCenterPixels(i)) > ButtonRadiusPixels(i)) continue;
        // The first finger keeps the button. A second one on it is still taken, so it cannot start
        // the joystick, but lifting it changes nothing.
        if (_buttonPointer[i] == kNone) {
            _buttonPointer[i] = pointer;
            _buttonPressed[i] = true;
        }
        return true;
    }
    // While one finger holds the stick, another in the zone is not taken.
    if (_stickPointer == kNone && position.x < _layout->joystickZone * _screen.x) {
        _stickPointer = pointer;
        _stickOrigin = position;
        UpdateStick(position);
        return true;
    }
    return false;
}

void TouchRig::PointerMove(int pointer, glm::vec2 position) {
    if (pointer == _stickPointer) UpdateStick(position);
}

void TouchRig::PointerUp(int pointer) {
    if (pointer == _stickPointer) {
        _stickPointer = kNone;
        _stick = glm::vec2(0.0f);
        _stickKnob = _stickOrigin;
    }
    for (auto& p : _buttonPointer)
        if (p == pointer) p = kNone;
}

// Leaves the press flags as they are; only ClearEdges drops them.
void TouchRig::ReleaseAll() {
    _stickPointer = kNone;
    _stick = glm::vec2(0.0f);
    _buttonPointer.fill(kNone);
}

void TouchRig::ClearEdges() { _buttonPressed.fill(false); }

void TouchRig::UpdateStick(glm::vec2 position) {
    const float travel = JoystickRadiusPixels();
    glm::vec2 offset = position - _stickOrigin;
    const float length = glm::length(offset);
    if (length > travel) offset *= travel / length;
    _stickKnob = _stickOrigin + offset;
    glm::vec2 value = offset / travel;
    const float magnitude = std::min(1.0f, length / travel);
    const float dead = _layout ? _layout->joystickDeadZone : 0.0f;
    // Returning here also keeps a zero magnitude out of the division below. Past the edge, with a
    // travel of 100 px and a dead zone of 0.12, an offset of 56 px gives (0.56 - 0.12) / 0.88 =
    // 0.5.
    if (magnitude <= dead || magnitude <= 0.0f) {
        _stick = glm::vec2(0.0f);
        return;
    }
    // Rescale the live range so that the value grows from 0 at the dead zone's edge.
    value *= ((magnitude - dead) / (1.0f - dead)) / magnitude;
    _stick = value;
}

}  // namespace engine

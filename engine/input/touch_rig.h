#pragma once
// TouchRig: the on-screen controls for touch (and the mouse): a floating joystick and buttons.
//
//  - The joystick appears where a finger lands in the joystick zone (the left part of the screen)
//    and follows it: the knob's offset from that point, divided by the travel radius and clamped
//    to length 1, is the stick value (x right, y up), with a small radial dead zone. Lifting the
//    finger hides it and returns the value to zero.
//  - A button is held from a press inside its circle until that finger lifts.
//  - A press that lands on neither is left to the interface.
//
// Layout positions are fractions of the screen (0..1 from the bottom-left corner) plus an offset
// in fractions of the screen's shorter side; radii are fractions of the shorter side too. A layout
// that puts its buttons at a corner (position [1, 0]) and places them by offsets keeps its shape
// in landscape and in portrait alike.
#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/binder.h"

namespace engine {

struct TouchRigLayout {
    struct Spot {
        std::string button;        // virtual button name ("Fire1")
        glm::vec2 position{0.0f};  // centre [Limit: 0..1 of the screen]
        glm::vec2 offset{0.0f};    // added to the centre [Limit: -1..1 of the shorter side; +y up]
        float radius = 0.07f;      // [Limit: > 0, fraction of the shorter side]
        std::string label;         // short text drawn on it (may be empty)

        void Fields(Binder& b);
    };

    TouchRigLayout();  // joystick on the left half, six buttons in an arc at the bottom right

    float joystickZone = 0.5f;       // presses left of this fraction of the width start the joystick
    float joystickRadius = 0.11f;    // knob travel [fraction of the shorter side]
    float joystickDeadZone = 0.12f;  // [Limit: 0..0.9, fraction of the travel]
    // Where the idle joystick is drawn as a hint while no finger holds it (position as a fraction
    // of the screen plus an offset in fractions of the shorter side, like the buttons).
    bool showJoystickRest = false;
    glm::vec2 joystickRest{0.0f};
    glm::vec2 joystickRestOffset{0.0f};
    std::vector<Spot> buttons;

    void Fields(Binder& b);
};

class TouchRig {
public:
    static constexpr std::size_t kMaxButtons = 12;
    static constexpr int kNone = -1000;  // no pointer

    // The layout in use (null: nothing can be pressed). The rig keeps the pointer.
    void SetLayout(const TouchRigLayout* layout);
    const TouchRigLayout* Layout() const { return _layout; }
    void SetScreenSize(glm::vec2 size);

    // A pointer went down at `position` [px, bottom-left origin]. True when the rig takes it.
    bool PointerDown(int pointer, glm::vec2 position);
    void PointerMove(int pointer, glm::vec2 position);
    void PointerUp(int pointer);
    // Releases the joystick and every button (hidden, paused, device change).
    void ReleaseAll();
    // Clears the per-frame press flags (called by Input after each frame's snapshot).
    void ClearEdges();

    // Stick value, each component -1..1 (x right, y up).
    glm::vec2 Stick() const { return _stick; }
    bool JoystickActive() const { return _stickPointer != kNone; }
    glm::vec2 JoystickOrigin() const { return _stickOrigin; }  // [px]
    glm::vec2 JoystickKnob() const { return _stickKnob; }      // [px], within the travel radius
    float JoystickRadiusPixels() const;
    // The idle joystick's centre [px] (see TouchRigLayout::joystickRest).
    glm::vec2 JoystickRestPixels() const;

    std::size_t ButtonCount() const;
    bool ButtonHeld(std::size_t i) const { return i < kMaxButtons && _buttonPointer[i] != kNone; }
    // Went down since the last ClearEdges (also when it was released again since).
    bool ButtonPressedSince(std::size_t i) const { return i < kMaxButtons && _buttonPressed[i]; }
    glm::vec2 ButtonCenterPixels(std::size_t i) const;
    float ButtonRadiusPixels(std::size_t i) const;

private:
    void UpdateStick(glm::vec2 position);
    // Fractions of the layout are taken of the shorter side. [px]
    float ShortSide() const { return _screen.x < _screen.y ? _screen.x : _screen.y; }

    const TouchRigLayout* _layout = nullptr;
    glm::vec2 _screen{1280.0f, 720.0f};
    int _stickPointer = kNone;
    glm::vec2 _stickOrigin{0.0f};
    glm::vec2 _stickKnob{0.0f};
    glm::vec2 _stick{0.0f};
    std::array<int, kMaxButtons> _buttonPointer = MakeFree();
    std::array<bool, kMaxButtons> _buttonPressed{};

    static std::array<int, kMaxButtons> MakeFree() {
        std::array<int, kMaxButtons> a{};
        a.fill(kNone);
        return a;
    }
};

}  // namespace engine

#pragma once
// PointerState: one mouse or touch pointer as seen by one frame.
//
// Positions are screen pixels with the origin at the BOTTOM-LEFT corner and y growing upward (the
// same space as the interface canvas). Edges (pressed, released) report what happened since the
// previous frame, so a tap that starts and ends between two frames is seen as pressed and released
// in the same frame.
#include <glm/vec2.hpp>

namespace engine {

struct PointerState {
    // -1 for the mouse; touches take ids 0, 1, ... (a free id is reused by the next touch).
    int id = -1;
    bool isTouch = false;
    // The pointer exists this frame: the mouse once it has moved over the window (until it leaves);
    // a touch from its press until the frame that reports its release.
    bool present = false;
    bool pressed = false;   // the (left) button or finger went down since the previous frame
    bool released = false;  // ... went up since the previous frame
    bool held = false;      // down at the start of this frame
    // Taken by the on-screen touch rig at its press: the interface ignores it until its release.
    bool claimed = false;
    glm::vec2 position{0.0f};  // [Units: px]
    glm::vec2 delta{0.0f};     // movement since the previous frame [Units: px]
    glm::vec2 scroll{0.0f};    // mouse wheel since the previous frame; +y = away from the user
};

}  // namespace engine

#pragma once
// CharacterFootSteps: when a walking character's feet touch the ground — the frames (clip times)
// of its walk clip at which a footstep sounds, and which of them has sounded in the current cycle.
//
// Owned by Character, which calls Step each physics step (while alive, not stunned, and with data)
// and plays the footstep sound when it returns true. The frames come from the character data or
// its stance (SetFrames); the rest is run-time state. Step allocates nothing.
#include <vector>

namespace engine {
class ClipState;
}

class CharacterFootSteps {
public:
    // Clip times in seconds, ascending. [Units: s]
    void SetFrames(const std::vector<float>& frames) { _frames = frames; }
    const std::vector<float>& Frames() const { return _frames; }
    // The frame that sounded last in the current cycle (-1: none yet).
    int LastFootStep() const { return _lastFootStep; }

    // One physics step. Without frames nothing happens; standing still (`walking` false) forgets
    // the frames sounded. Otherwise, on the clip playing (`clip`; nothing without one), a new clip
    // or a new cycle of it lets every frame sound again, and the first frame not yet sounded that
    // the clip's time has reached sounds: true (at most one per step).
    bool Step(bool walking, const engine::ClipState* clip);

private:
    std::vector<float> _frames;
    int _lastFootStep = -1;
    // The clip state and cycle the footsteps were last counted in (a new cycle sounds them again).
    const void* _clip = nullptr;
    int _cycle = 0;
};

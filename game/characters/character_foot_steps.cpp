// CharacterFootSteps: which footstep frames of the walk clip have sounded.
#include "game/characters/character_foot_steps.h"

#include "engine/anim/clip_state.h"

bool CharacterFootSteps::Step(bool walking, const engine::ClipState* clip) {
    if (_frames.empty()) return false;
    if (!walking) {
        _lastFootStep = -1;
        return false;
    }
    if (!clip) return false;
    // A new clip, or a cycle of the clip completed since the last step: the frames sound again.
    if (clip != _clip || clip->CycleCount() != _cycle) {
        _clip = clip;
        _cycle = clip->CycleCount();
        _lastFootStep = -1;
    }
    const float t = clip->Time();
    for (int i = _lastFootStep + 1; i < static_cast<int>(_frames.size()); ++i) {
        if (t < _frames[static_cast<std::size_t>(i)]) continue;
        _lastFootStep = i;
        return true;
    }
    return false;
}

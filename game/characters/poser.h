#pragma once
// Poser: freezes a model in the pose of a clip at a given time (statues, menus, props).
//
// Pose(time) samples `_animation` at `time` onto the clip root of every character model below (the
// parent object of each CharacterModel). The models are looked up on the first pose, when the
// authored list is present (possibly empty); it is kept from then on.
//
// Authored fields: "_animation" (a clip), "_renderers" (CharacterModel references, "#Model/Hips").
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"

namespace engine {
class AnimationClip;
}
class CharacterModel;

class Poser : public engine::Component {
    QUILLO_COMPONENT(Poser)

public:
    Poser() = default;
    void Fields(engine::Binder& b) override;

    // [Units: s]
    void Pose(float time);
    // The time of the last pose. [Units: s]
    float Time() const { return _time; }
    const engine::AnimationClip* Animation() const { return _animation.Get(); }
    void SetAnimation(const engine::AnimationClip* clip) { _animation.Set(clip, {}); }

private:
    engine::AssetRef<engine::AnimationClip> _animation;
    float _time = 0.0f;
    std::vector<engine::ObjectRef<CharacterModel>> _renderers;
    bool _setup = false;
};

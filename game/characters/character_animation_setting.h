#pragma once
// One authored animation of a character: the clip, its speed, the cross-fade into it and its wrap.
#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"
#include "engine/core/wrap_mode.h"

namespace engine {
class AnimationClip;
}

class CharacterAnimationSetting {
public:
    const engine::AssetRef<engine::AnimationClip>& Animation() const { return _animation; }
    float Speed() const { return _speed; }
    float TransitionDuration() const { return _transitionDuration; }
    engine::WrapMode WrapMode() const { return _wrapMode; }
    bool HasClip() const { return !_animation.Empty(); }

    void Fields(engine::Binder& b) {
        b("_animation", _animation);
        b("_speed", _speed);
        b("_transitionDuration", _transitionDuration);
        b("_wrapMode", _wrapMode);
        b.RequireRange("_transitionDuration", _transitionDuration, 0.0f, 10.0f);
    }

private:
    engine::AssetRef<engine::AnimationClip> _animation;  // may be empty
    float _speed = 1.0f;
    float _transitionDuration = 0.1f;  // [Units: s] 0 = switch at once
    engine::WrapMode _wrapMode = engine::WrapMode::Default;
};

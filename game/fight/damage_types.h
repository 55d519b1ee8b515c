#pragma once
// Damage types say how a landed hit looks and sounds; death types say how a killed character dies.
// Both are lists in the game setup; hits and moves refer to them by index.
#include <string>

#include <glm/vec3.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"
#include "game/characters/character_animation_setting.h"
#include "game/core/audio_data.h"

namespace engine {
class Template;
}

namespace Tolvern::FightSystem {

class DamageTypes {
public:
    const std::string& Name() const { return _name; }
    float CameraShakeIntensity() const { return _cameraShakeIntensity; }
    float CameraShakeDecay() const { return _cameraShakeDecay; }
    const engine::AssetRef<engine::Template>& HitEffect() const { return _hitEffect; }
    const engine::AssetRef<engine::Template>& ShieldEffect() const { return _shieldEffect; }
    const glm::vec3& RotationOffset() const { return _rotationOffset; }
    const AudioData& HitAudio() const { return _hitAudio; }

    void Fields(engine::Binder& b) {
        b("_name", _name);
        b("_cameraShakeIntensity", _cameraShakeIntensity);
        b("_cameraShakeDecay", _cameraShakeDecay);
        b("_hitEffect", _hitEffect);
        b("_shieldEffect", _shieldEffect);
        b("_rotationOffset", _rotationOffset);
        b("_hitAudio", _hitAudio);
    }

private:
    std::string _name;
    float _cameraShakeIntensity = 0.0f;
    float _cameraShakeDecay = 0.0f;
    engine::AssetRef<engine::Template> _hitEffect;     // empty: no impact effect at all
    engine::AssetRef<engine::Template> _shieldEffect;  // shown while a blocking shield is up
    glm::vec3 _rotationOffset{0.0f};                   // Euler degrees, about the effect's own axes
    AudioData _hitAudio;
};

class DeathTypes {
public:
    const std::string& Name() const { return _name; }
    const CharacterAnimationSetting& Animation() const { return _animation; }
    bool Slice() const { return _slice; }
    float SliceDelay() const { return _sliceDelay; }

    void Fields(engine::Binder& b) {
        b("_name", _name);
        b("_animation", _animation);
        b("_slice", _slice);
        b("_sliceDelay", _sliceDelay);
        b.RequireNotEmpty("_name", _name);
    }

private:
    std::string _name;  // the clip name the death animation is registered and played under
    CharacterAnimationSetting _animation;
    bool _slice = false;
    float _sliceDelay = 0.0f;  // [Units: s]
};

}  // namespace Tolvern::FightSystem

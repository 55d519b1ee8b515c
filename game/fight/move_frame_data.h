#pragma once
// The timeline entries of a move, one record per kind of event. Points (FrameData) take effect once
// the move clock reaches their cast time; ranges (FrameRange) are closed at both ends. Times are in
// seconds of the move clock.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"
#include "game/core/audio_data.h"
#include "game/fight/beam_data.h"
#include "game/fight/frame_data.h"
#include "game/fight/hit_frame_data.h"
#include "game/fight/projectile_data.h"

namespace engine {
class Template;
}
class Skill;

namespace Tolvern::FightSystem {

// An effect spawned on the owner once the clock passes the cast time.
class ParticleFrameData : public FrameData {
public:
    const engine::AssetRef<engine::Template>& Particles() const { return _particles; }
    // Parent the effect to the owner's body part BodyPart (else it is placed at the owner).
    bool AttachBodyPart() const { return _attachBodyPart; }
    // Index into the owner's body parts. [Limit: >= 0]
    int BodyPart() const { return _bodyPart; }
    // Give the effect the owner's orientation.
    bool MatchCharacterRotation() const { return _matchCharacterRotation; }
    // Spawn position offset, in the anchor's local space.
    const glm::vec3& Offset() const { return _offset; }
    // Spawn rotation offset about the effect's own axes. [Units: Euler degrees]
    const glm::vec3& OffsetRotation() const { return _offsetRotation; }

    void Fields(engine::Binder& b);

private:
    engine::AssetRef<engine::Template> _particles;
    bool _attachBodyPart = false;
    int _bodyPart = 0;
    bool _matchCharacterRotation = false;
    glm::vec3 _offset{0.0f};
    glm::vec3 _offsetRotation{0.0f};
};

// An effect attached to the owner's weapon holder that marks the coming attack.
class AttackMarkerFrameData : public FrameData {
public:
    const engine::AssetRef<engine::Template>& Particles() const { return _particles; }

    void Fields(engine::Binder& b) {
        FrameData::Fields(b);
        b("_particles", _particles);
    }

private:
    engine::AssetRef<engine::Template> _particles;
};

// From the cast time on, the move clock and its animation run this many times as fast.
class SpeedFrameData : public FrameData {
public:
    // 1 = normal speed. [Limit: >= 0]
    float SpeedChange() const { return _speedChange; }

    void Fields(engine::Binder& b);

private:
    float _speedChange = 1.0f;
};

// A push the owner gives itself.
class ForcesFrameData : public FrameData {
public:
    // x: along the owner's facing; y: upward.
    const glm::vec2& Forces() const { return _forces; }
    // Clear the owner's current forces first.
    bool ResetForces() const { return _resetForces; }

    void Fields(engine::Binder& b) {
        FrameData::Fields(b);
        b("_forces", _forces);
        b("_resetForces", _resetForces);
    }

private:
    glm::vec2 _forces{0.0f};
    bool _resetForces = false;
};

// The window in which the owner may turn during the move, and how.
class RotationFrameData : public FrameRange {
public:
    bool Instant() const { return _instant; }
    // Turn speed when not instant. [Limit: >= 0]
    float Speed() const { return _speed; }

    void Fields(engine::Binder& b);

private:
    bool _instant = true;
    float _speed = 50.0f;
};

// A ground decal that fills up (progress 0..1) over the range.
class SpellIndicatorFrameData : public FrameRange {
public:
    bool HaveIndicator() const { return _haveIndicator; }
    const engine::AssetRef<engine::Template>& Indicator() const { return _indicator; }

    void Fields(engine::Binder& b) {
        FrameRange::Fields(b);
        b("_haveIndicator", _haveIndicator);
        b("_indicator", _indicator);
    }

private:
    bool _haveIndicator = false;
    engine::AssetRef<engine::Template> _indicator;
};

// A skill given to the owner for a while.
class SkillFrameData : public FrameData {
public:
    const engine::AssetRef<::Skill>& Skill() const { return _skill; }
    // [Units: s] [Limit: >= 0]
    float Duration() const { return _duration; }

    void Fields(engine::Binder& b);

private:
    engine::AssetRef<::Skill> _skill;
    float _duration = 5.0f;
};

// A sound played at the owner's position.
class SoundFrameData : public FrameData {
public:
    const AudioData& Audio() const { return _audio; }

    void Fields(engine::Binder& b) {
        FrameData::Fields(b);
        b("_audio", _audio);
    }

private:
    AudioData _audio{1.0f, Tolvern::Tools::AdvanceRange{0.9f, 1.0f}};
};

// A projectile the owner fires.
class ProjectileFrameData : public FrameData {
public:
    const ProjectileData& Projectile() const { return _projectile; }
    // Spawn position offset.
    const glm::vec3& Offset() const { return _offset; }
    // Relative to the aiming direction. [Units: Euler degrees]
    const glm::vec3& RotationOffset() const { return _rotationOffset; }
    // Aim at the nearest target.
    bool LookAtTarget() const { return _lookAtTarget; }
    // Spawn relative to the nearest target.
    bool SpawnAtTarget() const { return _spawnAtTarget; }
    // How the projectile hits.
    const HitFrameData& HitFrames() const { return _hitFrames; }
    // Yaw spread in degrees for ordinary projectiles; position scatter radius for projectiles
    // spawned at the target.
    float Randomness() const { return _randomness; }

    // A scatter offset in the ground plane: a direction (sin a, cos a) for an angle a drawn in
    // [0, 2π], scaled by a value drawn in [-Randomness, Randomness].
    glm::vec2 GetRandomTargetedRotation() const;
    // A yaw spread drawn in [-Randomness, Randomness]. [Units: degrees]
    float GetRandomUntargetedRotation() const;

    void Fields(engine::Binder& b);

private:
    ProjectileData _projectile;
    glm::vec3 _offset{0.0f};
    glm::vec3 _rotationOffset{0.0f};
    bool _lookAtTarget = false;
    bool _spawnAtTarget = false;
    HitFrameData _hitFrames;
    float _randomness = 0.0f;
};

// A beam the owner casts while the range lasts.
class BeamFrameData : public FrameRange {
public:
    const BeamData& Beam() const { return _beam; }
    // Origin offset in the owner's local space.
    const glm::vec3& Offset() const { return _offset; }
    const HitFrameData& HitFrames() const { return _hitFrames; }

    void Fields(engine::Binder& b) {
        FrameRange::Fields(b);
        b("_beam", _beam);
        b("_offset", _offset);
        b("_hitFrames", _hitFrames);
    }

private:
    BeamData _beam;
    glm::vec3 _offset{0.0f};
    HitFrameData _hitFrames;
};

}  // namespace Tolvern::FightSystem

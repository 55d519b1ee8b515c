/*
 * Hands the members of the timeline entries to a binder under string keys, and draws the random
 * scatter for projectiles. Each Fields binds its base class first, then its own members, and
 * checks lower limits last, so that a check sees the bound value.
 */
#include "game/fight/move_frame_data.h"

#include <cmath>

#include "engine/core/random.h"
#include "game/fight/content_checks.h"

namespace Tolvern::FightSystem {

void ParticleFrameData::Fields(engine::Binder& b) {
    FrameData::Fields(b);
    b("_particles", _particles);
    b("_attachBodyPart", _attachBodyPart);
    b("_bodyPart", _bodyPart);
    b("_matchCharacterRotation", _matchCharacterRotation);
    b("_offset", _offset);
    b("_offsetRotation", _offsetRotation);
    RequireAtLeast(b, "_bodyPart", _bodyPart, 0);
}

void SpeedFrameData::Fields(engine::Binder& b) {
    FrameData::Fields(b);
    b("_speedChange", _speedChange);
    // A negative speed would run the move clock backwards.
    RequireAtLeast(b, "_speedChange", _speedChange, 0.0f);
}

void RotationFrameData::Fields(engine::Binder& b) {
    FrameRange::Fields(b);
    b("_instant", _instant);
    b("_speed", _speed);
    RequireAtLeast(b, "_speed", _speed, 0.0f);
}

void SkillFrameData::Fields(engine::Binder& b) {
    FrameData::Fields(b);
    b("_skill", _skill);
    b("_duration", _duration);
    RequireAtLeast(b, "_duration", _duration, 0.0f);
}

glm::vec2 ProjectileFrameData::GetRandomTargetedRotation() const {
    const float angle = engine::Random::Range(0.0f, 6.2831855f);
    const float distance = engine::Random::Range(-_randomness, _randomness);
    return glm::vec2(std::sin(angle), std::cos(angle)) * distance;
}

float ProjectileFrameData::GetRandomUntargetedRotation() const {
    return engine::Random::Range(-_randomness, _randomness);
}

void ProjectileFrameData::Fields(engine::Binder& b) {
    FrameData::Fields(b);
    b("_projectile", _projectile);
    b("_offset", _offset);
    b("_rotationOffset", _rotationOffset);
    b("_lookAtTarget", _lookAtTarget);
    b("_spawnAtTarget", _spawnAtTarget);
    b("_hitFrames", _hitFrames);
    b("_randomness", _randomness);
    // Both random draws use -_randomness as the low end, which would exceed the high end for a
    // negative value.
    RequireAtLeast(b, "_randomness", _randomness, 0.0f);
}

}  // namespace Tolvern::FightSystem

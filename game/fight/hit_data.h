#pragma once
// HitData: what one hit does to its target — damage, stun, push, reaction and damage type. Melee
// hit windows, projectiles and beams all carry one.
#include <span>

#include <glm/vec2.hpp>

#include "engine/core/binder.h"
#include "game/characters/hit_type.h"
#include "game/fight/damage_type_reference.h"

namespace Tolvern::FightSystem {

class HitData {
public:
    // How projectiles and beams test for hits (melee hit windows always overlap a sphere).
    enum class castType { Sphere = 0, Ray = 1 };

    // Centre the hit sphere on the owner's body centre instead of a body part.
    bool CastFromCenter() const { return _castFromCenter; }
    // Index into the owner's body parts: the centre of the hit sphere. [Limit: >= 0]
    int BodyPart() const { return _bodyPart; }
    // Base damage; the target's damage entry multiplies it by the attacker's damage stat.
    float Damage() const { return _damage; }
    // Stun given to the target. [Units: s]
    float StunTime() const { return _stunTime; }
    castType CastType() const { return _castType; }
    // [Units: world units]
    float Radius() const { return _radius; }
    // x: horizontal push away from the hit's origin; y: vertical push.
    const glm::vec2& Forces() const { return _forces; }
    // Clear a grounded target's forces before pushing it.
    bool ResetForces() const { return _resetForces; }
    // Use ForcesAir for an airborne target.
    bool DifferentAirForces() const { return _differentAirForces; }
    const glm::vec2& ForcesAir() const { return _forcesAir; }
    // Clear an airborne target's forces (only together with DifferentAirForces).
    bool ResetForcesAir() const { return _resetForcesAir; }
    hitType HitType() const { return _hitType; }
    // A heavy hit throws its target (back or up): it reads bigger and stops time for a moment.
    bool Heavy() const { return _hitType != hitType::Hit; }
    const DamageTypeReference& DamageType() const { return _damageType; }

    void Fields(engine::Binder& b);

private:
    bool _castFromCenter = false;
    int _bodyPart = 0;
    float _damage = 0.0f;
    float _stunTime = 0.0f;
    castType _castType = castType::Sphere;
    float _radius = 0.0f;
    glm::vec2 _forces{0.0f};
    bool _resetForces = false;
    bool _differentAirForces = false;
    glm::vec2 _forcesAir{0.0f};
    bool _resetForcesAir = false;
    hitType _hitType = hitType::Hit;
    DamageTypeReference _damageType;
};

inline std::span<const char* const> EnumNames(HitData::castType*) {
    static constexpr const char* names[] = {"Sphere", "Ray"};
    return names;
}

}  // namespace Tolvern::FightSystem

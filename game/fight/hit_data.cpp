/*
 * Binds one hit's values and, while reading, reports a negative body part, damage, stun time or
 * radius; the forces are left unchecked, so a push may have either sign.
 */
#include "game/fight/hit_data.h"

#include "game/fight/content_checks.h"

namespace Tolvern::FightSystem {

void HitData::Fields(engine::Binder& b) {
    b("_castFromCenter", _castFromCenter);
    b("_bodyPart", _bodyPart);
    b("_damage", _damage);
    b("_stunTime", _stunTime);
    b("_castType", _castType);
    b("_radius", _radius);
    b("_forces", _forces);
    b("_resetForces", _resetForces);
    b("_differentAirForces", _differentAirForces);
    b("_forcesAir", _forcesAir);
    b("_resetForcesAir", _resetForcesAir);
    b("_hitType", _hitType);
    b("_damageType", _damageType);
    // The upper limit depends on the owner's body-part array, which is not at hand here.
    RequireAtLeast(b, "_bodyPart", _bodyPart, 0);
    RequireAtLeast(b, "_damage", _damage, 0.0f);
    RequireAtLeast(b, "_stunTime", _stunTime, 0.0f);
    RequireAtLeast(b, "_radius", _radius, 0.0f);
}

}  // namespace Tolvern::FightSystem

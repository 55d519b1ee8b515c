/*
 * Ties each tunable of a projectile to its serialized name, then checks that speed, lifetime and
 * health are at least zero; the checks come last so they look at values already bound.
 */
#include "game/fight/projectile_data.h"

#include "game/fight/content_checks.h"

namespace Tolvern::FightSystem {

void ProjectileData::Fields(engine::Binder& b) {
    b("_prefab", _prefab);
    b("_speed", _speed);
    b("_lifeTime", _lifeTime);
    b("_health", _health);
    b("_hitObstacles", _hitObstacles);
    b("_hitGround", _hitGround);
    b("_destroyEffect", _destroyEffect);
    b("_landIndicator", _landIndicator);
    b("_spawnAudio", _spawnAudio);
    b("_collisionAudio", _collisionAudio);
    RequireAtLeast(b, "_speed", _speed, 0.0f);
    RequireAtLeast(b, "_lifeTime", _lifeTime, 0.0f);
    RequireAtLeast(b, "_health", _health, 0);
}

}  // namespace Tolvern::FightSystem

#pragma once
// ProjectileData: how a projectile fired by a move looks, flies, lives and sounds.
#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"
#include "game/core/audio_data.h"

namespace engine {
class Template;
}

namespace Tolvern::FightSystem {

class ProjectileData {
public:
    // The projectile's visual (may be empty).
    const engine::AssetRef<engine::Template>& Prefab() const { return _prefab; }
    // [Units: world units/s] [Limit: >= 0]
    float Speed() const { return _speed; }
    // [Units: s] [Limit: >= 0]
    float LifeTime() const { return _lifeTime; }
    // Number of hits it performs before it destroys itself. [Limit: >= 0]
    int Health() const { return _health; }
    // Also collides with (and is destroyed by) obstacles that are not characters.
    bool HitObstacles() const { return _hitObstacles; }
    // Also collides with (and is destroyed by) the ground.
    bool HitGround() const { return _hitGround; }
    // Spawned where the projectile ends (may be empty).
    const engine::AssetRef<engine::Template>& DestroyEffect() const { return _destroyEffect; }
    // Placed where the projectile's path meets the ground (may be empty).
    const engine::AssetRef<engine::Template>& LandIndicator() const { return _landIndicator; }
    const AudioData& SpawnAudio() const { return _spawnAudio; }
    const AudioData& CollisionAudio() const { return _collisionAudio; }

    void Fields(engine::Binder& b);

private:
    engine::AssetRef<engine::Template> _prefab;
    float _speed = 1.0f;
    float _lifeTime = 1.0f;
    int _health = 1;
    bool _hitObstacles = false;
    bool _hitGround = false;
    engine::AssetRef<engine::Template> _destroyEffect;
    engine::AssetRef<engine::Template> _landIndicator;
    AudioData _spawnAudio;
    AudioData _collisionAudio;
};

}  // namespace Tolvern::FightSystem

/*
 * Runs one projectile flight from launch to end. Setup fills in the flight's state and raises
 * _inFlight; Tick then ages the projectile, moves it and lets CastHit test the step, while
 * TickUpdate copies the result to the visual. CastHit never ends the flight itself but zeroes the
 * lifetime, so the next Tick does it. Both ways of ending meet in End, which lowers _inFlight and
 * hands the instance back; from then on ticks and hit tests do nothing until the next Setup.
 */
#include "game/fight/projectile_instance.h"

#include <glm/geometric.hpp>

#include "engine/assets/template.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "game/characters/character.h"
#include "game/core/audio_data.h"
#include "game/core/game_manager.h"
#include "game/fight/hit_data.h"
#include "game/fight/hit_delivery.h"
#include "game/fight/move_frame_data.h"
#include "game/fight/projectile_data.h"
#include "game/fight/projectile_pool.h"

namespace Tolvern::FightSystem {

namespace {

bool OnBackgroundChannel(const AudioData& audio) { return audio.Channel() == AudioManager::channel::Background; }

}  // namespace

void Move::MoveInstance::ProjectileInstance::Setup(const ProjectileFrameData& entry, const glm::vec3& position,
                                                   const glm::vec3& direction, Character& owner,
                                                   std::span<engine::Collider*> colliderBuffer,
                                                   const DeathTypeReference& deathType, float sliceChance) {
    const FightSystem::ProjectileData& projectile = entry.Projectile();
    _lastRayHit = engine::RaycastHit{};
    _lastHit = nullptr;
    // Kept as a pointer, not a copy: the entry must stay alive until the flight ends, since Tick,
    // CastHit and End read it.
    _projectileData = &entry;
    _owner = &owner;
    _hitCollisions = colliderBuffer;
    _projectileVisual.Reset();
    _landIndicator.Reset();
    _soundAnchor.Reset();
    _health = projectile.Health();
    _hitCharacters.Clear();

    _direction = engine::math::FromEuler(entry.RotationOffset()) * direction;
    glm::vec3 start = position;
    if (entry.Randomness() != 0.0f) {
        if (entry.SpawnAtTarget()) {
            // The two scatter values go to x and z, so the start height stays as given: (0.5,
            // -0.2) moves the start by (0.5, 0, -0.2).
            const glm::vec2 scatter = entry.GetRandomTargetedRotation();
            start += glm::vec3(scatter.x, 0.0f, scatter.y);
        } else {
            const float yaw = entry.GetRandomUntargetedRotation();
            _direction = engine::math::Yaw(yaw) * _direction;
        }
    }

    _facing = engine::math::LookRotation(_direction);
    _previousPosition = _position = start;
    _lifeTime = projectile.LifeTime();
    _deathType = deathType;
    _sliceChance = sliceChance;

    _hitLayer = owner.HitsLayer();
    GameManager* manager = GameManager::Instance();
    if (manager) {
        const GameSetup& setup = manager->Setup();
        if (projectile.HitObstacles()) _hitLayer |= setup.ProjectilesObstacle();
        if (projectile.HitGround()) _hitLayer |= setup.ProjectilesGroundObstacle();
    }
    _indicatorLayer = owner.GroundLayer();
    _inFlight = true;

    if (manager) {
        if (const engine::Template* visual = projectile.Prefab().Get())
            _projectileVisual = manager->Spawn(visual, _position, _facing);
        if (const engine::Template* indicator = projectile.LandIndicator().Get()) {
            // The indicator first stands at the start position, and stays there when the ray meets
            // nothing within kIndicatorDistance or the owner has no hit world.
            engine::Transform* spawned = manager->Spawn(indicator, _position);
            _landIndicator = spawned;
            IHitWorld* world = owner.HitWorld();
            engine::RaycastHit ground{};
            if (spawned && world &&
                world->Cast(_position, 0.0f, _direction, kIndicatorDistance, std::span(&ground, 1), _indicatorLayer) > 0)
                spawned->SetPosition(ground.point);
        }
    }

    const AudioData& sound = projectile.SpawnAudio();
    if (OnBackgroundChannel(sound)) {
        // Has to follow the visual's spawn, because SoundAnchor prefers the visual; the handle is
        // kept so that End can stop the sound on the same transform.
        _soundAnchor = SoundAnchor();
        sound.Play(_soundAnchor.Get());
    } else {
        sound.Play(owner.Position());
    }
}

void Move::MoveInstance::ProjectileInstance::SetDirection(const glm::vec3& direction) {
    const float length = glm::length(direction);
    // A zero vector would divide by zero below and put NaN into the direction and, through Tick,
    // into the position.
    if (length <= 0.0f) return;
    _direction = direction / length;
    _facing = engine::math::LookRotation(_direction);
}

void Move::MoveInstance::ProjectileInstance::Tick() { Tick(engine::Time::FixedDeltaTime()); }

void Move::MoveInstance::ProjectileInstance::Tick(float stepSeconds) {
    if (!_inFlight) return;
    _lifeTime -= stepSeconds;
    // With 0.05 s left and steps of 0.02 s the projectile moves twice, at 0.03 and 0.01, and ends
    // on the third step without moving or testing.
    if (_lifeTime <= 0.0f) {
        Destroy();
        return;
    }
    _hitCharacters.Tick(stepSeconds);
    _previousPosition = _position;
    _position += _direction * (_projectileData->Projectile().Speed() * stepSeconds);
    CastHit();
}

void Move::MoveInstance::ProjectileInstance::CastHit() {
    if (!_inFlight || !_owner) return;
    IHitWorld* world = _owner->HitWorld();
    if (!world) return;
    const HitFrameData& frame = _projectileData->HitFrames();
    const HitSource source{*world, _owner, _hitCharacters, _deathType, _sliceChance, true};
    if (frame.HitData().CastType() == HitData::castType::Ray) {
        if (CastHitRay(frame, _previousPosition, _position, _hitRayCollisions, source, _hitLayer, _lastRayHit) <= 0)
            return;
    } else {
        if (OverlapHit(frame, _position, _hitCollisions, source, _hitLayer, _lastHit) <= 0) return;
    }
    _health -= 1;
    // With health 2 the first counted step leaves 1 and the second leaves 0, which sets up the
    // end. A starting health of 0 goes to -1 and ends after one counted step, just like 1.
    if (_health <= 0) _lifeTime = 0.0f;
    _projectileData->Projectile().CollisionAudio().Play(_position);
}

void Move::MoveInstance::ProjectileInstance::TickUpdate() {
    engine::Transform* visual = _projectileVisual.Get();
    if (!_inFlight || !visual) return;
    // Looking at position + direction, i.e. along the direction.
    visual->SetPositionAndRotation(_position, _facing);
}

void Move::MoveInstance::ProjectileInstance::Destroy() { End(true); }

void Move::MoveInstance::ProjectileInstance::DestroyQuietly() { End(false); }

void Move::MoveInstance::ProjectileInstance::End(bool showEffect) {
    if (!_inFlight) return;
    // Lowered before anything else: a nested Destroy from the calls below returns at once, and
    // ReturnProjectile refuses an instance still in flight.
    _inFlight = false;
    const FightSystem::ProjectileData& projectile = _projectileData->Projectile();

    // Stopped before the visual is despawned, since the visual may be the transform the sound is
    // attached to.
    if (engine::Transform* anchor = _soundAnchor.Get()) projectile.SpawnAudio().Stop(anchor);
    _soundAnchor.Reset();

    if (GameManager* manager = GameManager::Instance()) {
        if (engine::Transform* visual = _projectileVisual.Get()) manager->Despaw(visual);
        if (engine::Transform* indicator = _landIndicator.Get()) manager->Despaw(indicator);
        if (showEffect)
            if (const engine::Template* effect = projectile.DestroyEffect().Get()) manager->Spawn(effect, _position);
    }
    _projectileVisual.Reset();
    _landIndicator.Reset();

    // The member is cleared before the owner is called. Returning to the pool comes last, because
    // from then on the instance may be set up for another flight.
    Character* owner = _owner;
    _owner = nullptr;
    _hitCollisions = {};
    if (owner) owner->RemoveProjectile(this);
    if (_pool) _pool->ReturnProjectile(this);
}

engine::Transform* Move::MoveInstance::ProjectileInstance::SoundAnchor() const {
    if (engine::Transform* visual = _projectileVisual.Get()) return visual;
    return _owner ? _owner->transform() : nullptr;
}

}  // namespace Tolvern::FightSystem

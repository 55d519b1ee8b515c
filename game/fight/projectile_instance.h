#pragma once
// Move::MoveInstance::ProjectileInstance: a projectile in flight. It flies straight at its
// projectile's speed (nothing pulls it down), tests for hits on every physics step of its owner
// and ends when its lifetime or its health runs out. Instances are plain objects kept by
// ProjectilePool and reused: Setup prepares one for a new flight, Destroy hands it back.
//
// One physics step (Tick): the lifetime runs down (at 0 or less the projectile ends and nothing
// else happens), the record cooldowns run down, it moves, then the hit test (CastHit):
//  - cast type Ray: every collider on the segment it flew this step, into its own 10-hit buffer;
//    the step counts when the cast reported anything;
//  - cast type Sphere: colliders around its position, into the owner's 3-collider buffer; the step
//    counts when a hit counted.
// A counted step costs one health, however many things were touched (each target is hit by the
// records' rules); at 0 health the lifetime becomes 0, so the projectile flies one more step and
// ends at the start of the next. The impact sound plays where the projectile is.
// What it can hit: the owner's hits layer, plus the setup's projectile-obstacle layers when it
// hits obstacles, plus the projectile-ground layers when it hits the ground.
//
// The visual and the landing indicator are pooled objects of the game manager, held weakly: a
// visual destroyed with its scene is simply gone. A spawn sound on the background channel follows
// the visual (or the owner without one) until the projectile ends.
#include <array>
#include <span>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/handle.h"
#include "engine/physics/layer_mask.h"
#include "engine/physics/raycast_hit.h"
#include "game/fight/death_type_reference.h"
#include "game/fight/hit_records.h"
#include "game/fight/move_instance.h"

class Character;
namespace engine {
class Collider;
class Transform;
}  // namespace engine

namespace Tolvern::FightSystem {

class ProjectilePool;
class ProjectileData;

class Move::MoveInstance::ProjectileInstance {
public:
    static constexpr int kRayBufferSize = 10;
    // How far the landing indicator looks for the ground. [Units: world units]
    static constexpr float kIndicatorDistance = 50.0f;

    ProjectileInstance() = default;
    ProjectileInstance(const ProjectileInstance&) = delete;
    ProjectileInstance& operator=(const ProjectileInstance&) = delete;

    // Prepares a new flight: records emptied, health and lifetime from the entry's projectile, the
    // direction turned by the entry's rotation offset and spread by its randomness (a yaw spread in
    // degrees; for a projectile spawned at a target, a scatter of the position in the ground plane
    // instead), the visual and landing indicator spawned, the spawn sound started. The owner must
    // outlive the flight (it ends its projectiles when it goes); `colliderBuffer` is the owner's.
    void Setup(const ProjectileFrameData& entry, const glm::vec3& position, const glm::vec3& direction,
               Character& owner, std::span<engine::Collider*> colliderBuffer, const DeathTypeReference& deathType,
               float sliceChance);
    // Flight direction := the unit vector of `direction` (a zero vector leaves it unchanged).
    void SetDirection(const glm::vec3& direction);

    // One physics step of Time::FixedDeltaTime(), or of `stepSeconds`. [Units: s]
    void Tick();
    void Tick(float stepSeconds);
    // Every rendered frame: the visual to the position, looking along the direction.
    void TickUpdate();
    // Ends the flight: the background sound stops, the visual and the indicator go back to their
    // pools, the destroy effect spawns at the position, the owner forgets the projectile and the
    // instance returns to its pool. Nothing for an instance that is not in flight.
    void Destroy();
    // The same end without the destroy effect (its owner is going, perhaps with its scene).
    void DestroyQuietly();
    // The hit test of this step (above).
    void CastHit();

    bool InFlight() const { return _inFlight; }
    const ProjectileFrameData* ProjectileData() const { return _projectileData; }
    Character* Owner() const { return _owner; }
    const glm::vec3& Position() const { return _position; }
    const glm::vec3& PreviousPosition() const { return _previousPosition; }
    const glm::vec3& Direction() const { return _direction; }
    // [Units: s]
    float LifeTime() const { return _lifeTime; }
    int Health() const { return _health; }
    engine::LayerMask HitLayer() const { return _hitLayer; }
    engine::LayerMask IndicatorLayer() const { return _indicatorLayer; }
    engine::Transform* Visual() const { return _projectileVisual.Get(); }
    engine::Transform* LandIndicator() const { return _landIndicator.Get(); }
    const HitRecords& HitCharacters() const { return _hitCharacters; }
    const engine::RaycastHit& LastRayHit() const { return _lastRayHit; }
    engine::Collider* LastHit() const { return _lastHit; }

private:
    friend class ProjectilePool;

    void End(bool showEffect);
    // Where the background sound is attached: the visual, or the owner without one.
    engine::Transform* SoundAnchor() const;

    const ProjectileFrameData* _projectileData = nullptr;
    Character* _owner = nullptr;
    engine::Handle<engine::Transform> _projectileVisual;
    engine::Handle<engine::Transform> _landIndicator;
    // The transform the background sound was attached to (empty: none was started).
    engine::Handle<engine::Transform> _soundAnchor;
    float _lifeTime = 0.0f;
    glm::vec3 _direction{0.0f, 0.0f, 1.0f};
    // The visual's orientation: looking along the direction (made again when the direction changes).
    glm::quat _facing{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _previousPosition{0.0f};
    glm::vec3 _position{0.0f};
    std::array<engine::RaycastHit, kRayBufferSize> _hitRayCollisions{};
    std::span<engine::Collider*> _hitCollisions;
    HitRecords _hitCharacters;
    int _health = 0;
    DeathTypeReference _deathType;
    float _sliceChance = 0.0f;
    engine::LayerMask _hitLayer = 0;
    engine::LayerMask _indicatorLayer = 0;
    engine::RaycastHit _lastRayHit{};
    engine::Collider* _lastHit = nullptr;

    ProjectilePool* _pool = nullptr;  // the pool that made it
    bool _inFlight = false;
    bool _waiting = false;  // in its pool's queue
};

}  // namespace Tolvern::FightSystem

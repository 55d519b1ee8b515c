/*
 * Answers the fight code's questions about a live scene by passing each one to the service that
 * holds the answer. Nothing is cached: the scene, game manager and effects service are looked up
 * again on every call. If a lookup gives null, the method returns its empty answer: 0 results, a
 * null pointer or no effect. The shape queries write into the caller's span, and the colliders
 * found there can then be resolved by CharacterOf and DamageableOf.
 */
#include "game/fight/scene_hit_world.h"

#include <glm/geometric.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "game/characters/character.h"
#include "game/characters/damageable.h"
#include "game/core/effects/effects_service.h"
#include "game/core/game_manager.h"
#include "game/fight/damage_type_reference.h"
#include "game/fight/damage_types.h"
#include "game/fight/move_owner.h"

namespace Tolvern::FightSystem {

namespace {

// Null when the component has no game object; callers must check before they reach for the physics
// world.
engine::Scene* SceneOf(const engine::Component& user) {
    const engine::GameObject* object = user.gameObject();
    return object ? object->Scene() : nullptr;
}

}  // namespace

int SceneHitWorld::OverlapSphere(const glm::vec3& center, float radius, std::span<engine::Collider*> results,
                                 engine::LayerMask mask) {
    engine::Scene* scene = SceneOf(_user);
    // The negated test also turns away a NaN radius, which `radius < 0` would let through. A
    // radius of exactly 0 passes.
    if (!scene || results.empty() || !(radius >= 0.0f)) return 0;
    return engine::PhysicsWorld::Of(*scene).OverlapSphere(center, radius, results, mask);
}

int SceneHitWorld::Cast(const glm::vec3& origin, float radius, const glm::vec3& direction, float distance,
                        std::span<engine::RaycastHit> results, engine::LayerMask mask) {
    engine::Scene* scene = SceneOf(_user);
    if (!scene || results.empty() || !(distance > 0.0f)) return 0;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Of(*scene);
    // Radius 0.25 sweeps a sphere; 0, a negative value or NaN falls through to the thin ray.
    if (radius > 0.0f) return physics.SphereCastAll(origin, radius, direction, distance, results, mask);
    return physics.RaycastAll(origin, direction, distance, results, mask);
}

IHitTarget* SceneHitWorld::CharacterOf(const engine::Collider* collider) const {
    const GameManager* manager = GameManager::Instance();
    if (!manager || !collider) return nullptr;
    return manager->GetCharacter(collider);
}

IHitDamageable* SceneHitWorld::DamageableOf(const engine::Collider* collider) const {
    const GameManager* manager = GameManager::Instance();
    if (!manager || !collider) return nullptr;
    return manager->GetDamageable(collider);
}

void SceneHitWorld::HitEffect(const DamageTypeReference& damageType, const glm::vec3& origin,
                              const glm::vec3& direction, IHitTarget* target) {
    EffectsService* effects = EffectsService::Instance();
    const DamageTypes* type = damageType.DamageType();
    if (!effects || !type || !target) return;

    HitEffectTarget shown;
    // A character shows the effect at its body centre; any other target at its position.
    const auto* owner = dynamic_cast<const IMoveOwner*>(target);
    shown.bodyCenter = owner ? owner->BodyCenterPosition() : target->Position();
    shown.blockShieldUp = target->ShieldBlocks();
    shown.shield = target->LastShieldHit();
    // A cast across from the target interface to the engine component; it yields null, and `body`
    // stays unset, for a target that is no component.
    if (auto* component = dynamic_cast<engine::Component*>(target)) shown.body = component->gameObject();

    // Without a push direction the effect is turned to face away from the hit's origin.
    const glm::vec3 away = shown.bodyCenter - origin;
    const float length = glm::length(away);
    // Dividing by a length near 0 would give an unusable direction, so a centre on the origin gets
    // the identity rotation. Origin (0,0,0) and centre (0,0,2) give length 2 and direction
    // (0,0,1).
    const glm::quat rotation =
        length > 1e-5f ? engine::math::LookRotation(away / length) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    effects->HitEffect(*type, rotation, direction, shown);
}

}  // namespace Tolvern::FightSystem

#pragma once
// SceneHitWorld: the hit world of a live scene. Shape queries go to the scene's physics world (the
// scene of the component that owns this world); colliders resolve to characters and damageables
// through the game manager's registries; hit effects go to the scene's effects service. Without a
// game manager nothing resolves (every result counts as an obstacle); without an effects service
// no effect shows. Nothing here allocates.
#include <span>

#include <glm/vec3.hpp>

#include "game/fight/hit_target.h"

namespace engine {
class Component;
}

namespace Tolvern::FightSystem {

class SceneHitWorld final : public IHitWorld {
public:
    // `user`: the component whose scene is queried (it must outlive this world).
    explicit SceneHitWorld(const engine::Component& user) : _user(user) {}

    int OverlapSphere(const glm::vec3& center, float radius, std::span<engine::Collider*> results,
                      engine::LayerMask mask) override;
    int Cast(const glm::vec3& origin, float radius, const glm::vec3& direction, float distance,
             std::span<engine::RaycastHit> results, engine::LayerMask mask) override;
    IHitTarget* CharacterOf(const engine::Collider* collider) const override;
    IHitDamageable* DamageableOf(const engine::Collider* collider) const override;
    void HitEffect(const DamageTypeReference& damageType, const glm::vec3& origin, const glm::vec3& direction,
                   IHitTarget* target) override;

private:
    const engine::Component& _user;
};

}  // namespace Tolvern::FightSystem

// (Placeholder definitions until they are written.)
#include "game/fight/scene_hit_world.h"

namespace Tolvern::FightSystem {

int SceneHitWorld::OverlapSphere(const glm::vec3&, float, std::span<engine::Collider*>, engine::LayerMask) { return 0; }
int SceneHitWorld::Cast(const glm::vec3&, float, const glm::vec3&, float, std::span<engine::RaycastHit>,
                        engine::LayerMask) {
    return 0;
}
IHitTarget* SceneHitWorld::CharacterOf(const engine::Collider*) const { return nullptr; }
IHitDamageable* SceneHitWorld::DamageableOf(const engine::Collider*) const { return nullptr; }
void SceneHitWorld::HitEffect(const DamageTypeReference&, const glm::vec3&, const glm::vec3&, IHitTarget*) {}

}  // namespace Tolvern::FightSystem

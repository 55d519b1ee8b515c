#pragma once
// EffectsService: what the game shows around the fighting — blob shadows under the characters,
// blood splats on the floor, hit effects (effect, camera shake, sound) and spell indicators. It
// sits beside the GameManager (one per play scene; the newest is Instance()) and owns the two
// decal renderers, which it keeps at the render camera's position every late frame.
//
//  - BlobShadow(point, size): nothing while real-time shadows are on; otherwise a ray from 0.1
//    above `point` straight down for 5 units against the setup's terrain layers, and on a hit this
//    frame's shadow decal at (point.x, ground + the setup's BlobShadowOffset, point.z), of size
//    size ÷ max(ground distance, 1): a character 3 units up casts a shadow of size ÷ 3.1.
//  - BloodSplat(point, size, colour): a probe 1.1 above `point` shifted by a random point of the
//    unit sphere looks 5 units down for the terrain (the shift only picks the floor height); on a
//    hit a lasting splat at (point.x, ground + 0.1, point.z), size × a random scale in [0.9, 1.9],
//    one of the 4 splat tiles at random. No floor, no splat.
//  - HitEffect(type, originRotation, direction, target): when the type has a hit effect, its shield
//    effect (when a blocking shield is up, or any shield took the hit and holds; else its hit
//    effect) is spawned through the pools at the target's body centre, looking along `direction` (or turned like the origin when the direction
//    is zero), then turned by the type's RotationOffset about its own axes; when the type's shake
//    intensity and decay are both positive, the game camera shakes; the type's hit sound plays at
//    the body centre; the struck body (when given) flashes white for a moment (HitFlashes). A hit
//    that used the shield up also spawns the setup's shield-break effect at the body centre.
//  - DamageDealt(point, amount, heavy, stopsTime): a character lost `amount` to a hit (shield or
//    health); the damage number rises from `point` (the HUD's DamageNumbers, when there is one),
//    and a heavy hit (a knock-back or knock-up) of the hero's own fight (`stopsTime`: the hero
//    dealt or took it) stops time for a moment (HitStop).
//  - SpawnSplat(template, position, rotation): a spell indicator spawned through the pools; the
//    indicator component of each instance is looked up once and remembered.
//
// Authored fields: "_blobShadowRenderer", "_bloodSplatRenderer" (decal renderers of the same
// template: a per-frame one with a soft disc, a persistent ring of splats).
#include <unordered_map>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_id.h"
#include "engine/core/object_ref.h"
#include "engine/render/decal_renderer.h"
#include "game/fight/hit_target.h"
#include "game/core/effects/hit_flash.h"
#include "game/core/effects/hit_stop.h"

namespace engine {
class GameObject;
class Template;
}
namespace Tolvern::FightSystem {
class DamageTypes;
}
class SpellIndicator;
class TopDownCamera;

// What a hit effect needs to know of the character that was hit.
struct HitEffectTarget {
    glm::vec3 bodyCenter{0.0f};  // where the effect and the sound appear
    bool blockShieldUp = false;  // a shield of type Block is up: the shield effect shows instead
    engine::GameObject* body = nullptr;  // the struck body that flashes; null: none
    Tolvern::FightSystem::shieldHit shield = Tolvern::FightSystem::shieldHit::None;  // the shield's part
};

class EffectsService : public engine::Component {
    QUILLO_COMPONENT(EffectsService)

public:
    // Distances of the ground probes. [Units: world units]
    static constexpr float kGroundProbeLength = 5.0f;
    static constexpr float kBlobProbeLift = 0.1f;
    static constexpr float kBloodProbeLift = 1.1f;
    static constexpr float kBloodLift = 0.1f;
    static constexpr int kBloodTiles = 4;

    EffectsService();
    void Fields(engine::Binder& b) override;

    // The newest live service, or null.
    static EffectsService* Instance();

    // [Units: size in world units]
    void BlobShadow(const glm::vec3& point, float size);
    // `colour` is linear RGBA 0..1. [Units: size in world units]
    void BloodSplat(const glm::vec3& point, float size, const glm::vec4& colour);
    void HitEffect(const Tolvern::FightSystem::DamageTypes& damageType, const glm::quat& originRotation,
                   const glm::vec3& direction, const HitEffectTarget& target);
    void DamageDealt(const glm::vec3& point, float amount, bool heavy, bool stopsTime = true);
    // Null when nothing could be spawned (no game manager, no template) or the instance has no
    // indicator.
    SpellIndicator* SpawnSplat(const engine::Template* splatTemplate, const glm::vec3& position,
                               const glm::quat& rotation);

    // Drops every blood splat and this frame's blob shadows: marks on the floor of a level that is
    // being replaced would hang in the air over the next one.
    void ClearDecals();

    engine::DecalRenderer* BlobShadowRenderer() const { return _blobShadowRenderer.Get(); }
    engine::DecalRenderer* BloodSplatRenderer() const { return _bloodSplatRenderer.Get(); }
    // The running white flashes on struck bodies (faded every late frame by scaled time).
    HitFlashes& Flashes() { return _flashes; }
    HitStop& Stop() { return _hitStop; }
    // The scene's top-down camera (looked up when needed and remembered), or null.
    TopDownCamera* Camera();

protected:
    void Awake() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    engine::ObjectRef<engine::DecalRenderer> _blobShadowRenderer;
    engine::ObjectRef<engine::DecalRenderer> _bloodSplatRenderer;
    engine::Handle<TopDownCamera> _camera;
    HitFlashes _flashes;
    HitStop _hitStop;
    // spawned instance (its transform) -> its indicator
    std::unordered_map<engine::ObjectId, engine::Handle<SpellIndicator>> _splatPools;
};

/*
 * Turns fight events into things seen and heard: ground decals, pooled effects, camera shakes,
 * flashes, damage numbers and short time dips. Awake publishes the service through a static
 * handle, and a request skips the part whose collaborator is absent. Requests only start flashes
 * and hit stops; LateUpdate carries them on and ends them. Spawning and the ground layers come
 * from the GameManager's pools and setup.
 */
#include "game/core/effects/effects_service.h"

#include <algorithm>

#include "engine/assets/template.h"
#include "engine/core/math.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "game/core/camera/screen_shake.h"
#include "game/core/camera/top_down_camera.h"
#include "game/core/effects/effect_settings.h"
#include "game/core/effects/spell_indicator.h"
#include "game/core/game_manager.h"
#include "game/fight/damage_types.h"
#include "game/ui/damage_numbers.h"

namespace {
// A handle rather than a raw pointer, so Instance() gives null once the component is gone.
engine::Handle<EffectsService> g_instance;

const glm::vec3 kDown{0.0f, -1.0f, 0.0f};

// The empty setup is a function-local static, so the returned reference stays valid without a
// GameManager.
const GameSetup& CurrentSetup() {
    static const GameSetup none;
    GameManager* game = GameManager::Instance();
    return game ? game->Setup() : none;
}
}  // namespace

EffectsService::EffectsService() { SetUpdatePhases(engine::UpdatePhase::LateUpdate); }

void EffectsService::Fields(engine::Binder& b) {
    b("_blobShadowRenderer", _blobShadowRenderer);
    b("_bloodSplatRenderer", _bloodSplatRenderer);
}

EffectsService* EffectsService::Instance() { return g_instance.Get(); }

void EffectsService::Awake() { g_instance = this; }

void EffectsService::OnDestroy() {
    // Both effects reach outside this object: flashes sit on mesh renderers, the hit stop on the
    // global time scale. Without these calls a service destroyed in mid-effect would leave bodies
    // lit and the game at 0.05 speed.
    _flashes.Clear();
    _hitStop.Cancel();
    // A newer service may hold the handle by now; only the current holder clears it.
    if (g_instance.Get() == this) g_instance.Reset();
}

void EffectsService::LateUpdate() {
    // Flashes slow down with the game, but the hit stop must count real time: at scale 0.05 its
    // 0.07 s would otherwise last 1.4 s.
    _flashes.Step(engine::Time::Delta());
    _hitStop.Step(engine::Time::UnscaledDelta());
    // The renderers' decals are world positions; keeping the renderers at the camera keeps their
    // draw order and culling where the view is.
    const engine::Camera* camera = engine::Camera::Main(*gameObject()->Scene());
    // The two steps above come first, so flashes and stops still end in a scene without a main
    // camera.
    if (!camera) return;
    const glm::vec3 eye = camera->transform()->Position();
    if (engine::DecalRenderer* r = BlobShadowRenderer()) r->transform()->SetPosition(eye);
    if (engine::DecalRenderer* r = BloodSplatRenderer()) r->transform()->SetPosition(eye);
}

void EffectsService::BlobShadow(const glm::vec3& point, float size) {
    engine::DecalRenderer* renderer = BlobShadowRenderer();
    engine::Scene& scene = *gameObject()->Scene();
    if (!renderer || EffectSettings::RealTimeShadowsOn(scene)) return;
    const GameSetup& setup = CurrentSetup();
    engine::RaycastHit hit;
    const glm::vec3 from = point + glm::vec3(0.0f, kBlobProbeLift, 0.0f);
    if (!engine::PhysicsWorld::Of(scene).Raycast(from, kDown, kGroundProbeLength, hit, setup.TerrainLayer())) return;
    // The max keeps the full size near the ground, where the distance is about 0.1. At 3.9 above
    // the ground the distance is 4 and the shadow a quarter of the size.
    const glm::vec3 at{point.x, hit.point.y + setup.BlobShadowOffset(), point.z};
    renderer->Draw(at, size / std::max(hit.distance, 1.0f), 0, engine::Color32(0, 0, 0, 255));
}

void EffectsService::BloodSplat(const glm::vec3& point, float size, const glm::vec4& colour) {
    engine::DecalRenderer* renderer = BloodSplatRenderer();
    if (!renderer) return;
    const glm::vec3 shift = engine::Random::InsideUnitSphere();
    // The lift of 1.1 is more than the unit sphere's radius, so even the lowest shift starts the
    // ray 0.1 above the point.
    const glm::vec3 probe = point + shift + glm::vec3(0.0f, kBloodProbeLift, 0.0f);
    engine::RaycastHit hit;
    engine::PhysicsWorld& world = engine::PhysicsWorld::Of(*gameObject()->Scene());
    if (!world.Raycast(probe, kDown, kGroundProbeLength, hit, CurrentSetup().TerrainLayer())) return;
    const float scale = engine::Random::Range(0.9f, 1.9f);
    const int tile = engine::Random::Range(0, kBloodTiles);
    const glm::vec3 at{point.x, hit.point.y + kBloodLift, point.z};
    renderer->Draw(at, scale * size, tile, engine::Color32::FromColor(colour));
}

void EffectsService::HitEffect(const Tolvern::FightSystem::DamageTypes& damageType, const glm::quat& originRotation,
                               const glm::vec3& direction, const HitEffectTarget& target) {
    // The hit effect gates the whole block: a type that has only a shield effect spawns nothing,
    // even on a shield that holds.
    if (damageType.HitEffect()) {
        const glm::quat rotation =
            direction == glm::vec3(0.0f) ? originRotation : engine::math::LookRotation(direction);
        // A shield that broke shows the hit effect, unless a block shield is up as well.
        const bool shieldHolds = target.blockShieldUp || target.shield == Tolvern::FightSystem::shieldHit::Took;
        const engine::Template* effect = shieldHolds ? damageType.ShieldEffect().Get() : damageType.HitEffect().Get();
        GameManager* game = GameManager::Instance();
        if (effect && game)
            if (engine::Transform* spawned = game->Spawn(effect, target.bodyCenter, rotation))
                spawned->Rotate(damageType.RotationOffset(), engine::Space::Self);
    }
    if (damageType.CameraShakeIntensity() > 0.0f && damageType.CameraShakeDecay() > 0.0f)
        if (TopDownCamera* camera = Camera())
            if (ScreenShake* shake = camera->ScreenShake())
                shake->Shake(damageType.CameraShakeIntensity(), damageType.CameraShakeDecay());
    damageType.HitAudio().Play(target.bodyCenter);
    if (target.shield == Tolvern::FightSystem::shieldHit::Broke)
        if (GameManager* game = GameManager::Instance())
            game->Spawn(game->Setup().ShieldBreak().Get(), target.bodyCenter);
    if (target.body) _flashes.Start(*target.body);
}

void EffectsService::DamageDealt(const glm::vec3& point, float amount, bool heavy, bool stopsTime) {
    // The negated test turns away NaN along with zero and negative amounts.
    if (!(amount > 0.0f)) return;
    if (auto* numbers = Tolvern::UI::DamageNumbers::Instance()) numbers->Show(point, amount, heavy);
    if (heavy && stopsTime) _hitStop.Start();
}

SpellIndicator* EffectsService::SpawnSplat(const engine::Template* splatTemplate, const glm::vec3& position,
                                           const glm::quat& rotation) {
    GameManager* game = GameManager::Instance();
    if (!game || !splatTemplate) return nullptr;
    engine::Transform* instance = game->Spawn(splatTemplate, position, rotation);
    if (!instance) return nullptr;
    // The key is the instance's transform id, so a reused instance skips the child search. A null
    // result is stored too, and later spawns of that instance return null without searching.
    auto it = _splatPools.find(instance->Id());
    if (it == _splatPools.end())
        it = _splatPools.emplace(instance->Id(), instance->gameObject()->GetComponentInChildren<SpellIndicator>(true))
                 .first;
    return it->second.Get();
}

void EffectsService::ClearDecals() {
    if (engine::DecalRenderer* r = BlobShadowRenderer()) r->Clear();
    if (engine::DecalRenderer* r = BloodSplatRenderer()) r->Clear();
}

TopDownCamera* EffectsService::Camera() {
    // Searches only while the handle is empty, so a destroyed camera is replaced by one the scene
    // has then.
    if (!_camera) _camera = gameObject()->Scene()->FindObjectOfType<TopDownCamera>();
    return _camera.Get();
}

/*
 * Drives a shadow object from its caster's pose. Enabling registers it with the game manager and
 * queues a routine that runs the virtual StartStep at the end of the frame; from then on each
 * managed late update calls the virtual LateStep. Derived kinds override these two steps and reuse
 * Mirror, BuildCopy and Place. _initPending marks a waiting routine and _init a started one; _init
 * is never cleared, so enabling again does not repeat the start.
 */
#include "game/core/shadows/mimic_shadow.h"

#include "engine/assets/instantiate.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/core/game_manager.h"

namespace {
engine::Material DefaultShadowMaterial() {
    engine::Material m;
    m.color = {0.0f, 0.0f, 0.0f, 0.45f};
    m.unlit = true;
    m.castShadows = false;
    m.receiveShadows = false;
    return m;
}
}  // namespace

MimicShadow::MimicShadow() : _material(DefaultShadowMaterial()) {}

void MimicShadow::Fields(engine::Binder& b) {
    b("_caster", _caster);
    b("_lightDirection", _lightDirection);
    b("_material", _material);
}

void MimicShadow::OnEnable() {
    AddUpdateable();
    // Deactivation stops the routine, so a shadow switched off before it started starts later.
    if (!_init && !_initPending) {
        _initPending = true;
        engine::StartRoutine(this, InitAtEndOfFrame());
    }
}

void MimicShadow::OnDisable() {
    RemoveUpdateable();
    // Left set, this flag would keep the next OnEnable from queuing the routine again.
    _initPending = false;
}

void MimicShadow::OnDestroy() { RemoveUpdateable(); }

void MimicShadow::AddUpdateable() {
    if (GameManager* game = GameManager::Instance()) game->AddUpdateable(this);
}

void MimicShadow::RemoveUpdateable() {
    if (GameManager* game = GameManager::Instance()) game->RemoveUpdateable(this);
}

engine::Routine MimicShadow::InitAtEndOfFrame() {
    co_await engine::WaitForEndOfFrame();
    _initPending = false;
    _init = true;
    StartStep();
}

void MimicShadow::Mirror() { transform()->SetLocalScale({1.0f, -1.0f, 1.0f}); }

namespace {
// Removes from `object` and its subtree every component a shadow copy must not have.
void StripToRenderers(engine::GameObject* object, const engine::Material& material) {
    engine::Scene* scene = object->Scene();
    // Walks backwards so that removing a component leaves the indices still to visit unchanged.
    for (std::size_t i = object->ComponentCount(); i-- > 0;) {
        engine::Component* c = object->ComponentAt(i);
        if (c == object->transform() || dynamic_cast<engine::MeshFilter*>(c)) continue;
        if (auto* renderer = dynamic_cast<engine::MeshRenderer*>(c)) {
            renderer->SetMaterial(material);
            continue;
        }
        scene->DestroyImmediate(c);
    }
    for (engine::Transform* child : object->transform()->Children()) StripToRenderers(child->gameObject(), material);
}
}  // namespace

engine::GameObject* MimicShadow::BuildCopy() {
    const engine::GameObject* caster = _caster.Get();
    if (!caster) return nullptr;
    engine::Scene& scene = *gameObject()->Scene();
    engine::GameObject* copy = nullptr;
    {
        // The copy's components wake up only at the end of the batch: the ones removed before
        // then (characters, colliders, animation) never run at all.
        const engine::Scene::Construction batch(scene);
        copy = engine::Instantiate(scene, *caster, transform());
        StripToRenderers(copy, _material);
    }
    // Clears the copy's own offset and turn, so that its pose comes from this object alone; its
    // scale stays as instantiated.
    copy->transform()->SetLocalPositionAndRotation(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    return copy;
}

void MimicShadow::StartStep() {
    Mirror();
    Place();
}

void MimicShadow::Place() {
    const engine::GameObject* caster = _caster.Get();
    if (!caster) return;
    const engine::Transform* from = caster->transform();
    transform()->SetPositionAndRotation(from->Position(), from->Rotation());
    // The pose is rewritten from the caster just before, so this turn does not build up from frame
    // to frame.
    transform()->Rotate(_lightDirection, engine::Space::Self);
}

void MimicShadow::LateStep() { Place(); }

// The object is registered from OnEnable on, so late updates that come before the start step must
// be ignored.
void MimicShadow::ManagedLateUpdate() {
    if (_init) LateStep();
}

/*
 * Lays frames over interface elements and markers on scene objects, and keeps them on their
 * targets until they time out, are withdrawn or lose the target. A request takes an instance from
 * a pool or copies the template, records it with handles to the target and returns an id. The late
 * update ages and moves the records and collects the ids to drop, then removes those, which sends
 * the instances back to their pools. The helper component then sets its rect's offsets again in
 * the same phase.
 */
#include "game/tutorial/highlight_manager.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/instantiate.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

namespace {
engine::Handle<HighlightManager> g_instance;

// A target counts as gone from the moment its destruction is asked for: a frame laid under the
// target's parent must be taken back before the end of the frame takes it along.
bool Gone(const engine::GameObject* object) { return !object || object->IsPendingDestroy(); }
}  // namespace

HighlightManager::HighlightManager() { SetUpdatePhases(engine::UpdatePhase::LateUpdate); }

HighlightManager::~HighlightManager() = default;

void HighlightManager::Fields(engine::Binder& b) {
    b("UIHighlight", UIHighlight);
    b("sceneHighlight", sceneHighlight);
    b("uiSizeMultiplier", uiSizeMultiplier);
    b("testObject", testObject);
}

void HighlightManager::Methods(engine::MethodList& m) {
    m("Test", &HighlightManager::Test);
    m("DeactivateHighlight", &HighlightManager::DeactivateHighlight);
}

HighlightManager* HighlightManager::Instance() { return g_instance.Get(); }

void HighlightManager::Awake() {
    if (Instance() && Instance() != this) {
        engine::Log::Warning("Multiple highlight managers active");
        return;
    }
    g_instance = this;
}

// The instance handed out is in no pool any more, so the caller must record it or it is lost to
// reuse. Null when the pool is empty and there is no template or scene to copy from.
engine::GameObject* HighlightManager::Take(Pool pool) {
    auto& free = PoolOf(pool);
    while (!free.empty()) {
        engine::GameObject* last = free.back().Get();
        free.pop_back();
        // Instances destroyed while they lay free are dropped here and the next one is tried.
        if (!Gone(last)) return last;
    }
    engine::GameObject* preset = Preset(pool);
    if (!preset || !gameObject()->Scene()) return nullptr;
    return engine::Instantiate(*gameObject()->Scene(), *preset, preset->transform()->Parent());
}

void HighlightManager::FitToTarget(HighlightData& data) const {
    engine::RectTransform* target = data.followTargetRect.Get();
    engine::RectTransform* own = data.rect.Get();
    if (!target || !own) return;
    std::array<glm::vec3, 4> corners;
    target->GetWorldCorners(corners);
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre and their difference
    // the size.
    const glm::vec3 centre = (corners[0] + corners[2]) * 0.5f;
    const glm::vec3 extent = corners[2] - corners[0];
    // The multiplier counts twice: 1.5 makes a scale of 2.25, and a target 200 units wide gets a
    // frame 450 wide.
    const float scale = uiSizeMultiplier * uiSizeMultiplier;
    // The target's corners are world points (screen pixels); the frame is placed in its parent's
    // space, which may scale (a canvas that fits the screen) and lie in another branch of the
    // interface. The frame is anchored at its parent's centre, so its anchored position is the
    // target's centre seen from there.
    engine::Transform* parent = own->transform()->Parent();
    glm::vec3 localCentre = centre, localExtent = extent;
    glm::vec2 reference(0.0f);
    if (parent) {
        localCentre = parent->InverseTransformPoint(centre);
        localExtent = parent->InverseTransformVector(extent);
        if (const auto* parentRect = parent->gameObject()->GetComponent<engine::RectTransform>())
            reference = parentRect->Rect().Center();
    }
    own->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    own->SetPivot({0.5f, 0.5f});
    // A mirrored parent or target can make the extent negative, hence the absolute values.
    own->SetSizeDelta(glm::vec2(std::abs(localExtent.x), std::abs(localExtent.y)) * scale);
    // The parent's rect centre may lie away from its origin: with the target at (30, 0) and that
    // centre at (10, 0), the anchored position is (20, 0).
    own->SetAnchoredPosition(glm::vec2(localCentre.x, localCentre.y) - reference);
}

int HighlightManager::HighlightUIElement(engine::RectTransform* target, bool infinite, float lifetime) {
    if (!target || Gone(target->gameObject())) return -1;
    engine::GameObject* instance = Take(Pool::UI);
    if (!instance) return -1;
    instance->SetActive(true);
    engine::Transform* parent = target->transform()->Parent();
    // Under an inactive parent the frame would not show, so it then stays where the pool left it
    // and FitToTarget converts into that space.
    if (parent && parent->gameObject()->ActiveInHierarchy()) instance->transform()->SetParent(parent, true);

    HighlightData data;
    data.anim = instance;
    data.pool = Pool::UI;
    data.infinite = infinite;
    data.remainingTime = lifetime;
    data.follow = true;
    data.followTarget = target->gameObject();
    data.followTargetRect = target;
    data.rect = instance->GetComponent<engine::RectTransform>();
    // Fitted now, so a reused instance does not keep the place and size of its last target until
    // the next late update.
    FitToTarget(data);
    data.id = ++_currentID;
    _activeHighlights.push_back(data);
    return data.id;
}

int HighlightManager::HighlightSceneObject(engine::GameObject* target, bool infinite, float lifetime) {
    if (Gone(target)) return -1;
    engine::GameObject* instance = Take(Pool::Scene);
    if (!instance) return -1;
    instance->SetActive(true);
    instance->transform()->SetPosition(target->transform()->Position());

    HighlightData data;
    data.anim = instance;
    data.pool = Pool::Scene;
    data.infinite = infinite;
    data.remainingTime = lifetime;
    data.follow = true;
    data.followTarget = target;
    data.id = ++_currentID;
    _activeHighlights.push_back(data);
    return data.id;
}

const HighlightManager::HighlightData* HighlightManager::Find(int id) const {
    for (const HighlightData& data : _activeHighlights)
        if (data.id == id) return &data;
    return nullptr;
}

void HighlightManager::Release(HighlightData& data) {
    engine::GameObject* instance = data.anim.Get();
    if (Gone(instance)) return;  // taken along with something else: the pool makes a new one
    engine::GameObject* preset = Preset(data.pool);
    // Back beside the template, so that a pooled instance is not destroyed along with its former
    // target's parent.
    instance->transform()->SetParent(preset ? preset->transform()->Parent() : nullptr, true);
    instance->SetActive(false);
    PoolOf(data.pool).emplace_back(instance);
}

void HighlightManager::DeactivateHighlight(int id) {
    auto it = std::find_if(_activeHighlights.begin(), _activeHighlights.end(),
                           [id](const HighlightData& d) { return d.id == id; });
    if (it == _activeHighlights.end()) return;
    // A copy, since the erase destroys the record that Release still needs.
    HighlightData data = *it;
    _activeHighlights.erase(it);
    Release(data);
}

void HighlightManager::Test() {
    engine::GameObject* object = testObject.Get();
    if (!object) return;
    HighlightUIElement(object->GetComponent<engine::RectTransform>(), false, 5.0f);
}

void HighlightManager::LateUpdate() {
    _toDelete.clear();
    const float dt = engine::Time::Delta();
    for (HighlightData& data : _activeHighlights) {
        if (!data.infinite) {
            // A lifetime of 0.05 s with frames of 0.02 s leaves 0.03, 0.01, then -0.01, so the
            // highlight goes in the third frame.
            data.remainingTime -= dt;
            // Marked, not removed, because DeactivateHighlight erases from the vector this loop
            // walks.
            if (data.remainingTime < 0.0f) _toDelete.push_back(data.id);
        }
        engine::GameObject* target = data.followTarget.Get();
        if (Gone(target) || Gone(data.anim.Get())) {
            _toDelete.push_back(data.id);
            continue;
        }
        if (!data.follow) continue;
        if (data.pool == Pool::Scene) {
            data.anim->transform()->SetPosition(target->transform()->Position());
        } else {
            FitToTarget(data);
        }
    }
    // A record marked twice (timed out and target gone) is removed once: the second look-up
    // finds nothing.
    for (int id : _toDelete) DeactivateHighlight(id);
}

// ---- HighlightUIHelper ----------------------------------------------------------------------

HighlightUIHelper::HighlightUIHelper() { SetUpdatePhases(engine::UpdatePhase::LateUpdate); }

void HighlightUIHelper::Fields(engine::Binder& b) {
    b("offsetMinMax", offsetMinMax);
    b("rect", rect);
}

void HighlightUIHelper::Apply() {
    engine::RectTransform* r = rect.Get();
    if (!r) return;
    // One vector holds both corners: (-8, -8, 8, 8) gives (-8, -8) and (8, 8), a rim of 8 units
    // when the rect is stretched over its parent.
    r->SetOffsetMin({offsetMinMax.x, offsetMinMax.y});
    r->SetOffsetMax({offsetMinMax.z, offsetMinMax.w});
}

#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/render/renderer.h"
#include "engine/ui/canvas_drawer.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/world_follower.h"

namespace engine {

namespace {

struct Registry {
    std::vector<Handle<Canvas>> enabled;  // in the order they were enabled
    std::vector<Canvas*> roots;           // of the last UpdateAll
    glm::vec2 screenOverride{0.0f};
};

Registry& Canvases() {
    static Registry registry;
    return registry;
}

UiRect Intersect(const UiRect& a, const UiRect& b) {
    const glm::vec2 lo = glm::max(a.min, b.min);
    const glm::vec2 hi = glm::min(a.Max(), b.Max());
    return {lo, glm::max(hi - lo, glm::vec2(0.0f))};
}

}  // namespace

struct Canvas::VisitState {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocks = true;
    bool receives = false;
    bool clipped = false;
    UiRect clip;
};

void Canvas::Fields(Binder& b) {
    b("sortingOrder", _sortingOrder);
    b("scaleMode", _scaleMode);
    b("scaleFactor", _scaleFactor);
    b.RequireRange("scaleFactor", _scaleFactor, 0.01f, 100.0f);
    b("referenceResolution", _referenceResolution);
    b.RequireRange("referenceResolution", std::min(_referenceResolution.x, _referenceResolution.y), 1.0f, 1e6f);
    b("matchWidthOrHeight", _match);
    b.RequireRange("matchWidthOrHeight", _match, 0.0f, 1.0f);
}

void Canvas::SetConstantScaleFactor(float factor) {
    if (factor > 0.0f) _scaleFactor = factor;
}

void Canvas::SetReferenceResolution(glm::vec2 resolution) {
    if (resolution.x > 0.0f && resolution.y > 0.0f) _referenceResolution = resolution;
}

void Canvas::SetMatchWidthOrHeight(float match) {
    if (!std::isnan(match)) _match = std::clamp(match, 0.0f, 1.0f);
}

float Canvas::ScaleFactorFor(glm::vec2 screen) const {
    if (_scaleMode == CanvasScaleMode::ConstantPixelSize) return _scaleFactor > 0.0f ? _scaleFactor : 1.0f;
    if (!(screen.x > 0.0f && screen.y > 0.0f && _referenceResolution.x > 0.0f && _referenceResolution.y > 0.0f))
        return 1.0f;
    // Blend in log space, so that matching halfway between a twice-as-wide and a half-as-tall
    // screen keeps the scale at 1.
    const float byWidth = std::log2(screen.x / _referenceResolution.x);
    const float byHeight = std::log2(screen.y / _referenceResolution.y);
    return std::exp2(byWidth + (byHeight - byWidth) * _match);
}

bool Canvas::IsRootCanvas() const {
    for (const Transform* p = transform()->Parent(); p; p = p->Parent())
        if (p->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

glm::vec2 Canvas::ScreenSize() {
    const glm::vec2 fixed = Canvases().screenOverride;
    if (fixed.x > 0.0f && fixed.y > 0.0f) return fixed;
    if (const Renderer* r = Renderer::Current())
        return {static_cast<float>(r->Width()), static_cast<float>(r->Height())};
    if (const Input* input = Input::Current()) return input->ScreenSize();
    return {1280.0f, 720.0f};
}

void Canvas::SetScreenSize(glm::vec2 size) { Canvases().screenOverride = size; }

const std::vector<Canvas*>& Canvas::Roots() { return Canvases().roots; }

void Canvas::Awake() {
    if (!gameObject()->GetComponent<RectTransform>())
        Log::Warning("Canvas '" + gameObject()->Name() + "' has no RectTransform: nothing below it is laid out");
}

void Canvas::OnEnable() {
    CanvasDrawer::EnsureInstalled();
    auto& list = Canvases().enabled;
    std::erase_if(list, [this](const Handle<Canvas>& h) { return !h || h.Get() == this; });
    list.emplace_back(this);
}

void Canvas::OnDisable() {
    auto& registry = Canvases();
    std::erase_if(registry.enabled, [this](const Handle<Canvas>& h) { return !h || h.Get() == this; });
    std::erase(registry.roots, this);
    _items.clear();
    _selectables.clear();
}

void Canvas::UpdateAll() {
    Registry& registry = Canvases();
    registry.roots.clear();
    std::erase_if(registry.enabled, [](const Handle<Canvas>& h) { return !h; });
    for (const auto& h : registry.enabled)
        if (Canvas* c = h.Get(); c->IsActiveAndEnabled() && c->IsRootCanvas()) registry.roots.push_back(c);
    // Ties keep the order of enabling. An insertion sort: a handful of canvases, and unlike
    // std::stable_sort it needs no scratch buffer from the heap every frame.
    auto& roots = registry.roots;
    for (std::size_t i = 1; i < roots.size(); ++i)
        for (std::size_t j = i; j > 0 && roots[j]->_sortingOrder < roots[j - 1]->_sortingOrder; --j)
            std::swap(roots[j], roots[j - 1]);
    const glm::vec2 screen = ScreenSize();
    for (Canvas* c : registry.roots) c->Rebuild(screen);
}

void Canvas::Rebuild(glm::vec2 screen) {
    _items.clear();
    _selectables.clear();
    _screen = screen;
    _currentScale = ScaleFactorFor(screen);
    Visit(transform(), glm::vec2(0.0f), glm::vec2(0.0f), VisitState{}, true);
}

void Canvas::Visit(Transform* node, glm::vec2 parentMin, glm::vec2 parentMax, VisitState s, bool root) {
    GameObject* go = node->gameObject();
    if (!go->ActiveInHierarchy()) return;

    RectTransform* rect = nullptr;
    CanvasGroup* group = nullptr;
    LayoutGroup* layout = nullptr;
    ContentSizeFitter* fitter = nullptr;
    ScrollRect* scroll = nullptr;
    Canvas* canvas = nullptr;
    CanvasRaycaster* raycaster = nullptr;
    bool mask = false;
    bool hidden = false;
    for (std::size_t i = 0, n = go->ComponentCount(); i < n; ++i) {
        Component* c = go->ComponentAt(i);
        if (auto* x = dynamic_cast<RectTransform*>(c)) rect = rect ? rect : x;
        else if (auto* x = dynamic_cast<CanvasGroup*>(c)) group = x->IsActiveAndEnabled() ? x : group;
        else if (auto* x = dynamic_cast<LayoutGroup*>(c)) layout = x->IsActiveAndEnabled() ? x : layout;
        else if (auto* x = dynamic_cast<ContentSizeFitter*>(c)) fitter = x->IsActiveAndEnabled() ? x : fitter;
        else if (auto* x = dynamic_cast<ScrollRect*>(c)) scroll = x->IsActiveAndEnabled() ? x : scroll;
        else if (auto* x = dynamic_cast<Canvas*>(c)) canvas = x;
        else if (auto* x = dynamic_cast<CanvasRaycaster*>(c)) raycaster = x;
        else if (auto* x = dynamic_cast<RectMask*>(c)) mask |= x->IsActiveAndEnabled();
        else if (auto* x = dynamic_cast<WorldFollower*>(c)) hidden |= x->IsActiveAndEnabled() && x->Hidden();
    }
    if (canvas && !canvas->IsActiveAndEnabled()) return;  // a disabled inner canvas hides its subtree
    if (hidden) return;  // a widget over a point behind the camera
    if (canvas && raycaster) s.receives = raycaster->IsActiveAndEnabled();
    if (group) {
        if (group->IgnoreParentGroups()) {
            s.alpha = group->Alpha();
            s.interactable = group->Interactable();
            s.blocks = group->BlocksRaycasts();
        } else {
            s.alpha *= group->Alpha();
            s.interactable = s.interactable && group->Interactable();
            s.blocks = s.blocks && group->BlocksRaycasts();
        }
    }
    if (rect) {
        if (root) {
            rect->ApplyAsCanvasRoot(_screen, _currentScale);
        } else {
            if (fitter) fitter->Fit(*rect);
            rect->Apply(parentMin, parentMax);
        }
        if (mask) {
            const UiRect r = rect->ScreenRect();
            s.clip = s.clipped ? Intersect(s.clip, r) : r;
            s.clipped = true;
        }
    }

    for (std::size_t i = 0, n = go->ComponentCount(); i < n; ++i) {
        Component* c = go->ComponentAt(i);
        if (auto* sel = dynamic_cast<Selectable*>(c); sel && sel->IsActiveAndEnabled()) {
            sel->SetGroupsAllowInteraction(s.interactable);
            sel->ApplyTint();
            if (rect && s.receives && sel->IsInteractable() && sel->Navigation() != NavigationMode::None)
                _selectables.push_back(sel);
        }
        if (auto* g = dynamic_cast<Graphic*>(c); g && rect && g->IsActiveAndEnabled())
            _items.push_back(CanvasItem{g, s.alpha, s.receives && s.blocks && g->RaycastTarget(), s.clipped, s.clip});
    }

    if (layout && rect) layout->Arrange(*rect);
    const UiRect own = rect ? rect->Rect() : UiRect{};
    for (Transform* child : node->Children()) Visit(child, own.min, own.Max(), s, false);
    if (scroll) scroll->Clamp();
}

}  // namespace engine

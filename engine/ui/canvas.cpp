/*
 * Keeps a process-wide list of enabled canvases and turns each root's object tree into a flat draw
 * list and a list of focusable widgets. UpdateAll picks and sorts the roots; Rebuild then sets a
 * root's scale and starts Visit, a depth-first walk that hands inherited alpha, input and clip
 * state down by value. Each pass refills both lists, so their raw pointers hold only until objects
 * change. The shared state sits in plain statics without a lock, so these calls belong on one
 * thread.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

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

// The enabled list holds handles, which test false once their canvas is gone; the roots are raw
// pointers, refilled by UpdateAll and pruned by OnDisable.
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

// Copied at every step down the tree, so a group or mask affects its own subtree and not its
// siblings. Input starts off: receives stays false until a canvas with an enabled raycaster turns
// it on.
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
    // NaN is turned away first because std::clamp would pass it through.
    if (!std::isnan(match)) _match = std::clamp(match, 0.0f, 1.0f);
}

namespace {
float g_interfaceScale = 1.0f;
}

void Canvas::SetInterfaceScale(float scale) { g_interfaceScale = scale > 0.0f ? scale : 1.0f; }
float Canvas::InterfaceScale() { return g_interfaceScale; }

float Canvas::ScaleFactorFor(glm::vec2 screen) const {
    if (_scaleMode == CanvasScaleMode::ConstantPixelSize) return (_scaleFactor > 0.0f ? _scaleFactor : 1.0f) * g_interfaceScale;
    // Written as a negated test so that NaN lands here too; zero or negative sizes would give log2
    // no finite result.
    if (!(screen.x > 0.0f && screen.y > 0.0f && _referenceResolution.x > 0.0f && _referenceResolution.y > 0.0f))
        return g_interfaceScale;
    // Blend in log space, so that matching halfway between a twice-as-wide and a half-as-tall
    // screen keeps the scale at 1.
    const float byWidth = std::log2(screen.x / _referenceResolution.x);
    const float byHeight = std::log2(screen.y / _referenceResolution.y);
    // With reference 1920 x 1080, screen 3840 x 1080 and match 0.5, byWidth is 1 and byHeight 0,
    // so the blend is 0.5 and the scale about 1.41 before the interface scale.
    return std::exp2(byWidth + (byHeight - byWidth) * _match) * g_interfaceScale;
}

// The enabled state of a Canvas above is not asked for, so disabling an outer canvas does not
// promote the inner ones to roots.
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
    // Taking this canvas out first avoids duplicates and moves a re-enabled one to the end, which
    // decides ties in drawing order.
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
    // The strict comparison keeps ties in place: A 5, B 0, C 5 becomes B, A, C, as C is not less
    // than A.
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

namespace {

// What a component is to the layout walk, worked out once per component type: the walk visits
// every widget twice a frame, and a chain of failed dynamic_casts per component (each comparing
// type names) was most of its cost. A type's role is found with dynamic_cast the first time it is
// met; the walk then uses static_cast, valid because every role is a plain (non-virtual) base.
enum : unsigned {
    // The low four bits hold one exclusive kind, leaving room up to 15; higher bits are flags that
    // combine with it, so a graphic that is also a mask has role 0x28.
    kNone = 0, kRect, kGroup, kLayout, kFitter, kScroll, kCanvas, kRaycaster, kMask, kFollower,
    kKindMask = 0x0f,
    kSelectable = 0x10,
    kGraphic = 0x20,
};

unsigned RoleOf(Component* c) {
    struct Entry {
        const std::type_info* type;
        unsigned role;
    };
    static std::vector<Entry> known;  // a few dozen component types at most
    const std::type_info* type = &typeid(*c);
    for (const Entry& e : known)
        if (e.type == type) return e.role;
    unsigned role = kNone;
    if (dynamic_cast<RectTransform*>(c)) role = kRect;
    else if (dynamic_cast<CanvasGroup*>(c)) role = kGroup;
    else if (dynamic_cast<LayoutGroup*>(c)) role = kLayout;
    else if (dynamic_cast<ContentSizeFitter*>(c)) role = kFitter;
    else if (dynamic_cast<ScrollRect*>(c)) role = kScroll;
    else if (dynamic_cast<Canvas*>(c)) role = kCanvas;
    else if (dynamic_cast<CanvasRaycaster*>(c)) role = kRaycaster;
    else if (dynamic_cast<RectMask*>(c)) role = kMask;
    else if (dynamic_cast<WorldFollower*>(c)) role = kFollower;
    if (dynamic_cast<Selectable*>(c)) role |= kSelectable;
    if (dynamic_cast<Graphic*>(c)) role |= kGraphic;
    known.push_back({type, role});
    return role;
}

}  // namespace

// Works in a fixed order: gather the components, apply state and rectangle, collect this object's
// widgets, arrange, then recurse. An early return drops the whole subtree from both lists.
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
    // Everything is gathered before it is used, since components may come in any order. The first
    // RectTransform wins; for groups, layouts, fitters and scroll rects the last active one does.
    // Canvas and raycaster are taken even when disabled, because the checks below need that state.
    for (std::size_t i = 0, n = go->ComponentCount(); i < n; ++i) {
        Component* c = go->ComponentAt(i);
        switch (RoleOf(c) & kKindMask) {
            case kRect: rect = rect ? rect : static_cast<RectTransform*>(c); break;
            case kGroup: if (c->IsActiveAndEnabled()) group = static_cast<CanvasGroup*>(c); break;
            case kLayout: if (c->IsActiveAndEnabled()) layout = static_cast<LayoutGroup*>(c); break;
            case kFitter: if (c->IsActiveAndEnabled()) fitter = static_cast<ContentSizeFitter*>(c); break;
            case kScroll: if (c->IsActiveAndEnabled()) scroll = static_cast<ScrollRect*>(c); break;
            case kCanvas: canvas = static_cast<Canvas*>(c); break;
            case kRaycaster: raycaster = static_cast<CanvasRaycaster*>(c); break;
            case kMask: mask |= c->IsActiveAndEnabled(); break;
            case kFollower: hidden |= c->IsActiveAndEnabled() && static_cast<WorldFollower*>(c)->Hidden(); break;
            default: break;
        }
    }
    if (canvas && !canvas->IsActiveAndEnabled()) return;  // a disabled inner canvas hides its subtree
    if (hidden) return;  // a widget over a point behind the camera
    // An inner canvas without a raycaster keeps the inherited setting; a root without one stays
    // without input.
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
            // Fitting comes before Apply so that the rectangle is placed with the fitted size.
            if (fitter) fitter->Fit(*rect);
            rect->Apply(parentMin, parentMax);
        }
        // Set before the widgets are collected, so a mask also clips the graphics on its own
        // object; nested masks narrow the clip.
        if (mask) {
            const UiRect r = rect->ScreenRect();
            s.clip = s.clipped ? Intersect(s.clip, r) : r;
            s.clipped = true;
        }
    }

    for (std::size_t i = 0, n = go->ComponentCount(); i < n; ++i) {
        Component* c = go->ComponentAt(i);
        const unsigned role = RoleOf(c);
        if (!(role & (kSelectable | kGraphic))) continue;
        if (auto* sel = role & kSelectable ? static_cast<Selectable*>(c) : nullptr; sel && sel->IsActiveAndEnabled()) {
            // Passed on first, so the tint and the IsInteractable test below can reflect this
            // pass's groups.
            sel->SetGroupsAllowInteraction(s.interactable);
            sel->ApplyTint();
            // The blocks state is left out here: a group that lets pointers through can still hold
            // focusable widgets.
            if (rect && s.receives && sel->IsInteractable() && sel->Navigation() != NavigationMode::None)
                _selectables.push_back(sel);
        }
        if (auto* g = role & kGraphic ? static_cast<Graphic*>(c) : nullptr; g && rect && g->IsActiveAndEnabled())
            _items.push_back(CanvasItem{g, s.alpha, s.receives && s.blocks && g->RaycastTarget(), s.clipped, s.clip});
    }

    // Arrange needs this object's placed rectangle and must precede the children, whose own Apply
    // follows in the loop.
    if (layout && rect) layout->Arrange(*rect);
    const UiRect own = rect ? rect->Rect() : UiRect{};
    for (Transform* child : node->Children()) Visit(child, own.min, own.Max(), s, false);
    // Left until last, when the content below has been laid out in this pass.
    if (scroll) scroll->Clamp();
}

}  // namespace engine

/*
 * Shows and hides screens and dialogs as panels on one stack, and turns the back button into
 * opening or closing them. A panel first asks the manager for the top place, which covers the
 * panel beneath, and only then switches its own parts on; closing pops it, reopens the one
 * uncovered and hides itself last. `_open` decides whether events, animation and camera clipping
 * run, so repeating a show or hide does not raise them twice. The stack holds handles, so
 * destroyed panels drop out when it is next pruned.
 */
#include "game/ui/ui_panel.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "game/core/camera/top_down_camera.h"
#include "game/core/game_manager.h"

// ---------------------------------------------------------------------------------------------
// UIPanel

void UIPanel::Fields(engine::Binder& b) {
    b("_containers", _containers);
    b("_canvases", _canvases);
    b("_openByDefault", _openByDefault);
    b("_clipCamera", _clipCamera);
    b("_overlayMode", _overlayMode);
    b("_closeMethod", _closeMethod);
    b("_autoPause", _autoPause);
    b("_ignoreBackButton", _ignoreBackButton);
    b("_childPanels", _childPanels);
    b("_firstSelected", _firstSelected);
    b("_animator", _animator);
    b("_onOpen", _onOpen);
    b("_onClose", _onClose);
}

void UIPanel::Methods(engine::MethodList& m) {
    m("TryOpen", &UIPanel::TryOpen);
    m("TryClose", static_cast<void (UIPanel::*)()>(&UIPanel::TryClose));
    m("TrySwitch", &UIPanel::TrySwitch);
    m("TryHide", &UIPanel::TryHide);
}

void UIPanel::Awake() { SetUp(); }

// Runs once per panel, from its own Awake or earlier from a parent's set-up through SetParent.
// `_setup` is set before the children are visited, so panels that list each other as children do
// not recurse for ever.
void UIPanel::SetUp() {
    if (_setup) return;
    _setup = true;
    _rayCasters.clear();
    for (const auto& ref : _canvases)
        if (engine::Canvas* canvas = ref.Get())
            if (auto* caster = canvas->gameObject()->GetComponent<engine::CanvasRaycaster>())
                _rayCasters.emplace_back(caster);
    if (engine::Animator* animator = _animator.Get()) {
        engine::Handle<UIPanel> self(this);
        animator->OnStateFinished().SubscribeOwned(this, 0, [self](const std::string& state) {
            if (UIPanel* panel = self.Get(); panel && state == "Hide") panel->FinishHiding();
        });
    }
    for (const auto& child : _childPanels)
        if (UIPanel* c = child.Get(); c && c != this) c->SetParent(this);
    // Hidden until opened: the parts go off without the close events.
    _open = false;
    SetInputEnabled(false);
    FinishHiding();
}

void UIPanel::Start() {
    if (_openByDefault) TryOpen();
}

void UIPanel::OnDestroy() {
    if (engine::Animator* animator = _animator.Get()) animator->OnStateFinished().Unsubscribe(this, 0);
}

void UIPanel::SetParent(UIPanel* parent) {
    _parentPanel = engine::Handle<UIPanel>(parent);
    SetUp();
}

void UIPanel::AddContainer(engine::GameObject* container) {
    engine::ObjectRef<engine::GameObject> ref;
    ref.Set(container);
    _containers.push_back(ref);
}

void UIPanel::SetFirstSelected(engine::Selectable* selectable) { _firstSelected.Set(selectable); }

// Calling it on the panel already on top is allowed, and is how an uncovered panel comes back:
// input, focus and pause are applied again even if it never stopped being open. A panel deeper in
// the stack is refused. Without a manager the panel is shown with no stack.
void UIPanel::TryOpen() {
    UIPanelsManager* manager = UIPanelsManager::Instance();
    if (manager && !manager->OpenPanel(this)) return;
    Show();
    ApplyAutoPause();
}

void UIPanel::ApplyAutoPause() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    if (_autoPause == autoPauseMode::Pause) game->Pause(true);
    else if (_autoPause == autoPauseMode::UnPause) game->Pause(false);
}

// With [A, B, C] open, B a child of A and C a child of B, closing A pops C, reopens B, pops B,
// reopens A, then pops A. Children are closed with `keepParent`, so that one set to CloseParent
// does not close this panel from inside the loop. If an unrelated panel remains on top, this one
// stays open.
void UIPanel::TryClose(bool keepParent) {
    UIPanelsManager* manager = UIPanelsManager::Instance();
    if (!manager) {
        Hide();
        return;
    }
    if (manager->LastPanel() != this) {
        // A child (or a child's child) on top goes first; then this one, when it is the top.
        for (const auto& ref : _childPanels) {
            UIPanel* child = ref.Get();
            if (!child || child == this || !manager->InStack(child)) continue;
            child->TryClose(true);
            if (manager->LastPanel() == this) break;
        }
        if (manager->LastPanel() != this) return;
    }
    manager->ClosePanel(this);
    // The new top takes the focus before this panel hides; Hide then releases only a selection
    // inside this panel, so the new one stays.
    if (UIPanel* top = manager->LastPanel()) top->TryOpen();
    Hide();
    if (!keepParent && _closeMethod == goBackMethod::CloseParent)
        if (UIPanel* parent = _parentPanel.Get()) parent->TryClose();
}

void UIPanel::TrySwitch() {
    UIPanelsManager* manager = UIPanelsManager::Instance();
    UIPanel* top = manager ? manager->LastPanel() : nullptr;
    // Two panels without a parent count as having the same one. Closing with `keepParent` leaves
    // the common parent open.
    if (!top || top == this || top->Parent() != Parent()) return;
    top->TryClose(true);
    TryOpen();
}

// Walks from the object up to the root, so a widget at any depth counts, and so does a container
// itself.
bool UIPanel::Holds(const engine::GameObject* object) const {
    for (const engine::Transform* t = object ? object->transform() : nullptr; t; t = t->Parent())
        for (const auto& ref : _containers)
            if (ref.Get() == t->gameObject()) return true;
    return false;
}

// A selection inside this panel is let go (a hidden or inert widget keeps no focus); when covered
// the panel remembers it, to give it back when uncovered.
void UIPanel::ReleaseFocus(bool remember) {
    if (!remember) _lastSelected = engine::Handle<engine::GameObject>();
    engine::EventSystem* events = engine::EventSystem::Current();
    engine::GameObject* selected = events ? events->Selected() : nullptr;
    if (!selected || !Holds(selected)) return;
    if (remember) _lastSelected = engine::Handle<engine::GameObject>(selected);
    events->SetSelected(nullptr);
}

// Close and Visible both remember the focus, but only Close clears `_open`: once uncovered, a
// Visible panel gets its input back without open events, while a Close panel raises them again.
void UIPanel::Cover() {
    switch (_overlayMode) {
        case overlayMode::Close: Hide(true); break;
        case overlayMode::Visible:
            ReleaseFocus(true);
            SetInputEnabled(false);
            break;
        case overlayMode::Interactable: break;
    }
}

// The remembered widget may have been destroyed or switched off since, hence the fallback. With no
// active target the current selection is left alone.
void UIPanel::TakeFocus() {
    engine::EventSystem* events = engine::EventSystem::Current();
    if (!events) return;
    engine::GameObject* target = _lastSelected.Get();
    if (!target || !target->ActiveInHierarchy())
        target = _firstSelected.Get() ? _firstSelected.Get()->gameObject() : nullptr;
    if (target && target->ActiveInHierarchy()) events->SetSelected(target);
}

void UIPanel::Show() {
    _hiding = false;
    for (const auto& ref : _containers)
        if (engine::GameObject* c = ref.Get(); c && !c->ActiveSelf()) c->SetActive(true);
    for (const auto& ref : _canvases)
        if (engine::Canvas* c = ref.Get(); c && !c->Enabled()) c->SetEnabled(true);
    SetInputEnabled(true);
    // Needs the containers on already, since a widget inactive in the hierarchy is not selected.
    TakeFocus();
    if (_open) return;
    _open = true;
    if (engine::Animator* animator = _animator.Get(); animator && animator->IsActiveAndEnabled()) animator->Play("Show");
    if (_clipCamera)
        if (TopDownCamera* camera = gameObject()->Scene()->FindObjectOfType<TopDownCamera>()) camera->Clip(true);
    OnOpenPanel.Raise();
    _onOpen.Raise();
}

// The close events are raised when hiding starts, not when the animation ends. A panel already
// closed raises nothing, but its parts go off at once, even during a "Hide" animation.
void UIPanel::Hide(bool covered) {
    const bool wasOpen = _open;
    if (wasOpen) ReleaseFocus(covered);
    SetInputEnabled(false);
    // Cleared before FinishHiding, which leaves the parts on while `_open` is true.
    _open = false;
    engine::Animator* animator = _animator.Get();
    if (wasOpen && animator && animator->IsActiveAndEnabled() && animator->Play("Hide")) {
        _hiding = true;
    } else {
        FinishHiding();
    }
    if (!wasOpen) return;
    if (_clipCamera)
        if (TopDownCamera* camera = gameObject()->Scene()->FindObjectOfType<TopDownCamera>()) camera->Clip(false);
    OnClosePanel.Raise();
    _onClose.Raise();
}

void UIPanel::FinishHiding() {
    _hiding = false;
    if (_open) return;  // shown again while the hide animation ran
    for (const auto& ref : _containers)
        if (engine::GameObject* c = ref.Get(); c && c->ActiveSelf()) c->SetActive(false);
    for (const auto& ref : _canvases)
        if (engine::Canvas* c = ref.Get(); c && c->Enabled()) c->SetEnabled(false);
}

void UIPanel::SetInputEnabled(bool on) {
    _inputOn = on;
    for (const auto& h : _rayCasters)
        if (engine::CanvasRaycaster* caster = h.Get(); caster && caster->Enabled() != on) caster->SetEnabled(on);
}

// ---------------------------------------------------------------------------------------------
// UIPanelsManager

namespace {

// Kept in order of Awake, newest last. A function-local static is built on first use, whatever the
// order of global initialisation.
std::vector<engine::Handle<UIPanelsManager>>& Managers() {
    static std::vector<engine::Handle<UIPanelsManager>> managers;
    return managers;
}

}  // namespace

UIPanelsManager::UIPanelsManager() {
    SetUpdatePhases(engine::UpdatePhase::Update);
    _openPanels.reserve(16);
}

void UIPanelsManager::Fields(engine::Binder& b) {
    b("_backPanel", _backPanel);
    b("_rootPanel", _rootPanel);
}

void UIPanelsManager::Methods(engine::MethodList& m) {
    m("GoBack", &UIPanelsManager::GoBack);
    m("Back", &UIPanelsManager::Back);
    m("PressBack", &UIPanelsManager::PressBack);
}

UIPanelsManager* UIPanelsManager::Instance() {
    auto& list = Managers();
    std::erase_if(list, [](const engine::Handle<UIPanelsManager>& h) { return !h; });
    return list.empty() ? nullptr : list.back().Get();
}

void UIPanelsManager::Awake() {
    auto& list = Managers();
    std::erase_if(list, [this](const engine::Handle<UIPanelsManager>& h) { return !h || h.Get() == this; });
    list.emplace_back(this);
}

void UIPanelsManager::OnDestroy() {
    std::erase_if(Managers(), [this](const engine::Handle<UIPanelsManager>& h) { return !h || h.Get() == this; });
}

void UIPanelsManager::Prune() {
    std::erase_if(_openPanels, [](const engine::Handle<UIPanel>& h) { return !h; });
}

UIPanel* UIPanelsManager::LastPanel() const {
    for (auto it = _openPanels.rbegin(); it != _openPanels.rend(); ++it)
        if (UIPanel* p = it->Get()) return p;
    return nullptr;
}

bool UIPanelsManager::InStack(const UIPanel* panel) const {
    return panel && std::any_of(_openPanels.begin(), _openPanels.end(),
                                [panel](const engine::Handle<UIPanel>& h) { return h.Get() == panel; });
}

std::size_t UIPanelsManager::Depth() const {
    return static_cast<std::size_t>(std::count_if(_openPanels.begin(), _openPanels.end(),
                                                  [](const engine::Handle<UIPanel>& h) { return bool(h); }));
}

// With [A, B] open, asking for B is granted, asking for A is refused, and a new C covers B and
// gives [A, B, C].
bool UIPanelsManager::OpenPanel(UIPanel* panel) {
    if (!panel) return false;
    Prune();
    if (InStack(panel)) return LastPanel() == panel;
    if (UIPanel* top = LastPanel()) top->Cover();
    _openPanels.emplace_back(panel);
    return true;
}

bool UIPanelsManager::ClosePanel(UIPanel* panel) {
    // Dead handles go first, so that the last element is the panel LastPanel() returns and
    // pop_back() removes that one.
    Prune();
    if (!panel || LastPanel() != panel) return false;
    _openPanels.pop_back();
    return true;
}

// Unlike TryClose it looks at neither the close method, the child panels nor the back-button flag:
// the top panel simply goes.
void UIPanelsManager::GoBack() {
    UIPanel* top = LastPanel();
    if (!top) return;
    ClosePanel(top);
    if (UIPanel* next = LastPanel()) next->TryOpen();
    top->Hide();
}

void UIPanelsManager::Back() {
    UIPanel* top = LastPanel();
    if (top && !top->IgnoreBackButton()) top->TryClose();
}

void UIPanelsManager::PressBack() {
    UIPanel* top = LastPanel();
    // The root panel is thus not closed by a back press; without a back panel the press does
    // nothing here.
    if (!top || top == _rootPanel.Get()) {
        if (UIPanel* menu = _backPanel.Get()) menu->TryOpen();
        return;
    }
    Back();
}

void UIPanelsManager::Update() {
    // With several managers alive only the newest answers, so one press is handled once.
    if (Instance() != this) return;
    const engine::Input* input = engine::Input::Current();
    if (input && input->GetBackDown()) PressBack();
}

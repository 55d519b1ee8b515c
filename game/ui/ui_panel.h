#pragma once
// UIPanel and UIPanelsManager: every screen and dialog is a panel, opened and closed through one
// stack kept by the scene's panels manager.
//
// UIPanel
//  - Shown: its containers are active, its canvases and their input receivers (CanvasRaycaster)
//    enabled. Hidden: the opposite. Only a hidden-to-shown change raises OnOpenPanel / "_onOpen"
//    (and clips the game camera with "_clipCamera"); only shown-to-hidden raises OnClosePanel /
//    "_onClose" (and unclips).
//  - With an "_animator", showing plays its state "Show" and hiding its state "Hide"; the
//    containers are switched off once "Hide" has finished (input is off at once). Give the
//    Animator "unscaledTime" so that panels animate while the game is paused.
//  - "_overlayMode": what happens to it while another panel is opened on top: "Close" (hidden,
//    kept in the stack), "Visible" (stays visible, input off), "Interactable" (left as it is).
//  - "_autoPause": "Pause" / "UnPause" is applied to the game's pause each time it is shown by
//    TryOpen, so a panel uncovered by a close applies its pause again (the pause menu above the
//    play panel: closing the menu re-opens the play panel, which unpauses).
//  - "_closeMethod" "CloseParent": closing it closes its parent panel too. "_childPanels" get
//    this panel as parent at set-up; closing a parent while a child is on top closes the child
//    first.
//  - "_ignoreBackButton": the back button does not close it.
//  - Focus: when shown on top it selects the widget that had the focus in it when it was last
//    covered, else "_firstSelected" (if any). A gamepad or keyboard user lands on that widget.
//
// UIPanelsManager (scene singleton, the newest is Instance()): the stack (top = last) and the one
// handler of the back button (Escape, the device back key, a pad's Back, Start or B in menus):
//  - the stack holds nothing but "_rootPanel" (the play screen) or is empty: "_backPanel" (the
//    pause menu) is opened;
//  - otherwise the top panel is closed unless it ignores the back button.
//
//     {"type": "UIPanel", "_containers": ["#Window"], "_canvases": ["#"], "_overlayMode": "Visible",
//      "_autoPause": "Pause", "_firstSelected": "#Window/Resume", "_onOpen": [...]}
//     {"type": "UIPanelsManager", "_backPanel": "#Pause Overlay", "_rootPanel": "#Panels"}
#include <span>
#include <vector>

#include "engine/core/authored_event.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/event_methods.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"

#include "engine/anim/animator.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/selectable.h"

class UIPanelsManager;

class UIPanel : public engine::Component {
    QUILLO_COMPONENT(UIPanel)

public:
    enum class overlayMode { Close = 0, Visible = 1, Interactable = 2 };
    enum class goBackMethod { CloseThisOnly = 0, CloseParent = 1 };
    enum class autoPauseMode { None = 0, Pause = 1, UnPause = 2 };

    UIPanel() = default;
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    // Asks the manager to open it; when granted, shows it and applies its pause.
    void TryOpen();
    void TryClose() { TryClose(false); }
    void TryClose(bool keepParent);
    // Replaces the top panel by this one when both have the same parent (tabs).
    void TrySwitch();
    // Hides it without touching the stack.
    void TryHide() { Hide(); }
    void SetParent(UIPanel* parent);

    bool Open() const { return _open; }
    // Shown with its input on (false while covered by a panel in "Visible" mode).
    bool InputEnabled() const { return _open && _inputOn; }
    UIPanel* Parent() const { return _parentPanel.Get(); }
    overlayMode OverlayMode() const { return _overlayMode; }
    goBackMethod CloseMethod() const { return _closeMethod; }
    autoPauseMode AutoPause() const { return _autoPause; }
    bool IgnoreBackButton() const { return _ignoreBackButton; }

    // Code set-up (tests, tools): the same as the authored fields.
    void SetOverlayMode(overlayMode mode) { _overlayMode = mode; }
    void SetCloseMethod(goBackMethod method) { _closeMethod = method; }
    void SetAutoPause(autoPauseMode mode) { _autoPause = mode; }
    void SetIgnoreBackButton(bool ignore) { _ignoreBackButton = ignore; }
    void AddContainer(engine::GameObject* container);
    void SetFirstSelected(engine::Selectable* selectable);

    engine::Event<> OnOpenPanel;
    engine::Event<> OnClosePanel;

    // ---- used by the manager ----
    void Show();
    // Hides it; the focus it had is forgotten (a later open starts afresh).
    void Hide() { Hide(false); }
    // Another panel opened on top: treated by the overlay mode, the focus in it remembered.
    void Cover();
    // Input receivers on or off, the panel staying as it is (the "Visible" overlay mode).
    void SetInputEnabled(bool on);

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetUp();
    void Hide(bool covered);
    void ReleaseFocus(bool remember);
    void ApplyAutoPause();
    void FinishHiding();
    void TakeFocus();
    bool Holds(const engine::GameObject* object) const;

    std::vector<engine::ObjectRef<engine::GameObject>> _containers;
    std::vector<engine::ObjectRef<engine::Canvas>> _canvases;
    bool _openByDefault = false;
    bool _clipCamera = false;
    overlayMode _overlayMode = overlayMode::Close;
    goBackMethod _closeMethod = goBackMethod::CloseThisOnly;
    autoPauseMode _autoPause = autoPauseMode::None;
    bool _ignoreBackButton = false;
    std::vector<engine::ObjectRef<UIPanel>> _childPanels;
    engine::ObjectRef<engine::Selectable> _firstSelected;
    engine::ObjectRef<engine::Animator> _animator;
    engine::AuthoredEvent<> _onOpen;
    engine::AuthoredEvent<> _onClose;

    // Run state.
    std::vector<engine::Handle<engine::CanvasRaycaster>> _rayCasters;
    engine::Handle<UIPanel> _parentPanel;
    engine::Handle<engine::GameObject> _lastSelected;
    bool _open = false;
    bool _inputOn = false;
    bool _setup = false;
    bool _hiding = false;  // the "Hide" state is playing; containers go off when it ends
};

inline std::span<const char* const> EnumNames(UIPanel::overlayMode*) {
    static constexpr const char* names[] = {"Close", "Visible", "Interactable"};
    return names;
}
inline std::span<const char* const> EnumNames(UIPanel::goBackMethod*) {
    static constexpr const char* names[] = {"CloseThisOnly", "CloseParent"};
    return names;
}
inline std::span<const char* const> EnumNames(UIPanel::autoPauseMode*) {
    static constexpr const char* names[] = {"None", "Pause", "UnPause"};
    return names;
}

class UIPanelsManager : public engine::Component {
    QUILLO_COMPONENT(UIPanelsManager)

public:
    UIPanelsManager();
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);
    // Before the interface's own components, after the event system handled the frame's input.
    int ExecutionOrder() const override { return -400; }

    static UIPanelsManager* Instance();

    // The top panel, or null with an empty stack.
    UIPanel* LastPanel() const;
    bool InStack(const UIPanel* panel) const;
    std::size_t Depth() const;

    // Pushes `panel`, treating the panel beneath by its overlay mode; a panel already in the stack
    // is granted only when it is the top.
    bool OpenPanel(UIPanel* panel);
    // Pops `panel` when it is the top.
    bool ClosePanel(UIPanel* panel);
    void SwitchPanel(UIPanel* panel) { if (panel) panel->TrySwitch(); }
    // Pops the top, hides it and re-opens the new top.
    void GoBack();
    // Closes the top panel unless it ignores the back button.
    void Back();
    // The back button: opens the back panel when nothing but the root panel is open, else Back().
    void PressBack();

    UIPanel* BackPanel() const { return _backPanel.Get(); }
    UIPanel* RootPanel() const { return _rootPanel.Get(); }
    void SetBackPanel(UIPanel* panel) { _backPanel.Set(panel); }
    void SetRootPanel(UIPanel* panel) { _rootPanel.Set(panel); }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Prune();

    engine::ObjectRef<UIPanel> _backPanel;
    engine::ObjectRef<UIPanel> _rootPanel;

    std::vector<engine::Handle<UIPanel>> _openPanels;
};

/*
 * Polls the local advert service each frame and makes the panel on the same object follow it.
 * Update opens the panel, refreshes the countdown and closes the panel once nothing is showing.
 * ClosePanel raises _closing around its own TryClose, so the panel's close callback, hooked up in
 * Start, treats only other closings as a skip. The current window lives in two file-level globals
 * set in Awake, where the handle decides whether the raw pointer may be returned.
 */
#include "game/ui/advert_window.h"

#include <cmath>
#include <string>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "game/flow/ads_manager.h"
#include "game/ui/ui_panel.h"

namespace {
AdvertWindow* g_window = nullptr;
engine::Handle<engine::Component> g_windowHandle;
constexpr int kTag = 0;
}  // namespace

AdvertWindow::AdvertWindow() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

AdvertWindow::~AdvertWindow() {
    if (g_window == this) g_window = nullptr;
}

AdvertWindow* AdvertWindow::Instance() { return g_windowHandle ? g_window : nullptr; }

void AdvertWindow::Dismiss() {
    if (AdvertWindow* window = Instance()) window->ClosePanel();
}

void AdvertWindow::Fields(engine::Binder& b) {
    b("_countdownText", _countdownText);
    b("_closeButton", _closeButton);
}

void AdvertWindow::Methods(engine::MethodList& m) {
    m("Close", &AdvertWindow::Close);
}

void AdvertWindow::Awake() {
    g_window = this;
    g_windowHandle = engine::Handle<engine::Component>(this);
}

void AdvertWindow::Start() {
    // Closing the panel by any way (the back button too) while the advert runs skips it.
    if (UIPanel* panel = Panel())
        panel->OnClosePanel.SubscribeOwned(this, kTag, [this] {
            if (!_closing) Close();
        });
}

void AdvertWindow::OnDestroy() {
    if (UIPanel* panel = Panel()) panel->OnClosePanel.UnsubscribeAll(this);
    // An older window destroyed after a newer one has registered must leave the newer registration
    // alone.
    if (g_window == this) g_windowHandle.Reset();
}

UIPanel* AdvertWindow::Panel() const { return gameObject()->GetComponent<UIPanel>(); }

// Null when another kind of advert service is in use; Update then counts as not showing and keeps
// the panel closed.
LocalAdsService* AdvertWindow::Local() { return dynamic_cast<LocalAdsService*>(&AdsManager::Service()); }

bool AdvertWindow::Open() const {
    const UIPanel* panel = Panel();
    return panel && panel->Open();
}

void AdvertWindow::Close() {
    // The skip comes first; ClosePanel then runs with _closing set, so the close callback does not
    // call back into Close.
    if (LocalAdsService* local = Local(); local && local->Showing()) local->Skip();
    ClosePanel();
}

void AdvertWindow::ClosePanel() {
    UIPanel* panel = Panel();
    if (!panel || !panel->Open()) return;
    _closing = true;
    panel->TryClose();
    _closing = false;
}

void AdvertWindow::Update() {
    const LocalAdsService* local = Local();
    const bool showing = local && local->Showing();
    UIPanel* panel = Panel();
    if (!panel) return;
    if (!showing) {
        ClosePanel();
        return;
    }
    if (!panel->Open()) {
        if (engine::Selectable* close = _closeButton.Get()) panel->SetFirstSelected(close);
        // Forgets the last advert's number, so the first countdown text is written even when it is
        // the same.
        _shownSeconds = -1;
        panel->TryOpen();
    }
    // Rounded up: 4.2 seconds left shows 5, and 0 appears only when no time is left.
    ShowSeconds(static_cast<int>(std::ceil(local->Remaining())));
}

void AdvertWindow::ShowSeconds(int seconds) {
    if (seconds == _shownSeconds) return;
    _shownSeconds = seconds;
    if (engine::Text* text = _countdownText.Get()) text->SetText(std::to_string(seconds));
}

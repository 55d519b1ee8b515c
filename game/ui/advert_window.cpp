#include "game/ui/advert_window.h"

#include <cmath>
#include <string>

#include "engine/core/binder.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/time.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ui/ui_panel.h"

namespace {
AdvertWindow* g_window = nullptr;
engine::Handle<engine::Component> g_windowHandle;
constexpr int kTag = 0;
}  // namespace

const char* AdvertResultName(AdvertResult result) {
    switch (result) {
        case AdvertResult::Finished: return "finished";
        case AdvertResult::Skipped: return "skipped";
        case AdvertResult::Failed: return "failed";
    }
    return "failed";
}

AdvertWindow::AdvertWindow() {
    SetUpdatePhases(engine::UpdatePhase::Update);
}

AdvertWindow::~AdvertWindow() {
    if (g_window == this) g_window = nullptr;
}

AdvertWindow* AdvertWindow::Instance() { return g_windowHandle ? g_window : nullptr; }

void AdvertWindow::Fields(engine::Binder& b) {
    b("_duration", _duration);
    b("_countdownText", _countdownText);
    b("_closeButton", _closeButton);
}

void AdvertWindow::Methods(engine::MethodList& m) {
    m("Close", &AdvertWindow::Close);
}

void AdvertWindow::Awake() {
    g_window = this;
    g_windowHandle = engine::Handle<engine::Component>(this);
    if (!(_duration > 0.0f)) _duration = 0.0f;
}

void AdvertWindow::Start() {
    // Closing the panel by any way (the back button too) while a video plays skips it.
    if (UIPanel* panel = Panel())
        panel->OnClosePanel.SubscribeOwned(this, kTag, [this] {
            if (_pending && !_reporting) Report(AdvertResult::Skipped);
        });
}

void AdvertWindow::OnDestroy() {
    if (UIPanel* panel = Panel()) panel->OnClosePanel.UnsubscribeAll(this);
    if (g_window == this) g_windowHandle.Reset();
}

UIPanel* AdvertWindow::Panel() const { return gameObject()->GetComponent<UIPanel>(); }

bool AdvertWindow::Show(std::function<void(AdvertResult)> done) {
    if (_pending) return false;
    _pending = true;
    _done = std::move(done);
    _remaining = _duration;
    _shownSeconds = -1;
    _failPending = _failNext;
    _failNext = false;
    if (engine::Selectable* close = _closeButton.Get()) {
        close->SetInteractable(true);
        if (UIPanel* panel = Panel()) panel->SetFirstSelected(close);
    }
    ShowSeconds();
    if (UIPanel* panel = Panel()) panel->TryOpen();
    return true;
}

void AdvertWindow::Close() {
    if (_pending) Report(AdvertResult::Skipped);
}

void AdvertWindow::Update() {
    if (!_pending) return;
    if (_failPending) {
        Report(AdvertResult::Failed);
        return;
    }
    _remaining -= engine::Time::UnscaledDelta();
    if (_remaining <= 0.0f) {
        _remaining = 0.0f;
        Report(AdvertResult::Finished);
        return;
    }
    ShowSeconds();
}

void AdvertWindow::ShowSeconds() {
    const int seconds = static_cast<int>(std::ceil(_remaining));
    if (seconds == _shownSeconds) return;
    _shownSeconds = seconds;
    if (engine::Text* text = _countdownText.Get()) text->SetText(std::to_string(seconds));
}

void AdvertWindow::Report(AdvertResult result) {
    _pending = false;
    _failPending = false;
    std::function<void(AdvertResult)> done = std::move(_done);
    _done = nullptr;
    // The panel closes before the result is heard, so that what the result opens or closes acts on
    // the panel beneath.
    _reporting = true;
    if (UIPanel* panel = Panel(); panel && panel->Open()) panel->TryClose();
    _reporting = false;
    if (done) done(result);
}

/*
 * Offers a rewarded video once a cooldown has run out, and restarts that cooldown from the menu's
 * payout event rather than from the click. Start makes that link and records the menu in
 * _subscribed, which Ready() also requires, so nothing can be claimed before the link exists.
 * Update polls Ready() and touches the widgets only when the answer changes.
 */
#include "game/home/timed_reward_button.h"

#include "engine/core/binder.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "game/flow/ads_manager.h"
#include "game/flow/datetime_event.h"
#include "game/home/main_menu.h"

namespace {
constexpr int kRestartTag = 0x71e;
}

TimedRewardButton::TimedRewardButton() { SetUpdatePhases(engine::UpdatePhase::Update); }

void TimedRewardButton::Fields(engine::Binder& b) {
    b("_event", _event);
    b("_menu", _menu);
    b("_button", _button);
    b("_label", _label);
    b("_readyText", _readyText);
    b("_waitText", _waitText);
}

void TimedRewardButton::Methods(engine::MethodList& m) { m("Claim", &TimedRewardButton::Claim); }

MainMenu* TimedRewardButton::Menu() const {
    if (MainMenu* menu = _menu.Get()) return menu;
    return MainMenu::Instance();
}

void TimedRewardButton::Start() {
    MainMenu* menu = Menu();
    if (!menu || !_event.Get()) {
        engine::Log::Error("TimedRewardButton: needs a DatetimeEvent (_event) and a MainMenu in the scene");
        return;
    }
    // The cooldown starts again exactly when the menu has paid its reward.
    engine::Handle<DatetimeEvent> timed(_event.Get());
    // The handler holds a handle, not a pointer, so a payout arriving after the event component is
    // gone does nothing.
    menu->OnRewardAdSuccess().SubscribeOwned(this, kRestartTag, [timed] {
        if (DatetimeEvent* event = timed.Get()) event->Restart();
    });
    _subscribed = menu;
}

void TimedRewardButton::OnDestroy() {
    // The stored pointer is used only while it still equals the live instance, because the menu
    // may be destroyed before this button.
    if (_subscribed && _subscribed == MainMenu::Instance()) _subscribed->OnRewardAdSuccess().Unsubscribe(this, kRestartTag);
    _subscribed = nullptr;
}

bool TimedRewardButton::Ready() const {
    const DatetimeEvent* event = _event.Get();
    return event && _subscribed && event->Remaining(DatetimeEvent::Now()) <= 0.0 && AdsManager::Ready();
}

bool TimedRewardButton::TryClaim() {
    if (!Ready()) {
        engine::Log::Info("TimedRewardButton: the reward is not ready yet");
        return false;
    }
    Menu()->ShowAds();
    // Reports whether a video is really on screen, so a ready reward can still return false.
    return AdsManager::Service().Showing();
}

void TimedRewardButton::Update() {
    const bool ready = Ready();
    // _shownReady starts at -1, which equals neither 0 nor 1, so the first Update always sets the
    // button and label.
    if (static_cast<int>(ready) == _shownReady) return;
    _shownReady = ready;
    if (engine::Selectable* button = _button.Get()) button->SetInteractable(ready);
    if (engine::Text* label = _label.Get()) label->SetText(ready ? _readyText : _waitText);
}

#pragma once
// TimedRewardButton: the home screen's timed reward. While "_event"'s cooldown runs (it shows the
// time left, "mm:ss") the button is greyed out and a click does nothing; once it has run out and a
// rewarded video is ready, Claim() shows one through the menu (MainMenu::ShowAds). A video
// watched to the end pays the menu's gold reward once, and the menu's reward-success event starts
// the cooldown again, saved, so the reward is not offered again until it runs out — across
// restarts of the game too. A skipped or failed video pays nothing and leaves the reward ready.
// "_label" reads "_readyText" or "_waitText".
// Event methods: "Claim".
#include <string>

#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/object_ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

#include "game/flow/datetime_event.h"
#include "game/home/main_menu.h"

class TimedRewardButton : public engine::Component {
    QUILLO_COMPONENT(TimedRewardButton)

public:
    TimedRewardButton();
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

    // Whether the reward can be claimed now: the cooldown has run out and a video is ready.
    bool Ready() const;
    // Shows a rewarded video when Ready(); false (nothing shown) otherwise.
    bool TryClaim();
    void Claim() { TryClaim(); }

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    MainMenu* Menu() const;

    engine::ObjectRef<DatetimeEvent> _event;
    engine::ObjectRef<MainMenu> _menu;  // none: the scene's MainMenu
    engine::ObjectRef<engine::Selectable> _button;
    engine::ObjectRef<engine::Text> _label;
    std::string _readyText = "Free gold";
    std::string _waitText = "Next gift in";
    int _shownReady = -1;  // not authored
    MainMenu* _subscribed = nullptr;  // not authored
};

#pragma once
// AdvertWindow: the full-screen window of the local advert stand-in (LocalAdsService, the advert
// service used while no advertising platform is installed) — the countdown of the advert being
// shown and a close button.
//
//  - It follows the service each frame: while the local service shows an advert the panel is open
//    and shows the whole seconds left; once the advert has ended (whatever asked for it: the
//    game-over screen, a chest, a statue) the panel closes.
//  - Its close button ("Close") skips the advert: the service reports Skipped when the countdown
//    had not run out, so nothing is granted. Closing the panel by the back button does the same.
//  - Dismiss() closes the panel without touching the advert (for a caller that hears the result
//    and goes on to change the panels beneath in the same frame).
//
// Authored fields: "_countdownText" (Text), "_closeButton" (the Selectable that skips; it has the
// focus while the window is up). Event methods: "Close".
#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/object_ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

class LocalAdsService;
class UIPanel;

class AdvertWindow : public engine::Component {
    QUILLO_COMPONENT(AdvertWindow)

public:
    AdvertWindow();
    ~AdvertWindow() override;
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);
    // The newest window of the scene (null once destroyed).
    static AdvertWindow* Instance();
    // Closes the instance's panel, if open, leaving the advert as it is.
    static void Dismiss();

    // Skips the advert being shown (nothing without one).
    void Close();
    bool Open() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    UIPanel* Panel() const;
    static LocalAdsService* Local();
    void ClosePanel();
    void ShowSeconds(int seconds);

    engine::ObjectRef<engine::Text> _countdownText;
    engine::ObjectRef<engine::Selectable> _closeButton;

    // Run state.
    int _shownSeconds = -1;
    bool _closing = false;  // the panel is being closed by us: not a skip
};

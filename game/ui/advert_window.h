#pragma once
// AdvertWindow: the window a rewarded video plays in while no advertising platform is linked — a
// full-screen panel counting down, with a close button.
//
//  - Show(done) opens the panel and starts the countdown of `_duration` seconds of real time (the
//    game may be paused or slowed behind it). A Show while one is pending is refused (false) and
//    the pending one goes on.
//  - The result is reported once, to the `done` of that Show, and the panel closes:
//    Finished when the countdown runs out; Skipped when the window is closed before (its close
//    button, or the back button closing the panel); Failed when the video could not be shown
//    (FailNext() makes the next Show fail — how tools and tests stand in for a platform error).
//  - Ready(): a video can be shown now (none is pending).
//
// Rewarded adverts are reached through IRewardedAdverts; this window is the one implementation
// until the advertising service is linked, and that service's own placeholder is to draw here.
//
// Authored fields: "_duration" [Units: s], "_countdownText" (Text showing the whole seconds left),
// "_closeButton" (the Selectable that skips; it has the focus while the window is up).
// Event methods: "Close" (skip).
#include <functional>

#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/object_ref.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

class UIPanel;

enum class AdvertResult { Finished = 0, Skipped = 1, Failed = 2 };
const char* AdvertResultName(AdvertResult result);

// What the game asks of rewarded adverts.
class IRewardedAdverts {
public:
    virtual ~IRewardedAdverts() = default;
    virtual bool Ready() const = 0;
    // Starts a video; `done` hears its result once. False (and `done` never called) when refused.
    virtual bool Show(std::function<void(AdvertResult)> done) = 0;
};

class AdvertWindow : public engine::Component, public IRewardedAdverts {
    QUILLO_COMPONENT(AdvertWindow)

public:
    AdvertWindow();
    ~AdvertWindow() override;
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);
    // The newest window of the scene (null once destroyed).
    static AdvertWindow* Instance();

    bool Ready() const override { return !_pending; }
    bool Show(std::function<void(AdvertResult)> done) override;
    // Skips the pending video (nothing without one).
    void Close();
    void FailNext() { _failNext = true; }

    bool Pending() const { return _pending; }
    float Remaining() const { return _remaining; }
    float Duration() const { return _duration; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    UIPanel* Panel() const;
    void Report(AdvertResult result);
    void ShowSeconds();

    float _duration = 5.0f;
    engine::ObjectRef<engine::Text> _countdownText;
    engine::ObjectRef<engine::Selectable> _closeButton;

    // Run state.
    std::function<void(AdvertResult)> _done;
    float _remaining = 0.0f;
    int _shownSeconds = -1;
    bool _pending = false;
    bool _failNext = false;
    bool _failPending = false;
    bool _reporting = false;
};

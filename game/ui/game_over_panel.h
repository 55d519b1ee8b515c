#pragma once
// GameOverPanel: the screen a fallen player meets — one revival paid for by a rewarded advert, or
// the way home (through the run summary when the scene has one).
//
//  - Opens on every game over of the game manager (one per death). Its advert button is usable
//    exactly when CanRevive(); the focus lands on it then, else on the exit button, so a keyboard
//    or pad player answers with one press.
//  - CanRevive(): a rewarded advert is ready and the player record's deaths are at most
//    `_maxTries` (1: the first death of a run may be revived, the second not).
//  - "ReviveAds": shows a rewarded advert when CanRevive(); only a finished one revives. A skipped
//    or failed one leaves the screen as it was.
//  - "Revive": closes the screen and the game manager revives the hero.
//  - "Exit": closes the screen and opens the run summary (SummaryPanel), or goes home without one.
//  - A scene started with more deaths than `_maxTries` (a saved run whose revival was used up)
//    logs "You are already dead" and the hero dies at once, which opens the screen.
// The run snapshot is not touched here: the progress manager rolls back on the game over itself,
// and the run is closed when the summary pays out.
//
// Adverts come from the game's advert service (AdsManager); the placement is "rewardedVideo".
//
// Authored fields: "_maxTries", "_adsButton", "_exitButton" (Selectables).
// Event methods: "ReviveAds", "Revive", "Exit".
#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/ui/selectable.h"

class UIPanel;

class GameOverPanel : public engine::Component {
    QUILLO_COMPONENT(GameOverPanel)

public:
    static constexpr const char* kAlreadyDead = "You are already dead";

    GameOverPanel();
    ~GameOverPanel() override;
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);
    static GameOverPanel* Instance();

    bool CanRevive() const;
    void Show();
    void Close();
    void ReviveAds();
    void Revive();
    void Exit();

    bool Open() const;
    int MaxTries() const { return _maxTries; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    UIPanel* Panel() const;
    void Subscribe();

    int _maxTries = 1;
    engine::ObjectRef<engine::Selectable> _adsButton;
    engine::ObjectRef<engine::Selectable> _exitButton;

    // Run state.
    engine::Handle<engine::Component> _game;
    int _framesSinceStart = 0;
};

#pragma once
// SummaryPanel: the run summary — the dungeon level reached, the kills and the gold earned — and
// the way home, which pays that gold out.
//
//  - Show(): refreshes and opens; the figures come from the scene's SummaryTracker. A scene
//    without a level generator (a horde) shows "-" for the level; its reward is the kills'.
//  - Opened by the game-over screen's exit, and when a horde is won. While open it follows the
//    tracker (the last kill of a horde may be counted after the win is decided).
//  - "Finish" (its button): the tracker finishes the run (pays the reward once, closes the saved
//    run), then the game manager goes home. A second press pays nothing more.
//  - A figure's object with a ProgressiveNumberText counts up to it; else its Text shows it.
//
// Authored fields: "_dungeonLevel", "_kills", "_goldReward" (objects with a Text), "_finishButton".
// Event methods: "Show", "Finish".
#include "engine/core/component.h"
#include "engine/core/event_methods.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"

class UIPanel;

class SummaryPanel : public engine::Component {
    QUILLO_COMPONENT(SummaryPanel)

public:
    static constexpr const char* kNoLevel = "-";

    SummaryPanel();
    ~SummaryPanel() override;
    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);
    static SummaryPanel* Instance();

    void Show();
    void Refresh();
    void Finish();
    bool Open() const;
    // The gold Finish paid (0 before, or when it paid nothing).
    int Paid() const { return _paid; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    UIPanel* Panel() const;

    engine::ObjectRef<engine::GameObject> _dungeonLevel;
    engine::ObjectRef<engine::GameObject> _kills;
    engine::ObjectRef<engine::GameObject> _goldReward;
    engine::ObjectRef<engine::Selectable> _finishButton;

    // Run state.
    engine::Handle<engine::Component> _horde;
    int _shownLevel = -1, _shownKills = -1, _shownReward = -1;
    int _paid = 0;
    bool _finishing = false;
};

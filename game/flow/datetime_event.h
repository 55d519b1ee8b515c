#pragma once
// DatetimeEvent: a real-time cooldown that survives restarts of the program (for example: the
// menu's advert reward is offered again only a while after it was last claimed).
//
// Restart() starts the cooldown now: the moment (UTC ticks, DateTicks) goes into `_saveAsset`, a
// setting of the key-value store registered with the live save manager while this component
// lives, and a save is asked for. Before the first frame the moment is read back from it.
// Every `_updateRate` seconds of game time the check runs: remaining = `_cooldown` - (now - the
// moment); `_timeText` (optional) shows it as minutes and seconds ("mm:ss", hours not shown,
// "00:00" once run out); then `_timeReached` is raised when remaining is zero or less, else
// `_notTime`.
//
// A stored moment is trusted no further than it must be: one outside the date-time range is held
// inside it, and one in the future (the clock was set back, or the file edited) counts as now, so
// the cooldown never runs longer than `_cooldown`. A timed event never restarted holds the
// setting's default (0): its cooldown ran out long ago.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/authored_event.h"
#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/ui/text.h"
#include "game/core/tools/timer.h"
#include "game/persistence/saveable_asset.h"

class DatetimeEvent : public engine::Component {
    QUILLO_COMPONENT(DatetimeEvent)

public:
    // UTC ticks now; replaceable for tests.
    using Clock = std::function<std::int64_t()>;
    static void SetClock(Clock clock);
    static std::int64_t Now();

    DatetimeEvent();

    // Starts the cooldown now and saves the moment.
    void Restart();
    // Runs the check now (what the update rate does).
    void Check();

    // Seconds of cooldown left at `now`, at most the cooldown; negative once run out. [Units: s]
    double Remaining(std::int64_t now) const;
    // "mm:ss" of `seconds` (minutes of the hour and seconds, truncated); "00:00" for 0 or less.
    static std::string Format(double seconds);

    std::int64_t LastTime() const { return _lastTime; }
    double Cooldown() const { return _cooldown; }
    SaveableAssetLong& SaveAsset() { return _saveAsset; }
    void SetCooldown(double seconds) { _cooldown = seconds; }
    void SetTimeText(engine::Text* text) { _timeText.Set(text); }
    engine::AuthoredEvent<>& NotTime() { return _notTime; }
    engine::AuthoredEvent<>& TimeReached() { return _timeReached; }

    void Fields(engine::Binder& b) override;
    static void Methods(engine::MethodList& m);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    int _id = 0;  // an identifier for the authoring tools; not used at run time
    double _cooldown = 60.0;  // [Units: s]
    engine::ObjectRef<engine::Text> _timeText;
    engine::AuthoredEvent<> _notTime;
    engine::AuthoredEvent<> _timeReached;
    SaveableAssetLong _saveAsset;
    Timer _updateRate{0.2f};
    std::int64_t _lastTime = 0;  // not authored: the last restart, UTC ticks
    bool _registered = false;    // not authored
};

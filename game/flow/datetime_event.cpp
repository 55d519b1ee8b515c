/*
 * Measures a cooldown as the difference between two wall-clock moments, so time spent with the
 * program closed counts too. Awake registers the setting, Start copies its value into _lastTime,
 * and from then on the checks read only _lastTime, which Restart writes together with the setting.
 * Update counts game time just to pace the checks, and each check raises one of the two events.
 */
#include "game/flow/datetime_event.h"

#include <cmath>
#include <cstdio>

#include "engine/core/binder.h"
#include "engine/core/event_methods.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "game/persistence/date_ticks.h"
#include "game/persistence/save_manager.h"

namespace {
DatetimeEvent::Clock g_clock;
}  // namespace

void DatetimeEvent::SetClock(Clock clock) { g_clock = std::move(clock); }

std::int64_t DatetimeEvent::Now() { return DateTicks::Clamp(g_clock ? g_clock() : DateTicks::UtcNow()); }

DatetimeEvent::DatetimeEvent() { SetUpdatePhases(engine::UpdatePhase::Update); }

void DatetimeEvent::Fields(engine::Binder& b) {
    b("_id", _id);
    b("_cooldown", _cooldown);
    b("_timeText", _timeText);
    b("_notTime", _notTime);
    b("_timeReached", _timeReached);
    b("_saveAsset", _saveAsset);
    b("_updateRate", _updateRate);
    if (b.Reading()) {
        if (!(std::isfinite(_cooldown) && _cooldown >= 0.0)) b.Problem("_cooldown", "must be 0 seconds or more");
        if (_saveAsset.Path().empty()) b.Problem("_saveAsset", "needs a _path (the setting the restart time is kept in)");
    }
}

void DatetimeEvent::Methods(engine::MethodList& m) { m("Restart", &DatetimeEvent::Restart); }

void DatetimeEvent::Awake() {
    // Loaded from the key-value store at once when the save manager is live.
    if (SaveManager* saves = SaveManager::Instance()) {
        saves->AddCustomSaveable(&_saveAsset);
        _registered = true;
    }
}

void DatetimeEvent::Start() {
    _lastTime = DateTicks::Clamp(_saveAsset.Value());
    if (!_updateRate.Running()) _updateRate.Reset();
}

void DatetimeEvent::OnDestroy() {
    // The save manager was given the address of _saveAsset, so it has to be taken back before this
    // component goes.
    if (_registered)
        if (SaveManager* saves = SaveManager::Instance()) saves->RemoveCustomSaveable(&_saveAsset);
    _registered = false;
}

void DatetimeEvent::Update() {
    if (_updateRate.Tick(engine::Time::Delta(), true)) Check();
}

void DatetimeEvent::Restart() {
    _lastTime = Now();
    _saveAsset.Saveable().Value = _lastTime;
    if (SaveManager* saves = SaveManager::Instance())
        if (SaveManagerCore* core = saves->Core()) {
            // Into the store now: a save folded into a later one must not lose it if this goes first.
            _saveAsset.Saveable().Save(core->Store());
            core->Save(false);
        }
}

double DatetimeEvent::Remaining(std::int64_t now) const {
    const std::int64_t last = DateTicks::Clamp(_lastTime);
    // A moment in the future counts as now.
    const std::int64_t elapsed = now > last ? now - last : 0;
    // The ticks are subtracted as integers before the conversion, which keeps the difference
    // exact: 45 seconds into a 60 second cooldown leaves 15.
    return _cooldown - static_cast<double>(elapsed) / static_cast<double>(DateTicks::kTicksPerSecond);
}

std::string DatetimeEvent::Format(double seconds) {
    if (!(seconds > 0.0)) return "00:00";
    // Values too large for the cast are shown as 0. Otherwise the fraction and the hours drop out:
    // 3725.9 gives 3725, then minutes 62 % 60 = 2 and seconds 5, so "02:05".
    const long long whole = seconds >= 9.0e15 ? 0 : static_cast<long long>(seconds);
    char text[8];
    std::snprintf(text, sizeof text, "%02lld:%02lld", (whole / 60) % 60, whole % 60);
    return text;
}

void DatetimeEvent::Check() {
    const double remaining = Remaining(Now());
    if (engine::Text* text = _timeText.Get()) text->SetText(Format(remaining));
    // Raised again at each check while the cooldown is over, not once. With 0.4 seconds left the
    // text already reads 00:00 but _notTime is raised.
    if (remaining <= 0.0) _timeReached.Raise();
    else _notTime.Raise();
}

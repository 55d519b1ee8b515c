// The real-time cooldown: what it shows and raises for moments saved before a restart of the
// program, including moments no clock should have produced.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/flow/datetime_event.h"
#include "game/persistence/date_ticks.h"
#include "tests/support/scene_fixture.h"

namespace {

constexpr std::int64_t kNow = 638'000'000'000'000'000;  // a moment in 2022
constexpr std::int64_t kSecond = DateTicks::kTicksPerSecond;

// Two clocks run side by side here: game time, which frames advance, and the wall clock the
// cooldown reads, which moves only when a test assigns `now`. Expected texts therefore don't
// depend on how long a test takes.
class DatetimeEventTest : public SceneFixture {
protected:
    void SetUp() override {
        // The lambda reads `now` at each call, so a later assignment takes effect without
        // installing the clock again.
        DatetimeEvent::SetClock([this] { return now; });
    }
    void TearDown() override {
        // The installed clock holds `this`, so it must not outlive the fixture.
        DatetimeEvent::SetClock({});
        SceneFixture::TearDown();
    }
    // A timed event as a restarted program makes it, with `saved` in its setting.
    DatetimeEvent* Make(std::int64_t saved) {
        engine::GameObject* o = Create("Timed");
        text = o->AddComponent<engine::Text>();
        auto* timed = o->AddComponent<DatetimeEvent>();
        // Path and value have to be in place before the first frame, or the start would read
        // something else.
        timed->SaveAsset().SetPath("MenuReward");
        timed->SaveAsset().Saveable().Value = saved;
        timed->SetTimeText(text);
        timed->NotTime().Subscribe([this] { ++notTime; });
        timed->TimeReached().Subscribe([this] { ++reached; });
        RunFrames(1);  // its start reads the setting
        // Drops whatever the first frame raised, so a test counts only its own checks.
        notTime = reached = 0;
        return timed;
    }

    std::int64_t now = kNow;
    engine::Text* text = nullptr;
    int notTime = 0;
    int reached = 0;
};

}  // namespace

TEST_F(DatetimeEventTest, SavedMomentsGiveTheTextAndTheEvent) {
    struct Case {
        const char* name;
        std::int64_t saved;
        const char* text;
        bool reached;
    };
    // The cooldown is 60 s. At 59.5 s, half a second remains: the text drops the fraction and
    // shows 00:00, yet the event is still "not time". Text and event can thus disagree for the
    // last second.
    const std::vector<Case> cases = {
        {"restarted 30 s before", kNow - 30 * kSecond, "00:30", false},
        {"restarted 59.5 s before", kNow - 59 * kSecond - kSecond / 2, "00:00", false},
        {"restarted 60 s before", kNow - 60 * kSecond, "00:00", true},
        {"run out long ago: negative remaining shows 00:00", kNow - 3600 * kSecond, "00:00", true},
        {"never restarted", 0, "00:00", true},
        {"below the date range", -5, "00:00", true},
        {"in the future (clock set back): no longer than the cooldown", kNow + 100 * kSecond, "01:00", false},
        {"beyond the date range", std::numeric_limits<std::int64_t>::max(), "01:00", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DatetimeEvent* timed = Make(c.saved);
        // The saved -5 and the largest 64-bit value must both come back inside the date range.
        EXPECT_GE(timed->LastTime(), 0);
        EXPECT_LE(timed->LastTime(), DateTicks::kMaxTicks);
        timed->Check();
        EXPECT_EQ(text->String(), c.text);
        EXPECT_EQ(reached, c.reached ? 1 : 0);
        EXPECT_EQ(notTime, c.reached ? 0 : 1);
        // Each case's component counts into the same two counters, so the old one goes before the
        // next is made.
        Scene().Destroy(timed->gameObject());
        RunFrames(1);
    }
}

// The check runs every 0.2 s of game time and raises its event each time.
TEST_F(DatetimeEventTest, TheCheckRunsAtItsRateAndRestartSavesTheMoment) {
    DatetimeEvent* timed = Make(0);
    // Stopping midway between the checks at 1.0 and 1.2 s keeps frame rounding from changing the
    // count.
    RunSeconds(1.1f);  // checks at 0.2, 0.4, 0.6, 0.8 and 1.0 s
    EXPECT_EQ(reached, 5);
    EXPECT_EQ(notTime, 0);

    now = kNow + 7 * kSecond;
    timed->Restart();
    EXPECT_EQ(timed->LastTime(), now);
    EXPECT_EQ(timed->SaveAsset().Value(), now);
    reached = 0;
    RunSeconds(1.1f);  // checks at 0.2, 0.4, 0.6, 0.8 and 1.0 s
    EXPECT_EQ(notTime, 5);
    EXPECT_EQ(reached, 0);
    // Still the full minute, as `now` stood still while the frames ran.
    EXPECT_EQ(text->String(), "01:00");
}

TEST(DatetimeEventFormatTest, MinutesAndSecondsOnly) {
    struct Case {
        double seconds;
        const char* text;
    };
    // Fractions are cut, not rounded, and whole hours are dropped: 3725 s is 62 min 5 s, shown as
    // 02:05. Negative, NaN and huge values, which have no sensible integer conversion, give 00:00.
    const std::vector<Case> cases = {
        {30.0, "00:30"}, {59.9, "00:59"}, {61.0, "01:01"}, {3725.0, "02:05"},  // 1 h 2 min 5 s
        {0.0, "00:00"},  {-3.0, "00:00"}, {-1e300, "00:00"}, {std::nan(""), "00:00"},
        {1e300, "00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(DatetimeEvent::Format(c.seconds), c.text);
    }
}

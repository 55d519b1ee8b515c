#include "game/core/tools/timer.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"

namespace {

class TimerTest : public ::testing::Test {
protected:
    void TearDown() override { engine::Time::Reset(); }
};

TEST_F(TimerTest, NewTimerRunsOnlyAfterResetOrSetTimeWithReset) {
    Timer timer(2.0f);
    EXPECT_EQ(timer.Time(), 2.0f);
    EXPECT_EQ(timer.CurrentTime(), 0.0f);
    EXPECT_FALSE(timer.Running());
    EXPECT_TRUE(timer.Tick(0.5f));  // already expired

    timer.Reset();
    EXPECT_TRUE(timer.Running());
    EXPECT_FALSE(timer.Tick(0.5f));
    EXPECT_FALSE(timer.Tick(0.5f));
    EXPECT_FALSE(timer.Tick(0.5f));
    EXPECT_TRUE(timer.Tick(0.5f));
    EXPECT_FALSE(timer.Running());
    // Ticking goes on below zero when nothing resets it.
    EXPECT_TRUE(timer.Tick(0.5f));
    EXPECT_EQ(timer.CurrentTime(), -0.5f);

    Timer other(1.0f);
    other.SetTime(3.0f, false);
    EXPECT_EQ(other.Time(), 3.0f);
    EXPECT_FALSE(other.Running());
    other.SetTime(2.0f, true);
    EXPECT_EQ(other.CurrentTime(), 2.0f);
    other.Clear();
    EXPECT_FALSE(other.Running());
}

TEST_F(TimerTest, AutoResetRestartsAtTheLength) {
    // A 0.5 s timer ticked every frame at 60 fps fires about twice a second.
    Timer timer(0.5f);
    timer.Reset();
    int fired = 0;
    for (int frame = 0; frame < 600; ++frame) {
        if (timer.Tick(1.0f / 60.0f, true)) {
            ++fired;
            EXPECT_EQ(timer.CurrentTime(), 0.5f) << "restarts at the length, the overshoot dropped";
        }
    }
    EXPECT_GE(fired, 19);
    EXPECT_LE(fired, 20);

    // Without auto-reset an expired timer reports true on every tick.
    Timer once(0.1f);
    once.Reset();
    EXPECT_TRUE(once.Tick(0.2f, false));
    EXPECT_TRUE(once.Tick(0.2f, false));
    EXPECT_LT(once.CurrentTime(), 0.0f);
}

TEST_F(TimerTest, TickWithoutATimeUsesTheFrameOrStepTime) {
    engine::Time::SetFixedDeltaTime(0.02f);
    engine::Time::Writer::BeginFrame(0.25f, 0.25f);
    Timer timer(1.0f);
    timer.Reset();
    EXPECT_FALSE(timer.Tick());
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 0.75f);

    engine::Time::Writer::BeginStep();
    EXPECT_FALSE(timer.Tick(false));
    EXPECT_FLOAT_EQ(timer.CurrentTime(), 0.73f);
    engine::Time::Writer::EndStep();

    EXPECT_FALSE(timer.Tick(true));
    EXPECT_FALSE(timer.Tick(true));
    EXPECT_TRUE(timer.Tick(true));  // 0.73 - 3 x 0.25 < 0: restarted
    EXPECT_EQ(timer.CurrentTime(), 1.0f);

    // A number, even an integer or a double, is a time and never the auto-reset flag.
    timer.Reset();
    EXPECT_FALSE(timer.Tick(0));
    EXPECT_EQ(timer.CurrentTime(), 1.0f);
    EXPECT_TRUE(timer.Tick(1));
    timer.Reset();
    EXPECT_FALSE(timer.Tick(0.5));
    EXPECT_EQ(timer.CurrentTime(), 0.5f);
}

}  // namespace

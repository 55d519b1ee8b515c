// The time-scale dip of a heavy hit.
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/core/effects/hit_stop.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class HitStopTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Time::SetTimeScale(1.0f); }
    void TearDown() override { engine::Time::SetTimeScale(1.0f); }
    // Frames of real time; counts those that ran dipped.
    int Run(int frames, bool heavyEveryFrame = false) {
        int dipped = 0;
        for (int i = 0; i < frames; ++i) {
            if (heavyEveryFrame) stop.Start();
            if (engine::Time::TimeScale() < 1.0f) ++dipped;
            stop.Step(kFrame);
        }
        return dipped;
    }
    HitStop stop;
};

// One heavy hit dips time for a few frames and gives it back in full.
TEST_F(HitStopTest, AStopDipsTimeForAFewFramesThenGivesItBack) {
    ASSERT_TRUE(stop.Start());
    EXPECT_EQ(engine::Time::TimeScale(), HitStop::kScale);
    const int dipped = Run(30);
    EXPECT_GE(dipped, 3);
    EXPECT_LE(dipped, 5);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(stop.Running());
}

// Heavy hits on every frame for two seconds: the stops neither stack nor run together, so time
// mostly runs, and it runs fully at the end.
TEST_F(HitStopTest, HeavyHitsEveryFrameNeverStackIntoAFreeze) {
    const int frames = 120;
    const int dipped = Run(frames, true);
    EXPECT_GT(dipped, 0);
    // At most one stop starts per gap, and each lasts its few frames.
    const int stops = static_cast<int>(std::ceil(frames * kFrame / HitStop::kGap));
    const int framesPerStop = static_cast<int>(std::ceil(HitStop::kDuration / kFrame));
    EXPECT_LE(dipped, stops * framesPerStop);
    EXPECT_LT(dipped, frames / 2);
    stop.Step(HitStop::kDuration);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
}

// A stop never starts while time is paused or already slowed, and a pause that comes during a
// stop is not undone when the stop ends.
TEST_F(HitStopTest, PausesAndOtherSlowdownsAreLeftAlone) {
    for (const float scale : {0.0f, 0.05f, 0.5f}) {
        SCOPED_TRACE(scale);
        HitStop fresh;
        engine::Time::SetTimeScale(scale);
        EXPECT_FALSE(fresh.Start());
        fresh.Step(1.0f);
        EXPECT_EQ(engine::Time::TimeScale(), scale);
    }
    engine::Time::SetTimeScale(1.0f);
    ASSERT_TRUE(stop.Start());
    engine::Time::SetTimeScale(0.0f);  // the pause menu opens
    Run(30);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(stop.Running());
}

}  // namespace

/*
 * Moves values toward a target in small time slices and checks where they stand after each call.
 * Progress grows by speed x time x multiplier, and the result is the start value plus that share
 * of the way, or the curve's value at that progress when a curve is set. A changed target makes
 * the current value the new start and sets progress back to zero, so the order of calls within a
 * test matters.
 */
#include "game/core/tools/lerper.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/math.h"
#include "engine/core/time.h"
#include "game/core/tools/vector2_lerper.h"

namespace Tolvern::Tools {
namespace {

class LerperTest : public ::testing::Test {
protected:
    // Time is shared global state, so a frame or step length set by one test must not reach the
    // next.
    void TearDown() override { engine::Time::Reset(); }
};

TEST_F(LerperTest, ReachesTheTargetAfterOneOverSpeedSecondsAndStays) {
    Lerper lerper(2.0f);
    // A power of two is exact in binary, so eight additions of 0.125 progress give exactly 1 and
    // the end can be compared without tolerance.
    constexpr float kDt = 0.0625f;  // 8 calls of 1/16 s at speed 2 take exactly 0.5 s
    for (int i = 1; i <= 7; ++i) {
        EXPECT_FLOAT_EQ(lerper.SetValueBy(8.0f, kDt), static_cast<float>(i));
        EXPECT_FALSE(lerper.Finished());
    }
    EXPECT_EQ(lerper.SetValueBy(8.0f, kDt), 8.0f);
    EXPECT_TRUE(lerper.Finished());
    EXPECT_EQ(lerper.SetValueBy(8.0f, 10.0f), 8.0f);
    EXPECT_EQ(lerper.CurrentValue(), 8.0f);
}

TEST_F(LerperTest, ANewTargetStartsFromTheCurrentValue) {
    Lerper lerper(1.0f);
    lerper.SetValueBy(10.0f, 0.25f);
    EXPECT_FLOAT_EQ(lerper.SetValueBy(10.0f, 0.25f), 5.0f);
    // From 5 toward 0, a quarter of the way.
    EXPECT_FLOAT_EQ(lerper.SetValueBy(0.0f, 0.25f), 3.75f);
    EXPECT_FALSE(lerper.Finished());
    // The multiplier scales the progress: 0.25 + 0.25 x 3 = 1.
    EXPECT_FLOAT_EQ(lerper.SetValueBy(0.0f, 0.25f, 3.0f), 0.0f);
    EXPECT_TRUE(lerper.Finished());
}

TEST_F(LerperTest, AnglesTakeTheShorterWay) {
    Lerper lerper(1.0f, true);
    lerper.SetValueBy(350.0f, 1.0f);  // 0 -> 350 is 10 degrees backwards
    EXPECT_NEAR(engine::math::Repeat(lerper.CurrentValue(), 360.0f), 350.0f, 1e-3f);
    // From 350 to 10 the short way is 20 degrees through 0, about 2 per call. The test inside
    // accepts just that arc.
    for (int i = 0; i < 10; ++i) {
        const float a = engine::math::Repeat(lerper.SetValueBy(10.0f, 0.1f), 360.0f);
        EXPECT_TRUE(a <= 10.0f + 1e-3f || a >= 350.0f - 1e-3f) << "went the long way: " << a;
    }
    EXPECT_NEAR(engine::math::DeltaAngle(lerper.CurrentValue(), 10.0f), 0.0f, 1e-3f);

    // With a curve the way is the difference wrapped into (-180, 180].
    Lerper curved(1.0f, true);
    curved.SetCurve(AdvanceAnimationCurve(engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f), 1.0f));
    // 270 wraps to -90, and half of that is -45.
    EXPECT_FLOAT_EQ(curved.SetValueBy(270.0f, 0.5f), -45.0f);
    EXPECT_FLOAT_EQ(curved.SetValueBy(270.0f, 0.5f), -90.0f);
}

TEST_F(LerperTest, ACurveShapesTheWayWithoutClamping) {
    Lerper lerper(1.0f);
    // Overshoots to twice the distance by the end, then holds (the curve clamps, not the lerper).
    lerper.SetCurve(AdvanceAnimationCurve(engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 2.0f), 1.0f));
    EXPECT_FLOAT_EQ(lerper.SetValueBy(4.0f, 0.5f), 4.0f);
    // Progress is now 1.25, past the curve's last key, where the curve holds 2: 4 x 2 = 8.
    EXPECT_FLOAT_EQ(lerper.SetValueBy(4.0f, 0.75f), 8.0f);
    EXPECT_TRUE(lerper.Finished());
    EXPECT_FLOAT_EQ(lerper.SetValueBy(4.0f, 0.5f), 8.0f);
}

TEST_F(LerperTest, SetValueUsesTheFrameOrStepTime) {
    engine::Time::SetFixedDeltaTime(0.02f);
    engine::Time::Writer::BeginFrame(0.25f, 0.25f);
    Lerper lerper(1.0f);
    EXPECT_FLOAT_EQ(lerper.SetValue(4.0f), 1.0f);
    engine::Time::Writer::BeginStep();
    // Inside a step the fixed 0.02 s applies: progress 0.25 + 0.02 = 0.27, times 4.
    EXPECT_FLOAT_EQ(lerper.SetValue(4.0f), 1.08f);
    engine::Time::Writer::EndStep();

    Vector2Lerper vector(1.0f);
    // After EndStep the frame time counts again: 0.25 x multiplier 2 is half way to -8.
    EXPECT_FLOAT_EQ(vector.SetValue({4.0f, -8.0f}, 2.0f).y, -4.0f);
}

TEST_F(LerperTest, Vector2LerperMovesComponentWise) {
    Vector2Lerper lerper(4.0f);
    EXPECT_FALSE(lerper.UseCurve());
    glm::vec2 v = lerper.SetValueBy({4.0f, -2.0f}, 0.125f);  // half way
    EXPECT_FLOAT_EQ(v.x, 2.0f);
    EXPECT_FLOAT_EQ(v.y, -1.0f);
    v = lerper.SetValueBy({0.0f, 2.0f}, 0.125f);  // new target, from (2, -1)
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, 0.5f);
    v = lerper.SetValueBy({0.0f, 2.0f}, 1.0f);
    EXPECT_EQ(v, glm::vec2(0.0f, 2.0f));
    EXPECT_TRUE(lerper.Finished());
    EXPECT_EQ(lerper.SetValueBy({0.0f, 2.0f}, 1.0f), glm::vec2(0.0f, 2.0f));
}

}  // namespace
}  // namespace Tolvern::Tools

/*
 * Checks what AnimationCurve::Evaluate returns at keys, between them and outside their range. Each
 * Keyframe lists time, value, incoming tangent and outgoing tangent, and curves are built from
 * such keys or by the Linear, EaseInOut and Constant helpers. Where a key's own value must come
 * back the comparison is exact; where the Hermite polynomial is computed it has a tolerance.
 */
#include "engine/core/animation_curve.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(AnimationCurveTest, EmptyIsZeroAndOneKeyIsConstant) {
    const AnimationCurve empty;
    EXPECT_EQ(empty.Evaluate(-5.0f), 0.0f);
    EXPECT_EQ(empty.Evaluate(3.0f), 0.0f);

    // The slopes 3 and -4 must have no effect, since a lone key has no segment to shape.
    const AnimationCurve single({Keyframe{2.0f, 7.0f, 3.0f, -4.0f}});
    for (float t : {-100.0f, 1.9f, 2.0f, 2.1f, 100.0f}) EXPECT_EQ(single.Evaluate(t), 7.0f) << t;
}

TEST(AnimationCurveTest, ClampsBeforeFirstAndAfterLastKey) {
    // Steep tangents at the ends must not extrapolate.
    const AnimationCurve curve({Keyframe{1.0f, 2.0f, 50.0f, 50.0f}, Keyframe{3.0f, 6.0f, 50.0f, 50.0f}});
    EXPECT_EQ(curve.Evaluate(0.0f), 2.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 2.0f);
    EXPECT_EQ(curve.Evaluate(3.0f), 6.0f);
    EXPECT_EQ(curve.Evaluate(10.0f), 6.0f);
    // NaN compares false with every number, so range tests alone do not catch it. It has to end up
    // at the first key.
    EXPECT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 2.0f);
}

TEST(AnimationCurveTest, HermiteSegmentsUseTangentsPerUnitOfTime) {
    struct Case {
        const char* what;
        AnimationCurve curve;
        float t;
        float expected;
    };
    // The linear cases follow value + slope * time: 0 + 2 * 0.5 = 1 and 3 - 2 * 1.5 = 0. For the
    // incoming tangent the weight is (s^3 - s^2) * dt * slope = (0.125 - 0.25) * 2 * 1 = -0.25.
    // Leaving out dt would halve both bumps.
    const Case cases[] = {
        {"linear helper, middle", AnimationCurve::Linear(0.0f, 0.0f, 2.0f, 4.0f), 0.5f, 1.0f},
        {"linear helper, negative slope", AnimationCurve::Linear(1.0f, 3.0f, 3.0f, -1.0f), 2.5f, 0.0f},
        {"ease in-out, middle", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f), 0.5f, 0.5f},
        // Flat tangents: 3s^2 - 2s^3 at s = 0.25.
        {"ease in-out, quarter", AnimationCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f), 0.25f, 0.15625f},
        {"constant helper", AnimationCurve::Constant(0.0f, 1.0f, 3.5f), 0.3f, 3.5f},
        // A bump from the outgoing tangent alone: (s^3 - 2s^2 + s) * dt * slope, s = 0.5, dt = 2.
        {"out tangent over a 2 s segment",
         AnimationCurve({Keyframe{0.0f, 0.0f, 0.0f, 1.0f}, Keyframe{2.0f, 0.0f, 0.0f, 0.0f}}), 1.0f, 0.25f},
        {"in tangent over a 2 s segment",
         AnimationCurve({Keyframe{0.0f, 0.0f, 0.0f, 0.0f}, Keyframe{2.0f, 0.0f, 1.0f, 0.0f}}), 1.0f, -0.25f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.what;
}

TEST(AnimationCurveTest, PicksTheSegmentAroundTheTime) {
    // Keys given out of order are sorted by time.
    AnimationCurve curve({Keyframe{2.0f, 0.0f, 0.0f, 0.0f}, Keyframe{0.0f, 0.0f, 0.0f, 0.0f},
                          Keyframe{1.0f, 10.0f, 0.0f, 0.0f}});
    ASSERT_EQ(curve.Length(), 3u);
    EXPECT_EQ(curve.Keys()[1].time, 1.0f);
    EXPECT_EQ(curve.Evaluate(1.0f), 10.0f);
    // With flat tangents the middle of a segment is the mean of its two values, (0 + 10) / 2.
    EXPECT_NEAR(curve.Evaluate(0.5f), 5.0f, 1e-5f);
    EXPECT_NEAR(curve.Evaluate(1.5f), 5.0f, 1e-5f);

    // AddKey returns the index where the key landed: among the times 0, 1, 1.5 and 2 that is 2.
    EXPECT_EQ(curve.AddKey(1.5f, -2.0f), 2u);
    EXPECT_EQ(curve.Evaluate(1.5f), -2.0f);
    EXPECT_EQ(curve.Keys().back().time, 2.0f);
}

// The segment between the two keys at 1 has no length, so dividing by its duration would give NaN.
// At the shared time the later key wins, while just before it the curve still approaches the
// earlier one.
TEST(AnimationCurveTest, KeysAtTheSameTimeMakeAJumpWithoutNaN) {
    const AnimationCurve curve({Keyframe{0.0f, 0.0f, 0.0f, 0.0f}, Keyframe{1.0f, 1.0f, 0.0f, 0.0f},
                                Keyframe{1.0f, 5.0f, 0.0f, 0.0f}, Keyframe{2.0f, 5.0f, 0.0f, 0.0f}});
    EXPECT_NEAR(curve.Evaluate(0.999f), 1.0f, 1e-3f);
    EXPECT_EQ(curve.Evaluate(1.0f), 5.0f);
    for (float t = -0.5f; t < 2.5f; t += 0.01f) EXPECT_TRUE(std::isfinite(curve.Evaluate(t))) << t;

    // The same for the helpers given equal times.
    EXPECT_EQ(AnimationCurve::Linear(1.0f, 0.0f, 1.0f, 4.0f).Evaluate(1.0f), 4.0f);
    // The end value also holds before the shared time, so the start value 0 does not show here.
    EXPECT_EQ(AnimationCurve::EaseInOut(1.0f, 0.0f, 1.0f, 4.0f).Evaluate(0.0f), 4.0f);
}

}  // namespace
}  // namespace engine

/*
 * Draws repeatedly from ranges and checks the set or the extremes of the results against the
 * bounds. The fixed seed in SetUp makes the sequence repeatable, so a failure can be reproduced.
 */
#include "game/core/tools/advance_range.h"

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "engine/core/random.h"

namespace Tolvern::Tools {
namespace {

class AdvanceRangeTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Random::Seed(99); }
};

TEST_F(AdvanceRangeTest, RandomIntIncludesBothTruncatedEnds) {
    struct Case {
        float min, max;
        std::set<int> expected;
    };
    const Case cases[] = {
        {1.0f, 3.0f, {1, 2, 3}},   {0.9f, 2.9f, {0, 1, 2}},  // truncated, not rounded
        {-1.5f, 1.5f, {-1, 0, 1}},                           // toward zero on both sides
        {2.0f, 2.0f, {2}},         {3.0f, 1.0f, {3}},        // reversed: the min
    };
    for (const Case& c : cases) {
        const AdvanceRange range(c.min, c.max);
        std::set<int> seen;
        // At most three values are possible per case, so 500 draws leave practically no chance of
        // missing one. Comparing whole sets also catches a value outside the range.
        for (int i = 0; i < 500; ++i) seen.insert(range.GetRandomInt());
        EXPECT_EQ(seen, c.expected) << c.min << ".." << c.max;
    }

    // Values beyond the int range neither overflow nor leave the range.
    const AdvanceRange huge(0.0f, 1e20f);
    for (int i = 0; i < 100; ++i) EXPECT_GE(huge.GetRandomInt(), 0);
}

TEST_F(AdvanceRangeTest, RandomFloatStaysInsideTheClosedRange) {
    const AdvanceRange range(0.5f, 1.5f);
    float low = 2.0f;
    float high = 0.0f;
    for (int i = 0; i < 20000; ++i) {
        const float v = range.GetRandom();
        ASSERT_GE(v, 0.5f);
        ASSERT_LE(v, 1.5f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // With uniform draws about 20 of the 20000 fall in each outer band of 0.001, so both limits
    // are reached with near certainty.
    EXPECT_LT(low, 0.501f);
    EXPECT_GT(high, 1.499f);
    EXPECT_EQ(AdvanceRange(4.0f, 4.0f).GetRandom(), 4.0f);
}

}  // namespace
}  // namespace Tolvern::Tools

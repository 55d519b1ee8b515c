/*
 * Pins down the contract of the static random source: a seed fixes the whole sequence, integer
 * draws leave out their upper bound, float draws may touch both bounds, and the sphere and circle
 * draws stay inside the unit shape and centre on zero. The generator is state shared by the whole
 * process, so the fixture seeds it again before each test. The statistical limits are therefore
 * judged on one fixed sequence instead of a new one per run.
 */
#include "engine/core/random.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace engine {
namespace {

class RandomTest : public ::testing::Test {
protected:
    void SetUp() override { Random::Seed(12345); }
};

// Interleaves integer, float and sphere draws, 150 values in all, so a kind of draw that took its
// numbers from outside the seeded state would break the exact comparison below.
std::vector<float> Sequence() {
    std::vector<float> values;
    for (int i = 0; i < 50; ++i) {
        values.push_back(static_cast<float>(Random::Range(0, 1000)));
        values.push_back(Random::Range(-1.0f, 1.0f));
        values.push_back(Random::InsideUnitSphere().x);
    }
    return values;
}

TEST_F(RandomTest, SameSeedGivesTheSameSequence) {
    Random::Seed(7);
    EXPECT_EQ(Random::CurrentSeed(), 7u);
    const std::vector<float> first = Sequence();
    Random::Seed(7);
    EXPECT_EQ(Sequence(), first);
    Random::Seed(8);
    EXPECT_NE(Sequence(), first);
}

TEST_F(RandomTest, IntegerDrawsExcludeTheUpperBound) {
    std::array<int, 3> counts{};
    for (int i = 0; i < 30000; ++i) {
        const int v = Random::Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3);
        ++counts[static_cast<std::size_t>(v)];
    }
    // For a fair draw the count of one value has a standard deviation of sqrt(30000 * 1/3 * 2/3),
    // about 82, so 500 allows roughly six deviations.
    for (int c : counts) EXPECT_NEAR(c, 10000, 500);

    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(-3, 0);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, -1);
    }
    // Empty and reversed ranges give the lower bound.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(5, 2), 5);
    // The widest range neither overflows nor reaches its upper bound.
    for (int i = 0; i < 1000; ++i) ASSERT_LT(Random::Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST_F(RandomTest, FloatDrawsStayInsideAndReachTowardBothEnds) {
    float low = 1.0f;
    float high = 0.0f;
    for (int i = 0; i < 200000; ++i) {
        const float v = Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // Among 200000 uniform draws about 20 are expected within 1e-4 of each end.
    EXPECT_LT(low, 1e-4f);
    EXPECT_GT(high, 1.0f - 1e-4f);

    // Bounds in either order.
    for (int i = 0; i < 1000; ++i) {
        const float a = Random::Range(2.0f, 5.0f);
        ASSERT_GE(a, 2.0f);
        ASSERT_LE(a, 5.0f);
        const float b = Random::Range(5.0f, 2.0f);
        ASSERT_GE(b, 2.0f);
        ASSERT_LE(b, 5.0f);
    }
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
}

TEST_F(RandomTest, UnitShapesStayInsideAndAreSpread) {
    glm::vec3 sphereSum{0.0f};
    glm::vec2 circleSum{0.0f};
    float farthest = 0.0f;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const glm::vec3 s = Random::InsideUnitSphere();
        const float len = std::sqrt(s.x * s.x + s.y * s.y + s.z * s.z);
        ASSERT_LE(len, 1.0f);
        farthest = std::max(farthest, len);
        sphereSum += s;

        const glm::vec2 c = Random::InsideUnitCircle();
        ASSERT_LE(c.x * c.x + c.y * c.y, 1.0f);
        circleSum += c;

        const glm::vec3 o = Random::OnUnitSphere();
        ASSERT_NEAR(std::sqrt(o.x * o.x + o.y * o.y + o.z * o.z), 1.0f, 1e-5f);
    }
    // If points are uniform by volume, 1 - 0.99^3, about 3 %, lie beyond radius 0.99: some 600 of
    // the 20000.
    EXPECT_GT(farthest, 0.99f);
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(sphereSum[axis] / kDraws, 0.0f, 0.02f);
    for (int axis = 0; axis < 2; ++axis) EXPECT_NEAR(circleSum[axis] / kDraws, 0.0f, 0.02f);
}

}  // namespace
}  // namespace engine

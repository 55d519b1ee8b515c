/*
 * Checks the conventions and edge cases of the math helpers. Angles are in degrees, a positive yaw
 * turns forward (+z) towards right (+x), and Euler angles are applied in a fixed order. Rotations
 * are compared by the absolute dot product, by the angle between them or by the vectors they turn,
 * because q and -q are the same rotation.
 */
#include "engine/core/math.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

using namespace engine::math;

namespace {

void ExpectVec(const glm::vec3& a, const glm::vec3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(MathTest, YawPlusNinetyMapsForwardFrame) {
    const glm::vec3 p{1.0f, 2.0f, 3.0f};
    // The yaw sends z to x and x to -z and leaves y alone, so (1, 2, 3) becomes (3, 2, -1).
    ExpectVec(FromEuler({0, 90, 0}) * p, {3.0f, 2.0f, -1.0f});
    ExpectVec(Yaw(90) * kForward, kRight);
}

TEST(MathTest, EulerOrderIsZThenXThenY) {
    // Roll first, then pitch, then yaw, about world axes.
    const glm::vec3 e{30.0f, 45.0f, 60.0f};
    // In a quaternion product the rightmost factor acts first, so the roll about forward is
    // written last.
    const glm::quat expected = Yaw(45) * glm::angleAxis(30 * kDeg2Rad, kRight) *
                               glm::angleAxis(60 * kDeg2Rad, kForward);
    const glm::quat q = FromEuler(e);
    EXPECT_NEAR(std::fabs(glm::dot(q, expected)), 1.0f, 1e-5f);
}

TEST(MathTest, ToEulerRoundTrips) {
    // At a pitch of 90 yaw and roll turn about the same axis, so the original angles need not come
    // back. The test therefore compares the rotations and not the angles.
    const glm::vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {-45, 170, 5}, {80, -90, 270}, {90, 30, 0}};
    for (const auto& e : cases) {
        const glm::quat q = FromEuler(e);
        const glm::quat back = FromEuler(ToEuler(q));
        EXPECT_NEAR(std::fabs(glm::dot(q, back)), 1.0f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(MathTest, LookRotationPointsForwardAndSurvivesVertical) {
    // The vertical directions are parallel to the usual up vector, so a cross product with it
    // would be zero. The last one also shows that the input need not have unit length.
    const glm::vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 1, 1}, {0, 1, 0}, {0, -1, 0}, {0, -5, 0}};
    for (const auto& d : dirs) {
        const glm::quat q = LookRotation(d);
        ExpectVec(q * kForward, glm::normalize(d));
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_FALSE(std::isnan(q.w));
    }
    // Straight down keeps right = +x, as a pure pitch of +90 would.
    ExpectVec(LookRotation({0, -1, 0}) * kRight, kRight);
    // Zero direction: identity, not NaN.
    ExpectVec(LookRotation({0, 0, 0}) * kForward, kForward);
}

TEST(MathTest, AngleHelpers) {
    struct Case { float a, b, delta; };
    // The result takes the shorter way round, and a half turn is reported as +180: 90 to -90 is
    // -180 before wrapping. From 720 to 30 is -690, which two full turns bring to 30.
    const Case cases[] = {{350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {90, -90, 180}, {720, 30, 30}};
    for (const auto& c : cases) EXPECT_NEAR(DeltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << "->" << c.b;
    // Halfway is 350 + 20 * 0.5 = 360, which Repeat wraps to 0.
    EXPECT_NEAR(Repeat(LerpAngle(350, 10, 0.5f), 360), 0.0f, 1e-4f);
    EXPECT_NEAR(LerpAngle(350, 10, 0.25f), 355.0f, 1e-4f);
    EXPECT_NEAR(Repeat(-1, 360), 359.0f, 1e-4f);
}

TEST(MathTest, MoveTowardsNeverOvershoots) {
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 1.0f, 0.3f), 0.3f);
    EXPECT_FLOAT_EQ(MoveTowards(0.9f, 1.0f, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, -1.0f, 0.3f), -0.3f);
    // The distance is 5, so one unit along the way is (3 / 5, 4 / 5, 0).
    ExpectVec(MoveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 1.0f), {0.6f, 0.8f, 0.0f});
    ExpectVec(MoveTowards(glm::vec3(0), glm::vec3(3, 4, 0), 10.0f), {3, 4, 0});
}

TEST(MathTest, SmoothDampConvergesWithoutOvershoot) {
    float v = 0.0f, x = 0.0f;
    float last = 0.0f;
    for (int i = 0; i < 200; ++i) {
        // SmoothDamp keeps its velocity in v between calls, so each value being smoothed needs its
        // own variable, starting at rest. The 200 frames last 3.3 s, about eleven times the
        // smoothing time of 0.3 s.
        x = SmoothDamp(x, 10.0f, v, 0.3f, 1.0f / 60.0f);
        EXPECT_LE(x, 10.0f);
        EXPECT_GE(x, last);
        last = x;
    }
    EXPECT_NEAR(x, 10.0f, 0.01f);
    glm::vec3 vel(0.0f), p(0.0f);
    for (int i = 0; i < 200; ++i) p = SmoothDamp(p, glm::vec3(0, 0, 5), vel, 0.2f, 1.0f / 60.0f);
    ExpectVec(p, {0, 0, 5}, 0.01f);
}

TEST(MathTest, SlerpTakesShorterArc) {
    // These are 20 degrees apart through 0, yet their quaternions have a negative dot product,
    // cos(170). Blending them without flipping one sign would go the long way round.
    const glm::quat a = Yaw(10), b = Yaw(350);
    const glm::quat mid = Slerp(a, b, 0.5f);
    ExpectVec(mid * kForward, kForward);
    EXPECT_NEAR(Angle(RotateTowards(Yaw(0), Yaw(90), 30), Yaw(30)), 0.0f, 1e-2f);
}

}  // namespace

namespace {
TEST(MathAngleTest, SameRotationIsZeroDegreesApart) {
    const glm::quat q = engine::math::FromEuler({12, 34, 56});
    // Rounding can push the dot product slightly off 1. Above 1 acos gives NaN, and just below it
    // the angle is already hundredths of a degree, more than this tolerance allows.
    EXPECT_NEAR(engine::math::Angle(q, q), 0.0f, 1e-4f);
    EXPECT_NEAR(engine::math::Angle(q, -q), 0.0f, 1e-4f);
    EXPECT_NEAR(engine::math::Angle(engine::math::Yaw(0), engine::math::Yaw(90)), 90.0f, 1e-3f);
}
}  // namespace

/*
 * Provides stateless helpers for rotations, vectors, angles and smoothing; the only value carried
 * between calls is the velocity the caller passes to SmoothDamp. Rotation code converts between
 * Euler angles, directions and quaternions, and RotateTowards builds on Angle and Slerp. The angle
 * helpers reduce differences with Repeat, so they take the short way round. Degenerate input such
 * as zero vectors mostly gets a fixed fallback instead of a division by zero.
 */
#include "engine/core/math.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>

namespace engine::math {

// Positive x tilts forward downward: (90, 0, 0) turns +z to -y.
glm::quat FromEuler(const glm::vec3& degrees) {
    const glm::quat qx = glm::angleAxis(degrees.x * kDeg2Rad, kRight);
    const glm::quat qy = glm::angleAxis(degrees.y * kDeg2Rad, kUp);
    const glm::quat qz = glm::angleAxis(degrees.z * kDeg2Rad, kForward);
    return qy * qx * qz;
}

namespace {
// fmod keeps the sign of its input, so -30 stays -30 and becomes 330. A tiny negative value plus
// 360 can round to exactly 360, which the last test turns into 0.
float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}
}  // namespace

glm::vec3 ToEuler(const glm::quat& q) {
    // With R = Ry * Rx * Rz: forward = (cos x sin y, -sin x, cos x cos y),
    // right.y = sin z cos x and up.y = cos z cos x.
    const glm::vec3 f = q * kForward;
    const glm::vec3 r = q * kRight;
    const glm::vec3 u = q * kUp;
    // Rounding can push the value just past 1, where asin would return NaN.
    const float sx = std::clamp(-f.y, -1.0f, 1.0f);
    float x, y, z;
    // The threshold is reached about 0.26 degrees from vertical. There cos x is nearly 0, so the
    // atan2 inputs used in the other branch carry mostly noise. Angles (90, 50, 20) come back as
    // (90, 30, 0), the same rotation.
    if (std::fabs(sx) > 0.99999f) {
        // Looking straight up or down: roll and yaw share an axis; put it all in yaw.
        x = sx > 0 ? 90.0f : -90.0f;
        z = 0.0f;
        y = std::atan2(-r.z, r.x) * kRad2Deg;
    } else {
        x = std::asin(sx) * kRad2Deg;
        y = std::atan2(f.x, f.z) * kRad2Deg;
        // Both arguments share the factor cos x, which is positive here, so it cancels without
        // changing the quadrant.
        z = std::atan2(r.y, u.y) * kRad2Deg;
    }
    return {Wrap360(x), Wrap360(y), Wrap360(z)};
}

glm::quat Yaw(float degrees) { return glm::angleAxis(degrees * kDeg2Rad, kUp); }

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float len = glm::length(forward);
    // Written as a negated comparison so that a NaN length also gives identity.
    if (!(len > kEpsilon)) return glm::quat(1, 0, 0, 0);
    const glm::vec3 z = forward / len;
    glm::vec3 x = glm::cross(up, z);
    float xl = glm::length(x);
    if (!(xl > kEpsilon)) {
        // Forward parallel to up: use the up a pure pitch from identity would have.
        const glm::vec3 alt{0.0f, 0.0f, z.y > 0.0f ? -1.0f : 1.0f};
        x = glm::cross(alt, z);
        xl = glm::length(x);
        if (!(xl > kEpsilon)) return glm::quat(1, 0, 0, 0);
    }
    x /= xl;
    // z and x are already unit length and perpendicular, so y needs no normalizing.
    const glm::vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);  // columns: right, up, forward
    return glm::normalize(glm::quat_cast(m));
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Clamp01(t);
    glm::quat bb = b;
    // q and -q are the same rotation; flipping one when the dot product is negative selects the
    // shorter arc.
    if (glm::dot(a, b) < 0.0f) bb = -b;
    return glm::normalize(glm::slerp(a, bb, t));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    // atan2 of the relative rotation stays exact near 0, where acos of the dot product does not.
    const glm::quat r = glm::inverse(a) * b;
    const float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // The absolute value treats r and -r alike and keeps the result within 180. For a quarter turn
    // atan2 gives 45 degrees, doubled to 90.
    return 2.0f * std::atan2(s, std::fabs(r.w)) * kRad2Deg;
}

float Angle(const glm::vec3& a, const glm::vec3& b) {
    const float la = glm::length(a), lb = glm::length(b);
    if (la < kEpsilon || lb < kEpsilon) return 0.0f;
    const float c = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * kRad2Deg;
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle <= 0.0f) return to;
    // For rotations 90 degrees apart and a limit of 30, t is 1/3. A negative limit gives a
    // negative t, which Slerp clamps to 0, so the rotation stays at `from`.
    return Slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta) {
    const glm::vec3 d = target - current;
    const float dist = glm::length(d);
    // The kEpsilon test matters for a negative maxDelta, where a zero distance fails the first
    // test and would then be divided by.
    if (dist <= maxDelta || dist < kEpsilon) return target;
    return current + d / dist * maxDelta;
}

// Advances a critically damped spring, with e standing in for exp(-x). From 0 toward 10 at rest,
// with smoothTime 1 and deltaTime 0.1, x is 0.2 and e about 0.819, giving a result near 0.17 and a
// velocity near 3.28.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float original = target;
    const float maxChange = maxSpeed * smoothTime;
    change = std::clamp(change, -maxChange, maxChange);
    // The spring aims at this nearer target, which enforces maxSpeed; `original` keeps the real
    // one for the overshoot test.
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float result = target + (change + temp) * e;
    // Never overshoot the target.
    if ((original - current > 0.0f) == (result > original)) {
        result = original;
        velocity = deltaTime > 0.0f ? (result - original) / deltaTime : 0.0f;
    }
    return result;
}

glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float deltaTime, float maxSpeed) {
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    glm::vec3 change = current - target;
    const glm::vec3 original = target;
    const float maxChange = maxSpeed * smoothTime;
    const float len = glm::length(change);
    // Limits the length rather than each axis, so the direction of travel is kept.
    if (len > maxChange) change = change / len * maxChange;
    const glm::vec3 clampedTarget = current - change;
    const glm::vec3 temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    glm::vec3 result = clampedTarget + (change + temp) * e;
    // A positive dot product means the result has passed the target along the line of approach;
    // sideways motion alone does not trigger it.
    if (glm::dot(original - current, result - original) > 0.0f) {
        result = original;
        velocity = glm::vec3(0.0f);
    }
    return result;
}

float Repeat(float t, float length) {
    if (length <= 0.0f) return 0.0f;
    // floor rounds downward, so negative input wraps up: Repeat(-1, 3) gives 2.
    float r = t - std::floor(t / length) * length;
    if (r >= length) r = 0.0f;
    return std::clamp(r, 0.0f, length);
}

float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    // From 350 to 10 the wrapped difference is 20; from 10 to 350 it is 340, which becomes -20.
    // Exactly 180 stays positive.
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The result is not wrapped: going from 350 to 10 ends at 370.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float InverseLerp(float a, float b, float value) {
    if (a == b) return 0.0f;
    // Also works for a descending range: a = 10, b = 0, value = 2.5 gives 0.75.
    return Clamp01((value - a) / (b - a));
}
float Clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }
bool Approximately(float a, float b) {
    // The tolerance is 1e-6 up to magnitude 1 and grows with the larger value beyond that,
    // reaching 0.001 at 1000.
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal) {
    const float n2 = glm::dot(normal, normal);
    if (n2 < kEpsilon * kEpsilon) return v;
    // Dividing by the squared length makes any normal length work: (1, 2, 3) against (0, 2, 0)
    // gives (1, 0, 3).
    return v - normal * (glm::dot(v, normal) / n2);
}

glm::vec3 SafeNormalize(const glm::vec3& v) {
    const float l = glm::length(v);
    return l > kEpsilon ? v / l : glm::vec3(0.0f);
}

glm::vec2 SafeNormalize(const glm::vec2& v) {
    const float l = glm::length(v);
    return l > kEpsilon ? v / l : glm::vec2(0.0f);
}

}  // namespace engine::math

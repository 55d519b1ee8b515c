#pragma once
// Math helpers on GLM, in the game's frame: y up, forward +z, right +x.
// A yaw of +90 degrees maps (x, y, z) to (z, y, -x).
// Euler angles are degrees applied about z, then x, then y (world axes): q = qy * qx * qz.
// All arithmetic is in 32-bit floats.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine::math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kEpsilon = 1e-5f;

inline const glm::vec3 kForward{0.0f, 0.0f, 1.0f};
inline const glm::vec3 kRight{1.0f, 0.0f, 0.0f};
inline const glm::vec3 kUp{0.0f, 1.0f, 0.0f};

// Rotation from Euler degrees (x = pitch, y = yaw, z = roll), applied z, x, y.
glm::quat FromEuler(const glm::vec3& degrees);
// Euler degrees of a rotation, each in [0, 360). Inverse of FromEuler up to equivalent angles.
glm::vec3 ToEuler(const glm::quat& q);
// Rotation about the world y axis by `degrees`.
glm::quat Yaw(float degrees);

// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible.
// Robust when `forward` is parallel to `up` (a straight up or down direction keeps right = +x of the
// pitch it implies) and when `forward` is zero (identity).
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = kUp);

// Spherical interpolation along the shorter arc; `t` is clamped to [0, 1].
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);
// Turns `from` toward `to` by at most `maxDegrees`.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
// Angle between two rotations in degrees [0, 180].
float Angle(const glm::quat& a, const glm::quat& b);
// Angle between two vectors in degrees [0, 180]; 0 when either is zero.
float Angle(const glm::vec3& a, const glm::vec3& b);

// Moves `current` toward `target` by at most `maxDelta`, never overshooting.
float MoveTowards(float current, float target, float maxDelta);
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDelta);

// Critically damped smoothing toward `target`. `velocity` is carried between calls.
// [Units: smoothTime s, deltaTime s] [Limit: smoothTime >= 0.0001]
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                 float maxSpeed = 1e30f);
glm::vec3 SmoothDamp(const glm::vec3& current, const glm::vec3& target, glm::vec3& velocity,
                     float smoothTime, float deltaTime, float maxSpeed = 1e30f);

// Wraps `t` into [0, length).
float Repeat(float t, float length);
// Shortest signed difference from `current` to `target` in degrees, in [-180, 180].
float DeltaAngle(float current, float target);
// Interpolates angles in degrees along the shorter way; `t` clamped to [0, 1].
float LerpAngle(float a, float b, float t);
float Lerp(float a, float b, float t);          // t clamped to [0, 1]
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);  // 0 when a == b
float Clamp01(float v);
bool Approximately(float a, float b);

// Removes the component of `v` along `normal` (normal need not be unit length).
glm::vec3 ProjectOnPlane(const glm::vec3& v, const glm::vec3& normal);
// `v` scaled to unit length, or zero when it is (almost) zero.
glm::vec3 SafeNormalize(const glm::vec3& v);
glm::vec2 SafeNormalize(const glm::vec2& v);

}  // namespace engine::math

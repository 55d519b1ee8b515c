#pragma once
// AnimationClip: keyframed local poses of a hierarchy of bones over time (a shared data asset).
//
//  - A track animates one bone, named by its path below the object that plays the clip
//    ("Hips/Spine/Chest"). A track has rotation keys (local rotation, authored as Euler degrees),
//    position keys (local position), or both. A channel without keys leaves that part of the bone
//    alone. Bones missing from a hierarchy are skipped, so one clip serves every model whose bones
//    carry the same names.
//  - Between two keys rotations are slerped along the shorter arc (keys more than 180 degrees apart
//    turn the short way: add a key in between for a longer turn) and positions are interpolated
//    linearly. Before the first key and after the last the end key holds.
//  - Root motion (optional): the position of the root over the clip, in the space of the object
//    that plays it, as position keys. A player that extracts root motion hands its change on to the
//    game (ClipPlayer::ConsumeRootMotion) and does not show it on the bones; otherwise the change
//    since the start of the clip is added to the position of `rootBone`, so the travel is visible.
//  - `length` is the duration of one cycle and `wrapMode` how the clip continues past its end
//    (a player's state may override it; Default is played as Once).
//  - Property tracks animate other properties of the objects below (interface alpha, colour,
//    anchored position, scale: see engine/anim/clip_channels.h). A property track's path may be
//    empty: the object that plays the clip. Keys interpolate linearly, or with "ease": "Smooth"
//    (eased in and out between each pair of keys). The end keys hold outside them.
//
// Authored as JSON (every file under clips/ without a "type" key):
//     {
//       "length": 1.0,
//       "wrapMode": "Loop",
//       "tracks": [
//         {"path": "Hips", "positions": [[0, 0, 0.9, 0], [0.5, 0, 0.93, 0]]},
//         {"path": "Hips/Leg_L", "rotations": [[0, -25, 0, 0], [0.5, 25, 0, 0], [1, -25, 0, 0]]}
//       ],
//       "rootBone": "Hips",
//       "rootMotion": [[0, 0, 0, 0], [1, 0, 0, 1.2]]
//     }
// Keys are [time, x, y, z]: time in seconds within [0, length], in non-decreasing order; rotation
// values are Euler degrees (applied z, then x, then y), positions are in the parent bone's space.
//
// A popup that grows and fades in over a quarter of a second (property tracks only):
//     {
//       "length": 0.25, "wrapMode": "Once",
//       "properties": [
//         {"path": "", "channel": "alpha", "keys": [[0, 0], [0.25, 1]]},
//         {"path": "Window", "channel": "scale", "ease": "Smooth", "keys": [[0, 0.8, 0.8, 1], [0.25, 1, 1, 1]]},
//         {"path": "Window", "channel": "anchoredPosition", "keys": [[0, 0, -40], [0.25, 0, 0]]}
//       ]
//     }
// Property keys are [time, values...] with as many values as the channel has (alpha 1, color 4,
// anchoredPosition 2, scale 3). Sampling allocates nothing.
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/anim/clip_channels.h"
#include "engine/core/wrap_mode.h"

namespace engine {

class Binder;
class Transform;

struct RotationKey {
    float time = 0.0f;  // [Units: s]
    glm::quat value{1.0f, 0.0f, 0.0f, 0.0f};
};

struct PositionKey {
    float time = 0.0f;  // [Units: s]
    glm::vec3 value{0.0f};
};

struct BoneTrack {
    std::string path;                    // bone path below the playing object, "A/B/C"
    std::vector<RotationKey> rotations;  // sorted by time
    std::vector<PositionKey> positions;  // sorted by time

    bool HasRotation() const { return !rotations.empty(); }
    bool HasPosition() const { return !positions.empty(); }
    // The channel values at clip time `time` (the end keys hold outside the keys). A channel
    // without keys gives `fallback`.
    glm::quat RotationAt(float time, const glm::quat& fallback) const;
    glm::vec3 PositionAt(float time, const glm::vec3& fallback) const;
};

// How a property track moves between two keys.
enum class PropertyEase { Linear = 0, Smooth = 1 };

inline std::span<const char* const> EnumNames(PropertyEase*) {
    static constexpr const char* names[] = {"Linear", "Smooth"};
    return names;
}

struct PropertyKey {
    float time = 0.0f;     // [Units: s]
    glm::vec4 value{0.0f};  // the channel's values; unused components 0
};

struct PropertyTrack {
    std::string path;  // object path below the playing object; empty: the object itself
    ClipChannel channel = ClipChannel::Alpha;
    PropertyEase ease = PropertyEase::Linear;
    std::vector<PropertyKey> keys;  // sorted by time, at least one when read from content

    // The value at clip time `time` (the end keys hold outside the keys); `fallback` without keys.
    glm::vec4 ValueAt(float time, const glm::vec4& fallback) const;
};

class AnimationClip {
public:
    AnimationClip() = default;
    // A clip of one cycle of `length` seconds. [Units: s] [Limit: > 0]
    explicit AnimationClip(float length, engine::WrapMode wrapMode = engine::WrapMode::Default)
        : _length(length), _wrapMode(wrapMode) {}

    // Duration of one cycle. [Units: s]
    float Length() const { return _length; }
    void SetLength(float seconds) { _length = seconds; }
    engine::WrapMode WrapMode() const { return _wrapMode; }
    void SetWrapMode(engine::WrapMode mode) { _wrapMode = mode; }

    std::span<const BoneTrack> Tracks() const { return _tracks; }
    // The track of bone `path`, or null.
    const BoneTrack* FindTrack(std::string_view path) const;
    // The track of bone `path`, made when missing (clips built by code).
    BoneTrack& Track(std::string_view path);
    // Keys for clips built by code; each goes to its place by time. [Units: time s, Euler degrees]
    void AddRotationKey(std::string_view path, float time, const glm::vec3& eulerDegrees);
    void AddRotationKey(std::string_view path, float time, const glm::quat& rotation);
    void AddPositionKey(std::string_view path, float time, const glm::vec3& position);

    // ---- property tracks ----
    std::span<const PropertyTrack> Properties() const { return _properties; }
    const PropertyTrack* FindProperty(std::string_view path, ClipChannel channel) const;
    // A key for clips built by code (the track is made when missing). [Units: time s]
    void AddPropertyKey(std::string_view path, ClipChannel channel, float time, const glm::vec4& value,
                        PropertyEase ease = PropertyEase::Linear);

    // ---- root motion ----
    bool HasRootMotion() const { return !_rootMotion.empty(); }
    std::span<const PositionKey> RootMotion() const { return _rootMotion; }
    void AddRootMotionKey(float time, const glm::vec3& position);
    // Path of the bone that shows the root's travel when it is not extracted (may be empty).
    const std::string& RootBone() const { return _rootBone; }
    void SetRootBone(std::string path) { _rootBone = std::move(path); }
    // Root position at clip time `time` (clamped to the keys); zero without root motion.
    glm::vec3 RootPositionAt(float time) const;
    // Root travel over one whole cycle: position at the end minus position at the start.
    glm::vec3 RootMotionPerCycle() const;

    // The clip time (within [0, Length()]) that playing time `time` maps to under `mode`:
    // Loop wraps, PingPong goes forth and back, every other mode clamps to the end.
    // [Units: s] [Limit: time >= 0]
    float WrapTime(double time, engine::WrapMode mode) const;
    // Writes the pose at playing time `time` (wrapped with the clip's own wrap mode) onto the bones
    // found by path below `root`, with the root's travel shown on the root bone, and the property
    // tracks' values onto their objects. Looks the objects up on every call: for occasional poses;
    // a ClipPlayer caches its bindings.
    void SampleOnto(Transform& root, float time) const;

    // "length", "wrapMode", "tracks", "properties", "rootBone", "rootMotion"; checks limits and
    // key order.
    void Fields(Binder& b);

private:
    float _length = 1.0f;
    engine::WrapMode _wrapMode = engine::WrapMode::Default;
    std::vector<BoneTrack> _tracks;
    std::vector<PropertyTrack> _properties;
    std::string _rootBone;
    std::vector<PositionKey> _rootMotion;  // sorted by time
};

}  // namespace engine

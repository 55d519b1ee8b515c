/*
 * Holds keyframed tracks for bones, object properties and root motion, evaluates them at a given
 * time and writes the result onto a transform hierarchy. Keys enter either through the Add
 * methods, which insert in time order, or through Fields, which binds them from content and
 * reports bad ones. Every evaluation goes through the same binary search for the key before the
 * time, so key lists must stay sorted. SampleOnto ties it together: it wraps the time once, then
 * applies bone tracks, root motion and property tracks in that order.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>

#include "engine/core/binder.h"
#include "engine/core/math.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// Index of the last key at or before `time` (-1 before the first key).
template <typename Key>
std::ptrdiff_t KeyBefore(const std::vector<Key>& keys, float time) {
    // Finds the first key strictly later than the time, so among keys that share a time the last
    // one wins. With key times 0, 1, 1, 2 and time 1 it stops at index 3 and the function returns
    // 2. The list must be sorted for the binary search to hold.
    auto it =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    return (it - keys.begin()) - 1;
}

// Blend factor between keys a and b at `time` (0 when they share their time).
float Between(float a, float b, float time) {
    const float span = b - a;
    // A span that is not positive yields 1, which picks the later key and avoids a division by
    // zero. In a sorted list the callers never get there, because the key after the found one is
    // strictly later than the time.
    return span > 0.0f ? std::clamp((time - a) / span, 0.0f, 1.0f) : 1.0f;
}

// Keeps a sorted list sorted. A key with the time of an existing one goes after it and does not
// replace it, so two keys at one time make a jump: the first ends the blend before it, the second
// starts the blend after it.
template <typename Key>
void InsertByTime(std::vector<Key>& keys, const Key& key) {
    auto it = std::upper_bound(keys.begin(), keys.end(), key.time,
                               [](float t, const Key& k) { return t < k.time; });
    keys.insert(it, key);
}

using RawKey = std::array<float, 4>;  // [time, x, y, z]

// Reports keys outside [0, length] or out of time order; `name` is the field of the key list.
void CheckKeyTimes(Binder& b, const char* name, const std::vector<RawKey>& raw, float length) {
    // Stops at the first bad key, so a list yields at most one problem. Nothing is removed here:
    // the callers go on to store the keys they read.
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const float t = raw[i][0];
        // Written as a negated range test so that a NaN time, which fails both comparisons, is
        // reported too.
        if (!(t >= 0.0f && t <= length)) {
            std::ostringstream s;
            s << "key " << i << ": time " << t << " is outside the clip [0, " << length << "]";
            b.Problem(name, s.str());
            return;
        }
        if (i > 0 && t < raw[i - 1][0]) {
            b.Problem(name, "key " + std::to_string(i) + ": keys must be in time order");
            return;
        }
    }
}

// Rotations are quaternions in memory but Euler angles in degrees in the content, so both
// directions go through rows of four floats. Writing fills the rows first; reading rebuilds the
// keys from them.
void BindRotationKeys(Binder& b, const char* name, std::vector<RotationKey>& keys, float length) {
    std::vector<RawKey> raw;
    if (!b.Reading())
        for (const RotationKey& k : keys) {
            const glm::vec3 e = math::ToEuler(k.value);
            raw.push_back({k.time, e.x, e.y, e.z});
        }
    b(name, raw);
    // When writing, the keys are left alone, so they don't pick up rounding from a trip through
    // Euler angles.
    if (!b.Reading()) return;
    CheckKeyTimes(b, name, raw, length);
    keys.clear();
    keys.reserve(raw.size());
    for (const RawKey& r : raw) keys.push_back({r[0], math::FromEuler({r[1], r[2], r[3]})});
}

void BindPositionKeys(Binder& b, const char* name, std::vector<PositionKey>& keys, float length) {
    std::vector<RawKey> raw;
    if (!b.Reading())
        for (const PositionKey& k : keys) raw.push_back({k.time, k.value.x, k.value.y, k.value.z});
    b(name, raw);
    if (!b.Reading()) return;
    CheckKeyTimes(b, name, raw, length);
    keys.clear();
    keys.reserve(raw.size());
    for (const RawKey& r : raw) keys.push_back({r[0], {r[1], r[2], r[3]}});
}

// Holds the first value before the first key and the last value from the last key on, and blends
// linearly between. With x = 0 at time 0 and x = 4 at time 2, time 0.5 gives a factor of 0.25 and
// x = 1.
glm::vec3 PositionOf(const std::vector<PositionKey>& keys, float time, const glm::vec3& fallback) {
    if (keys.empty()) return fallback;
    const std::ptrdiff_t i = KeyBefore(keys, time);
    if (i < 0) return keys.front().value;
    if (static_cast<std::size_t>(i) + 1 >= keys.size()) return keys.back().value;
    const PositionKey& a = keys[static_cast<std::size_t>(i)];
    const PositionKey& c = keys[static_cast<std::size_t>(i) + 1];
    const float f = Between(a.time, c.time, time);
    return a.value + (c.value - a.value) * f;
}

// Reads the property keys of one track: [time, v...] with `width` values, in time order.
void BindPropertyKeys(Binder& b, PropertyTrack& track, float length) {
    // The row length depends on the channel, so the track's channel must be set before its keys
    // are bound.
    const int width = ChannelWidth(track.channel);
    std::vector<std::vector<float>> raw;
    if (!b.Reading())
        for (const PropertyKey& k : track.keys) {
            std::vector<float> r{k.time};
            for (int i = 0; i < width; ++i) r.push_back(k.value[i]);
            raw.push_back(std::move(r));
        }
    b("keys", raw);
    if (!b.Reading()) return;
    track.keys.clear();
    track.keys.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const std::vector<float>& r = raw[i];
        // A row holds the time plus one number per channel value, so a channel of width 3 needs
        // four. The first bad row empties the whole track, and ValueAt then returns its fallback
        // instead of playing half a track.
        if (r.size() != static_cast<std::size_t>(width) + 1) {
            b.Problem("keys", "key " + std::to_string(i) + ": a \"" +
                                  EnumNames(static_cast<ClipChannel*>(nullptr))[static_cast<int>(track.channel)] +
                                  "\" key is [time, " + std::to_string(width) + " value" + (width > 1 ? "s" : "") +
                                  "]");
            track.keys.clear();
            return;
        }
        const float t = r[0];
        if (!(t >= 0.0f && t <= length)) {
            std::ostringstream s;
            s << "key " << i << ": time " << t << " is outside the clip [0, " << length << "]";
            b.Problem("keys", s.str());
            track.keys.clear();
            return;
        }
        if (i > 0 && t < raw[i - 1][0]) {
            b.Problem("keys", "key " + std::to_string(i) + ": keys must be in time order");
            track.keys.clear();
            return;
        }
        // Components beyond the channel's width stay zero.
        PropertyKey key{t, glm::vec4(0.0f)};
        for (int c = 0; c < width; ++c) key.value[c] = r[static_cast<std::size_t>(c) + 1];
        track.keys.push_back(key);
    }
    if (raw.empty()) b.Problem("keys", "a property track needs at least one key");
}

}  // namespace

glm::vec4 PropertyTrack::ValueAt(float time, const glm::vec4& fallback) const {
    if (keys.empty()) return fallback;
    const std::ptrdiff_t i = KeyBefore(keys, time);
    if (i < 0) return keys.front().value;
    if (static_cast<std::size_t>(i) + 1 >= keys.size()) return keys.back().value;
    const PropertyKey& a = keys[static_cast<std::size_t>(i)];
    const PropertyKey& c = keys[static_cast<std::size_t>(i) + 1];
    float f = Between(a.time, c.time, time);
    // Eases in and out with zero slope at both keys; 0, 0.5 and 1 stay put, while 0.25 becomes
    // 0.0625 * 2.5 = 0.156.
    if (ease == PropertyEase::Smooth) f = f * f * (3.0f - 2.0f * f);
    return a.value + (c.value - a.value) * f;
}

glm::quat BoneTrack::RotationAt(float time, const glm::quat& fallback) const {
    if (rotations.empty()) return fallback;
    const std::ptrdiff_t i = KeyBefore(rotations, time);
    if (i < 0) return rotations.front().value;
    if (static_cast<std::size_t>(i) + 1 >= rotations.size()) return rotations.back().value;
    const RotationKey& a = rotations[static_cast<std::size_t>(i)];
    const RotationKey& c = rotations[static_cast<std::size_t>(i) + 1];
    return math::Slerp(a.value, c.value, Between(a.time, c.time, time));
}

glm::vec3 BoneTrack::PositionAt(float time, const glm::vec3& fallback) const {
    return PositionOf(positions, time, fallback);
}

const BoneTrack* AnimationClip::FindTrack(std::string_view path) const {
    for (const BoneTrack& t : _tracks)
        if (t.path == path) return &t;
    return nullptr;
}

// Returns the existing track or appends an empty one. Appending may move the vector's storage, so
// the reference must not be kept across another call that can add a track.
BoneTrack& AnimationClip::Track(std::string_view path) {
    for (BoneTrack& t : _tracks)
        if (t.path == path) return t;
    _tracks.push_back(BoneTrack{std::string(path), {}, {}});
    return _tracks.back();
}

void AnimationClip::AddRotationKey(std::string_view path, float time, const glm::vec3& eulerDegrees) {
    AddRotationKey(path, time, math::FromEuler(eulerDegrees));
}

void AnimationClip::AddRotationKey(std::string_view path, float time, const glm::quat& rotation) {
    // Normalized on entry because the interpolation between keys works on unit quaternions.
    InsertByTime(Track(path).rotations, RotationKey{time, glm::normalize(rotation)});
}

void AnimationClip::AddPositionKey(std::string_view path, float time, const glm::vec3& position) {
    InsertByTime(Track(path).positions, PositionKey{time, position});
}

// A property track is identified by path and channel together, so one object can have several
// tracks, one per channel.
const PropertyTrack* AnimationClip::FindProperty(std::string_view path, ClipChannel channel) const {
    for (const PropertyTrack& t : _properties)
        if (t.channel == channel && t.path == path) return &t;
    return nullptr;
}

void AnimationClip::AddPropertyKey(std::string_view path, ClipChannel channel, float time, const glm::vec4& value,
                                   PropertyEase ease) {
    PropertyTrack* track = nullptr;
    for (PropertyTrack& t : _properties)
        if (t.channel == channel && t.path == path) track = &t;
    if (!track) {
        _properties.push_back(PropertyTrack{std::string(path), channel, ease, {}});
        track = &_properties.back();
    }
    // Easing belongs to the track, not to the key: the last call decides it for all keys already
    // added.
    track->ease = ease;
    InsertByTime(track->keys, PropertyKey{time, value});
}

void AnimationClip::AddRootMotionKey(float time, const glm::vec3& position) {
    InsertByTime(_rootMotion, PositionKey{time, position});
}

glm::vec3 AnimationClip::RootPositionAt(float time) const {
    return PositionOf(_rootMotion, time, glm::vec3(0.0f));
}

// The displacement over one full pass, measured from the first pose and not from the origin. A
// root going from z = 1 to z = 4 gives 3.
glm::vec3 AnimationClip::RootMotionPerCycle() const {
    if (_rootMotion.empty()) return glm::vec3(0.0f);
    return RootPositionAt(_length) - RootPositionAt(0.0f);
}

float AnimationClip::WrapTime(double time, engine::WrapMode mode) const {
    if (!(_length > 0.0f)) return 0.0f;
    // Negative times, zero and NaN all map to the start of the clip.
    if (!(time > 0.0)) return 0.0f;
    const double length = _length;
    switch (mode) {
        case engine::WrapMode::Loop:
            // The remainder is taken in double so that long running times keep their precision. A
            // time of exactly the length wraps to 0, not to the end.
            return static_cast<float>(std::fmod(time, length));
        case engine::WrapMode::PingPong: {
            const double cycles = std::floor(time / length);
            const double phase = time - cycles * length;
            // Odd passes run backwards. With a length of 2, time 2.5 is pass 1 at phase 0.5 and
            // gives 1.5; time 4.5 is pass 2 and gives 0.5.
            const bool back = std::fmod(cycles, 2.0) != 0.0;
            return static_cast<float>(back ? length - phase : phase);
        }
        default:
            return time >= length ? _length : static_cast<float>(time);
    }
}

void AnimationClip::SampleOnto(Transform& root, float time) const {
    const float t = WrapTime(time, _wrapMode);
    for (const BoneTrack& track : _tracks) {
        Transform* bone = root.Find(track.path);
        if (!bone) continue;
        // The bone's current rotation is only the fallback; a channel without keys is not written
        // at all, so the bone keeps what it had.
        if (track.HasRotation()) bone->SetLocalRotation(track.RotationAt(t, bone->LocalRotation()));
        if (track.HasPosition()) bone->SetLocalPosition(track.PositionAt(t, bone->LocalPosition()));
    }
    if (HasRootMotion() && !_rootBone.empty())
        if (Transform* bone = root.Find(_rootBone)) {
            const BoneTrack* track = FindTrack(_rootBone);
            const glm::vec3 base =
                track && track->HasPosition() ? track->PositionAt(t, glm::vec3(0.0f)) : bone->LocalPosition();
            // Runs after the bone tracks, which would otherwise overwrite the offset. Subtracting
            // the position at time 0 makes the offset start from zero, wherever the first key
            // lies.
            bone->SetLocalPosition(base + RootPositionAt(t) - RootPositionAt(0.0f));
        }
    for (const PropertyTrack& track : _properties) {
        Transform* object = root.Find(track.path);
        ChannelBinding binding;
        Component* target = nullptr;
        // Tracks whose object or target component isn't found are skipped, so a clip can be
        // sampled on a hierarchy that has only some of its objects.
        if (!object || !FindChannelTarget(track.channel, *object->gameObject(), binding, target)) continue;
        binding.set(*target, track.ValueAt(t, binding.get(*target)));
    }
}

void AnimationClip::Fields(Binder& b) {
    // Bound before any keys, since every key time below is checked against it.
    b("length", _length);
    b.RequireRange("length", _length, 0.001f, 3600.0f);
    b("wrapMode", _wrapMode);
    // The tracks are bound element by element so that their keys can be checked against the
    // clip's length where they are authored.
    std::size_t count = _tracks.size();
    if (b.BeginArray("tracks", count)) {
        if (b.Reading()) _tracks.resize(count);
        for (std::size_t i = 0; i < _tracks.size(); ++i) {
            b.BeginElement(i);
            if (b.BeginObject(nullptr)) {
                BoneTrack& track = _tracks[i];
                b("path", track.path);
                b.RequireNotEmpty("path", track.path);
                // Compares with earlier tracks only, so each clash is reported at the later one.
                // FindTrack returns the first match, so it would never reach a second track for
                // the same bone.
                if (b.Reading())
                    for (std::size_t j = 0; j < i; ++j)
                        if (!track.path.empty() && _tracks[j].path == track.path)
                            b.Problem("path", "bone '" + track.path + "' already has a track (" +
                                                  std::to_string(j) + ")");
                BindRotationKeys(b, "rotations", track.rotations, _length);
                BindPositionKeys(b, "positions", track.positions, _length);
                b.EndObject();
            }
            b.EndElement();
        }
        b.EndArray();
    }
    std::size_t propertyCount = _properties.size();
    if (b.BeginArray("properties", propertyCount)) {
        if (b.Reading()) _properties.resize(propertyCount);
        for (std::size_t i = 0; i < _properties.size(); ++i) {
            b.BeginElement(i);
            if (b.BeginObject(nullptr)) {
                PropertyTrack& track = _properties[i];
                b("path", track.path);
                // Must come before the keys, whose row length is taken from it.
                b("channel", track.channel);
                b("ease", track.ease);
                BindPropertyKeys(b, track, _length);
                if (b.Reading())
                    for (std::size_t j = 0; j < i; ++j)
                        if (_properties[j].path == track.path && _properties[j].channel == track.channel)
                            b.Problem("channel", "object '" + track.path + "' already has a track of this channel (" +
                                                     std::to_string(j) + ")");
                b.EndObject();
            }
            b.EndElement();
        }
        b.EndArray();
    }
    b("rootBone", _rootBone);
    BindPositionKeys(b, "rootMotion", _rootMotion, _length);
}

}  // namespace engine

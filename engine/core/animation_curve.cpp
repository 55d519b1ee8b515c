/*
 * Evaluates a smooth curve through timed keys, and builds, edits and serializes such curves.
 * Everything rests on the keys being ordered by time: the constructor and reading sort them,
 * AddKey inserts at the right place, and Evaluate depends on that order for its binary search.
 * Before the first key and after the last, the curve holds the end value.
 */
#include "engine/core/animation_curve.h"

#include <algorithm>

#include "engine/core/binder.h"

namespace engine {
namespace {

// Looks at time alone, so keys at the same time count as equal and their existing order decides.
bool KeyEarlier(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
    SortKeys();
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({Keyframe{timeStart, value, 0.0f, 0.0f}, Keyframe{timeEnd, value, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    // Equal times would make the slope divide by zero, so a single key with the end value stands
    // in.
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueEnd, 0.0f, 0.0f}});
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    // With both inner tangents equal to the slope the cubic becomes a straight line: from (0, 0)
    // to (2, 4) the slope is 2 and time 0.5 gives 1. The outer tangents are never used by
    // Evaluate.
    return AnimationCurve(
        {Keyframe{timeStart, valueStart, 0.0f, slope}, Keyframe{timeEnd, valueEnd, slope, 0.0f}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueEnd, 0.0f, 0.0f}});
    // Zero tangents make the curve leave and arrive flat: from 0 to 1 it is at about 0.156 after a
    // quarter of the time and at 0.5 halfway.
    return AnimationCurve(
        {Keyframe{timeStart, valueStart, 0.0f, 0.0f}, Keyframe{timeEnd, valueEnd, 0.0f, 0.0f}});
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) return 0.0f;
    const Keyframe& first = _keys.front();
    const Keyframe& last = _keys.back();
    if (!(time > first.time)) return first.value;  // also catches NaN
    if (time >= last.time) return last.value;

    // first.time < time < last.time: the segment [k0, k1) with k0.time <= time < k1.time, so the
    // segment is never of zero length.
    const auto it = std::upper_bound(_keys.begin(), _keys.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
    // The checks above ensure a later key and an earlier one exist, so both accesses are valid.
    // Two keys at the same time between the ends make a step, and the later one applies from that
    // time on.
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    const float dt = k1.time - k0.time;
    const float s = (time - k0.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Cubic Hermite weights; the tangents are per unit of time while s runs from 0 to 1, hence the
    // factor dt below.
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

// Returns the index of the new key; keys after it move up by one. Among equal times it goes last:
// adding time 1 to 0, 1, 1, 2 returns 3.
std::size_t AnimationCurve::AddKey(const Keyframe& key) {
    const auto it = std::upper_bound(_keys.begin(), _keys.end(), key, KeyEarlier);
    const auto inserted = _keys.insert(it, key);  // may reallocate: take begin() after it
    return static_cast<std::size_t>(inserted - _keys.begin());
}

void AnimationCurve::SortKeys() {
    // A stable sort, so the two keys of a step keep their order.
    std::stable_sort(_keys.begin(), _keys.end(), KeyEarlier);
}

// One routine both reads and writes. If the array cannot be opened, the curve stays as it was.
void AnimationCurve::Fields(Binder& b) {
    std::size_t count = _keys.size();
    if (!b.BeginArray("keys", count)) return;

    const bool reading = b.Reading();
    std::vector<Keyframe> read;
    if (reading) read.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        b.BeginElement(i);
        // Reading starts from a default key, so the short form leaves the tangents at their
        // defaults.
        Keyframe key = reading ? Keyframe{} : _keys[i];
        // Flat keys are written in the short form [time, value].
        std::size_t numbers = (key.inTangent == 0.0f && key.outTangent == 0.0f) ? 2 : 4;
        if (b.BeginArray(nullptr, numbers)) {
            if (numbers == 2 || numbers == 4) {
                float* parts[] = {&key.time, &key.value, &key.inTangent, &key.outTangent};
                for (std::size_t n = 0; n < numbers; ++n) {
                    b.BeginElement(n);
                    b.Value(nullptr, *parts[n]);
                    b.EndElement();
                }
                if (reading) read.push_back(key);
            } else {
                // A key of another length is reported and left out; the remaining keys are still
                // read.
                b.Problem(nullptr, "a key is [time, value] or [time, value, inTangent, outTangent]");
            }
            b.EndArray();
        }
        b.EndElement();
    }
    b.EndArray();

    if (reading) {
        // The keys read may be in any order, so they are sorted before Evaluate can use them.
        _keys = std::move(read);
        SortKeys();
    }
}

}  // namespace engine

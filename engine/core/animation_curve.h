#pragma once
// AnimationCurve: a float-over-float curve through keyframes, with cubic Hermite segments.
//
//  - Between two keys the curve is the cubic Hermite spline given by their values and by the
//    outgoing tangent of the left key and the incoming tangent of the right key.
//  - Before the first key and after the last the curve holds the end value (clamped extrapolation).
//  - One key: the curve is constant at its value. No keys: the curve is 0 everywhere.
//
// Authored in JSON as {"keys": [[time, value, inTangent, outTangent], ...]}; a key written as
// [time, value] has flat tangents (0). Keys are kept sorted by time (reading sorts them).
// Evaluate allocates nothing.
#include <cstddef>
#include <span>
#include <vector>

namespace engine {

class Binder;

struct Keyframe {
    float time = 0.0f;  // [Units: curve time, usually s or 0..1]
    float value = 0.0f;
    float inTangent = 0.0f;   // slope arriving at the key [Units: value per unit of time]
    float outTangent = 0.0f;  // slope leaving the key [Units: value per unit of time]
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys in any order; they are sorted by time (keys of equal time keep their order).
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // Flat at `value` from `timeStart` to `timeEnd` (and beyond, by clamping).
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);
    // A straight line from (timeStart, valueStart) to (timeEnd, valueEnd); flat outside.
    // Equal times give a single key at `valueEnd`.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // A smooth S from (timeStart, valueStart) to (timeEnd, valueEnd): flat tangents at both ends.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // The curve's value at `time`. A NaN time evaluates as the first key.
    float Evaluate(float time) const;

    // Inserts a key at its place by time; returns its index. A key at the same time as existing
    // ones goes after them.
    std::size_t AddKey(const Keyframe& key);
    std::size_t AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }
    void Clear() { _keys.clear(); }

    std::span<const Keyframe> Keys() const { return _keys; }
    std::size_t Length() const { return _keys.size(); }
    bool Empty() const { return _keys.empty(); }

    void Fields(Binder& b);

private:
    void SortKeys();

    std::vector<Keyframe> _keys;  // sorted by time
};

}  // namespace engine

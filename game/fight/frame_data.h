#pragma once
// The shapes of a move's timeline entries. Every time is in seconds of the move clock (which starts
// at 0 when the move starts and runs with the move's speed changes); nothing is counted in frames.
//  - FrameData: a point; it takes effect once the clock is at or past its cast time.
//  - FrameRange: a closed range; both ends count as inside.
// FrameDataFloat and FrameRangeBool add one value each.
#include "engine/core/binder.h"

namespace Tolvern::FightSystem {

class FrameData {
public:
    FrameData() = default;
    explicit FrameData(float castTime) : _castTime(castTime) {}

    // [Units: s of the move clock]
    float CastTime() const { return _castTime; }
    // The clock `t` has reached the cast time (inclusive).
    bool IsPassed(float t) const { return _castTime <= t; }

    // "_castTime" [Limit: >= 0]
    void Fields(engine::Binder& b);

private:
    float _castTime = 0.0f;
};

class FrameRange {
public:
    FrameRange() = default;
    FrameRange(float start, float end) : _start(start), _end(end) {}

    // [Units: s of the move clock]
    float Start() const { return _start; }
    float End() const { return _end; }
    // start <= t <= end (both ends inclusive).
    bool IsInRange(float t) const { return _start <= t && t <= _end; }

    // "_start" [Limit: >= 0], "_end" [Limit: >= _start]
    void Fields(engine::Binder& b);

private:
    float _start = 0.0f;
    float _end = 0.0f;
};

class FrameDataFloat : public FrameData {
public:
    float Value() const { return _value; }

    void Fields(engine::Binder& b) {
        FrameData::Fields(b);
        b("_value", _value);
    }

private:
    float _value = 0.0f;
};

class FrameRangeBool : public FrameRange {
public:
    bool Enabled() const { return _enabled; }

    void Fields(engine::Binder& b) {
        FrameRange::Fields(b);
        b("_enabled", _enabled);
    }

private:
    bool _enabled = false;
};

}  // namespace Tolvern::FightSystem

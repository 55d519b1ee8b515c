#pragma once
// ClipState: one named entry of a ClipPlayer — a clip, its speed and wrap mode, and where it is.
//
// Time. The state counts its playing time from 0 (its speed times the player's speed times the
// frame time). What it reports depends on the wrap mode in effect (the state's own, else the
// clip's, else the player's default, else Once):
//  - Once, ClampForever (and Default played as Once): the time stops at the clip's length and is
//    held there; NormalizedTime() is then EXACTLY 1 and stays 1 until the state is played afresh.
//    CycleCount() is 0 before the end and 1 at the end. The state stays current while held.
//  - Loop: Time() wraps into [0, length) and NormalizedTime() into [0, 1); CycleCount() counts the
//    completed cycles since the state was started (a footstep or other once-per-cycle action
//    compares it with the count it saw last).
//  - PingPong: the time runs forth and back; every pass over the length is one cycle.
// A time within 0.1 ms of the end of a cycle counts as the end, so that fixed steps of 0.02 s
// (which add up to slightly less than their decimal sum in float) end a 1 s clip after 50 steps.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/wrap_mode.h"

namespace engine {

class AnimationClip;
class ClipPlayer;

class ClipState {
public:
    // A time this close to the end of a cycle counts as the end. [Units: s]
    static constexpr double kEndTolerance = 1e-4;

    const std::string& Name() const { return _name; }
    const AnimationClip* Clip() const { return _clip; }

    // The state's own playback speed (the player's speed multiplies it). [Limit: >= 0]
    float Speed() const { return _speed; }
    void SetSpeed(float speed);
    // The wrap mode registered for the state (Default: the clip's).
    engine::WrapMode WrapMode() const { return _wrapMode; }
    // The wrap mode in effect (never Default).
    engine::WrapMode EffectiveWrapMode() const { return _effectiveWrap; }
    bool Loops() const;

    // Length of one cycle: the clip's length (0 without a clip). [Units: s]
    float Length() const;
    // Position within the current cycle, in [0, Length()]. [Units: s]
    float Time() const;
    // Time() / Length(): exactly 1 at the end of a non-looping clip. 1 for a clip of length 0.
    float NormalizedTime() const;
    // Completed cycles since the state was started (see above).
    int CycleCount() const;
    // Playing time since the state was started (speed applied, not wrapped). [Units: s]
    double PlayedTime() const { return _time; }
    // A non-looping state that has reached its end.
    bool IsFinished() const;
    // Moves the state to playing time `seconds` (the cycle count follows). [Limit: >= 0]
    void SetTime(float seconds);
    // Moves the state to `normalized` cycles (1.5 = half-way through the second cycle of a loop).
    void SetNormalizedTime(float normalized);

    // Blend weight in [0, 1]: 1 for the current state after its fade-in, falling to 0 while a
    // state fades out after a cross-fade away from it.
    float Weight() const { return _weight; }
    // Current, or fading out with a weight above 0.
    bool IsActive() const { return _active; }

    ClipState(const ClipState&) = default;
    ClipState& operator=(const ClipState&) = default;

private:
    friend class ClipPlayer;
    ClipState(std::string name, const AnimationClip* clip, float speed, engine::WrapMode wrap);

    void ResolveWrap(engine::WrapMode playerDefault);
    void Restart();
    void FadeTo(float weight, float seconds);
    // Advances the fade by `dt` seconds of frame time.
    void AdvanceFade(float dt);
    // Advances by `delta` playing seconds (already multiplied by the speeds).
    void Advance(double delta);

    std::string _name;
    const AnimationClip* _clip = nullptr;
    float _speed = 1.0f;
    engine::WrapMode _wrapMode = engine::WrapMode::Default;
    engine::WrapMode _effectiveWrap = engine::WrapMode::Once;
    double _time = 0.0;

    bool _active = false;
    float _weight = 0.0f;
    // A fade moves the weight linearly from `_fadeFrom` to `_fadeTo` over `_fadeDuration` seconds.
    bool _fading = false;
    float _fadeFrom = 0.0f;
    float _fadeTo = 0.0f;
    float _fadeDuration = 0.0f;
    double _fadeElapsed = 0.0;

    // Bone binding of the clip's tracks: index into the player's bone table, -1 when missing.
    std::vector<int> _trackBones;
    int _rootBone = -1;
    // Binding of the clip's property tracks: index into the player's property table, -1 when missing.
    std::vector<int> _trackProperties;
};

}  // namespace engine

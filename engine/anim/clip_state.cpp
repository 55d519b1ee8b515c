/*
 * Keeps one clip's playing time and blend weight for the player. Advance adds to an unwrapped
 * time, from which CycleCount, Time and NormalizedTime derive what they report under the wrap mode
 * in effect. FadeTo starts a weight change that AdvanceFade carries on, independent of the playing
 * time.
 */
#include "engine/anim/clip_state.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animation_clip.h"

namespace engine {

namespace {

float SafeSpeed(float speed) {
    return speed > 0.0f ? speed : 0.0f;
}  // NaN and negatives: 0

}  // namespace

ClipState::ClipState(std::string name, const AnimationClip* clip, float speed, engine::WrapMode wrap)
    : _name(std::move(name)), _clip(clip), _speed(SafeSpeed(speed)), _wrapMode(wrap) {}

void ClipState::SetSpeed(float speed) {
    _speed = SafeSpeed(speed);
}

// The result is stored, so this has to run again whenever the clip, the state's mode or the
// player's default changes.
void ClipState::ResolveWrap(engine::WrapMode playerDefault) {
    if (_wrapMode != engine::WrapMode::Default) {
        _effectiveWrap = _wrapMode;
    } else if (_clip && _clip->WrapMode() != engine::WrapMode::Default) {
        _effectiveWrap = _clip->WrapMode();
    } else if (playerDefault != engine::WrapMode::Default) {
        _effectiveWrap = playerDefault;
    } else {
        _effectiveWrap = engine::WrapMode::Once;
    }
}

bool ClipState::Loops() const {
    return _effectiveWrap == engine::WrapMode::Loop || _effectiveWrap == engine::WrapMode::PingPong;
}

float ClipState::Length() const {
    return _clip ? std::max(_clip->Length(), 0.0f) : 0.0f;
}

int ClipState::CycleCount() const {
    const double length = Length();
    if (!(length > 0.0)) return 0;
    if (!Loops()) return _time >= length ? 1 : 0;
    return static_cast<int>(std::floor((_time + kEndTolerance) / length));
}

float ClipState::Time() const {
    const double length = Length();
    if (!(length > 0.0)) return 0.0f;
    if (!Loops()) return _time >= length ? static_cast<float>(length) : static_cast<float>(_time);
    const int cycles = CycleCount();
    // The tolerance can count a cycle early: at 0.99995 s of a 1 s loop the count is 1 and the
    // difference is negative, so it is clamped to 0.
    const double phase = std::clamp(_time - cycles * length, 0.0, length);
    // With a 1 s clip, 1.3 s is cycle 1 with phase 0.3 and reports 0.7.
    const bool back = _effectiveWrap == engine::WrapMode::PingPong && (cycles % 2) != 0;
    return static_cast<float>(back ? length - phase : phase);
}

float ClipState::NormalizedTime() const {
    const double length = Length();
    if (!(length > 0.0)) return 1.0f;
    if (!Loops()) return _time >= length ? 1.0f : static_cast<float>(_time / length);
    const float n = static_cast<float>(Time() / length);
    // Rounding to float could otherwise give 1, which a loop must not report.
    if (_effectiveWrap == engine::WrapMode::Loop) return std::min(n, std::nextafter(1.0f, 0.0f));
    return n;
}

bool ClipState::IsFinished() const {
    return !Loops() && _time >= Length();
}

void ClipState::Restart() {
    _time = 0.0;
}

void ClipState::Advance(double delta) {
    if (!(delta > 0.0)) return;
    _time += delta;
    const double length = Length();
    // Snapping to the exact length is what makes NormalizedTime exactly 1 at the end.
    if (!Loops() && _time >= length - kEndTolerance) _time = length;
}

void ClipState::FadeTo(float weight, float seconds) {
    // Starting from the present weight keeps an interrupted fade from jumping.
    _fadeFrom = _weight;
    _fadeTo = weight;
    _fadeDuration = seconds;
    _fadeElapsed = 0.0;
    _fading = _weight != weight;
    if (!(seconds > 0.0f)) {
        _weight = weight;
        _fading = false;
    }
}

void ClipState::AdvanceFade(float dt) {
    if (!_fading) return;
    _fadeElapsed += dt;
    if (_fadeElapsed >= _fadeDuration - kEndTolerance) {
        _weight = _fadeTo;
        _fading = false;
    } else {
        // Fading from 0.4 to 0 over 0.2 s gives 0.3 after 0.05 s.
        _weight = _fadeFrom + (_fadeTo - _fadeFrom) * static_cast<float>(_fadeElapsed / _fadeDuration);
    }
}

void ClipState::SetTime(float seconds) {
    _time = seconds > 0.0f ? seconds : 0.0;
    const double length = Length();
    if (!Loops() && _time >= length - kEndTolerance) _time = length;
}

void ClipState::SetNormalizedTime(float normalized) {
    SetTime(normalized * Length());
}

}  // namespace engine

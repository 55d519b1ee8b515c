#pragma once
// Conversions between linear gain and decibels for mixer volumes.
//
// -80 dB is the floor and means silence: a linear gain of 0 (or less) is -80 dB, and -80 dB (or
// less) is a gain of exactly 0. 0 dB is unity; -6.02 dB is a gain of 0.5.
#include <cmath>

namespace engine {

// The quietest volume the mixer knows: at or below it a group is silent. [Units: dB]
inline constexpr float kSilentDecibels = -80.0f;

// 20 * log10(gain), never below kSilentDecibels. [Limit: gain >= 0; 0 or less (or NaN) gives -80]
inline float LinearToDecibel(float gain) {
    if (!(gain > 0.0f)) return kSilentDecibels;
    const float db = 20.0f * std::log10(gain);
    return db < kSilentDecibels ? kSilentDecibels : db;
}

// 10^(dB / 20), and exactly 0 at or below kSilentDecibels (or NaN). [Units: dB]
inline float DecibelToLinear(float decibels) {
    if (!(decibels > kSilentDecibels)) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

}  // namespace engine

#pragma once
// Conversions between linear gain and decibels for mixer volumes.
//
// -80 dB means silence: a linear gain of 0 (or less) is -80 dB, and -80 dB (or less) is a gain of
// exactly 0 (the mixer stores lower volumes as -80). 0 dB is unity; -6.02 dB is a gain of 0.5.
#include <cmath>

namespace engine {

// The quietest volume the mixer knows: at or below it a group is silent. [Units: dB]
inline constexpr float kSilentDecibels = -80.0f;

// 20 * log10(gain); kSilentDecibels for a gain of 0 or less (or NaN). Tiny positive gains give
// values below -80, which the mixer hears as silence.
inline float LinearToDecibel(float gain) {
    if (!(gain > 0.0f)) return kSilentDecibels;
    return 20.0f * std::log10(gain);
}

// 10^(dB / 20), and exactly 0 at or below kSilentDecibels (or NaN). [Units: dB]
inline float DecibelToLinear(float decibels) {
    if (!(decibels > kSilentDecibels)) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

}  // namespace engine

#pragma once
// NullAudioDevice: a device without sound. The mixer runs only when asked, on the calling thread,
// so tests can look at the exact output and `quillo sim` can advance sounds with game time.
#include <span>
#include <string_view>
#include <vector>

#include "engine/audio/audio_device.h"

namespace engine {

class AudioMixer;

class NullAudioDevice final : public AudioDevice {
public:
    // The mixer must outlive the device.
    explicit NullAudioDevice(AudioMixer& mixer);

    std::string_view Name() const override { return "null"; }
    bool PullsInRealTime() const override { return false; }

    // Applies every command posted so far and mixes `frames` stereo frames. Returns the
    // interleaved samples (L R ...), valid until the next call. [Limit: frames >= 0]
    std::span<const float> Render(int frames);

    // Plays on as many frames as `seconds` of playback (fractions of a frame carry over to the
    // next call) without mixing them (AudioMixer::Skip): sounds progress and end as they would on a
    // sound card, on the same frames as if they had been mixed.
    // [Units: s] [Limit: >= 0]
    void Advance(double seconds);

    // Frames rendered since construction.
    long long FramesRendered() const { return _rendered; }

private:
    void Skip(int frames);

    AudioMixer& _mixer;
    std::vector<float> _buffer;
    double _carry = 0.0;
    long long _rendered = 0;
};

}  // namespace engine

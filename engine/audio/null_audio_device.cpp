#include "engine/audio/null_audio_device.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_mixer.h"

namespace engine {

namespace {
constexpr int kAdvanceChunk = 1024;  // frames mixed at a time by Advance
}

NullAudioDevice::NullAudioDevice(AudioMixer& mixer) : _mixer(mixer) {
    _buffer.resize(static_cast<std::size_t>(kAdvanceChunk) * AudioMixer::kChannels);
}

std::span<const float> NullAudioDevice::Render(int frames) {
    frames = std::max(frames, 0);
    const std::size_t needed = static_cast<std::size_t>(frames) * AudioMixer::kChannels;
    if (_buffer.size() < needed) _buffer.resize(needed);
    // Everything posted so far takes effect now, even what did not fit in the ring at once.
    do {
        _mixer.Commit();
        _mixer.ApplyCommands();
    } while (_mixer.HasWaitingCommands());
    _mixer.Mix(_buffer.data(), frames);
    _rendered += frames;
    return {_buffer.data(), needed};
}

void NullAudioDevice::Skip(int frames) {
    do {
        _mixer.Commit();
        _mixer.ApplyCommands();
    } while (_mixer.HasWaitingCommands());
    _mixer.Skip(frames);
    _rendered += frames;
}

void NullAudioDevice::Advance(double seconds) {
    if (!(seconds > 0.0)) return;
    _carry += seconds * AudioMixer::kSampleRate;
    auto frames = static_cast<long long>(std::floor(_carry));
    _carry -= static_cast<double>(frames);
    while (frames > 0) {
        const int chunk = static_cast<int>(std::min<long long>(frames, kAdvanceChunk));
        Skip(chunk);  // the output is thrown away: advance the voices without mixing it
        frames -= chunk;
    }
}

}  // namespace engine

#pragma once
// AudioClip: a sound ready to play, as float samples at the mixer's rate (48 kHz).
//
// Samples are interleaved (L R L R ... for stereo), nominally in [-1, 1]. A clip is cheap to copy:
// copies share one immutable sample buffer, and the mixer keeps that buffer alive while any voice
// plays it, so a clip may go away while its sound is still playing.
//
// Clips come from WAV files (engine/audio/wav_file.h), from sound definitions in content
// (engine/audio/sound_synthesizer.h), or from code (tests).
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {

class JsonReader;

class AudioClip {
public:
    // Every clip is at this rate; other rates are converted when a file is read. [Units: Hz]
    static constexpr int kSampleRate = 48000;

    // An empty clip (no samples; plays nothing).
    AudioClip() = default;
    // A clip of `channels` interleaved channels. [Limit: channels 1 or 2; a trailing partial frame
    // is dropped]
    AudioClip(std::string name, int channels, std::vector<float> samples);

    // Where it came from: the content path ("sounds/hit.json") or a name given by code.
    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }

    // 1 (mono) or 2 (stereo); 1 for an empty clip.
    int Channels() const { return _channels; }
    // Samples per channel. [Units: frames]
    std::size_t FrameCount() const { return _frames; }
    // Duration. [Units: s]
    float Length() const { return static_cast<float>(_frames) / kSampleRate; }
    bool Empty() const { return _frames == 0; }

    // The interleaved samples (FrameCount() * Channels() values).
    std::span<const float> Samples() const;
    // The shared buffer (for the mixer, which holds it while a voice plays it).
    const std::shared_ptr<const std::vector<float>>& Buffer() const { return _samples; }

    // Largest absolute sample value (0 for an empty clip).
    float Peak() const;

    // Content loading (the asset database calls it for files under sounds/, see
    // engine/audio/audio_registration.h): reads a SoundDefinition and synthesizes it. The clip is named
    // after the file; on any problem it stays empty.
    void ReadContent(JsonReader& reader);

private:
    std::string _name;
    int _channels = 1;
    std::size_t _frames = 0;
    std::shared_ptr<const std::vector<float>> _samples;
};

}  // namespace engine

#pragma once
// WAV files: reading RIFF/WAVE data into an AudioClip, and writing a clip back out.
//
// Read: PCM of 8, 16, 24 or 32 bits and IEEE float of 32 or 64 bits (also in the "extensible"
// layout), mono or stereo, 8 to 192 kHz. Other rates are converted to 48 kHz (linear
// interpolation). Unknown chunks are skipped. Any other layout is refused with a message that says
// what was found and what is accepted.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

enum class WavSampleFormat { Pcm16, Float32 };

// The clip in `bytes`, named `name`; nullopt with the reason in `problem` when it cannot be read.
std::optional<AudioClip> ReadWav(std::span<const std::byte> bytes, std::string name, std::string& problem);

// Reads the file at `path` (a file-system path); the clip is named `name`.
std::optional<AudioClip> LoadWavFile(const std::string& path, std::string name, std::string& problem);

// The clip as a 48 kHz WAV file (samples clamped to [-1, 1] for 16-bit output).
std::vector<std::byte> EncodeWav(const AudioClip& clip, WavSampleFormat format = WavSampleFormat::Pcm16);

}  // namespace engine

/*
 * Converts between RIFF/WAVE bytes and audio clips. Reading walks the chunk list to find the
 * format and the samples, checks the format fields before decoding anything, turns the samples
 * into floats and resamples them to the clip rate. LoadWavFile only fetches the bytes and hands
 * them to ReadWav. Writing produces a fixed 44-byte header followed by the samples. Numbers are
 * taken apart and put together byte by byte, so the result does not depend on the machine's byte
 * order.
 */
#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;

// Low byte first. Working on single bytes means p needs no alignment, but the caller must have
// checked that the bytes exist.
std::uint16_t U16(const std::byte* p) {
    return static_cast<std::uint16_t>(std::to_integer<unsigned>(p[0]) |
                                      (std::to_integer<unsigned>(p[1]) << 8));
}
std::uint32_t U32(const std::byte* p) {
    return static_cast<std::uint32_t>(U16(p)) | (static_cast<std::uint32_t>(U16(p + 2)) << 16);
}
// Compares exactly four bytes, so the trailing space in "fmt " is part of the tag.
bool Tag(const std::byte* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

// One sample at `p` as a float in [-1, 1].
float Decode(const std::byte* p, bool isFloat, int bits) {
    // Relies on ReadWav having checked the combination: a float that is not 32 bits is read as 64,
    // and PCM of an unlisted width is read as 32.
    if (isFloat) {
        if (bits == 32) {
            const std::uint32_t u = U32(p);
            float f;
            std::memcpy(&f, &u, 4);
            return f;
        }
        const std::uint64_t u =
            static_cast<std::uint64_t>(U32(p)) | (static_cast<std::uint64_t>(U32(p + 4)) << 32);
        double d;
        std::memcpy(&d, &u, 8);
        return static_cast<float>(d);
    }
    switch (bits) {
        case 8:
            // 8-bit WAV samples are unsigned with silence at 128, unlike the wider ones: 0 becomes
            // -1 and 255 becomes 127/128.
            return (static_cast<float>(std::to_integer<unsigned>(p[0])) - 128.0f) / 128.0f;
        case 16:
            // Dividing by 32768 maps the lowest value, -32768, to exactly -1; the highest, 32767,
            // stays just below 1.
            return static_cast<float>(static_cast<std::int16_t>(U16(p))) / 32768.0f;
        case 24: {
            std::uint32_t u = std::to_integer<std::uint32_t>(p[0]) |
                              (std::to_integer<std::uint32_t>(p[1]) << 8) |
                              (std::to_integer<std::uint32_t>(p[2]) << 16);
            // Copies the sign bit into the top byte. Without this 0xFFFFFF, which is -1, would
            // decode to almost 2.
            if (u & 0x800000u) u |= 0xFF000000u;
            return static_cast<float>(static_cast<std::int32_t>(u)) / 8388608.0f;
        }
        default:
            return static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.0f;
    }
}

// Interpolates linearly between neighbouring frames, each channel on its own; channels must be at
// least 1.
std::vector<float> Resample(const std::vector<float>& in, int channels, int rate) {
    const std::size_t frames = in.size() / static_cast<std::size_t>(channels);
    if (rate == AudioClip::kSampleRate || frames == 0) return in;
    // Input frames per output frame. At 24000 Hz this is 0.5, so 100 frames become 200, and output
    // frame 3 sits at 1.5, halfway between input frames 1 and 2.
    const double ratio = static_cast<double>(rate) / AudioClip::kSampleRate;
    const auto outFrames = static_cast<std::size_t>(std::llround(static_cast<double>(frames) / ratio));
    std::vector<float> out(outFrames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < outFrames; ++i) {
        const double at = static_cast<double>(i) * ratio;
        // Positions after the last input frame have no right neighbour. In the 24000 Hz example
        // output frame 199 sits at 99.5, and both indices become 99, which holds the last value.
        const auto i0 = std::min(static_cast<std::size_t>(at), frames - 1);
        const std::size_t i1 = std::min(i0 + 1, frames - 1);
        const auto frac = static_cast<float>(at - static_cast<double>(i0));
        for (int c = 0; c < channels; ++c) {
            const float a = in[i0 * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            const float b = in[i1 * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
            out[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = a + (b - a) * frac;
        }
    }
    return out;
}

// Low byte first, matching U16; Put32 builds on the same order.
void Put16(std::vector<std::byte>& out, std::uint16_t v) {
    out.push_back(static_cast<std::byte>(v & 0xFF));
    out.push_back(static_cast<std::byte>(v >> 8));
}
void Put32(std::vector<std::byte>& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}
void PutTag(std::vector<std::byte>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::byte>(tag[i]));
}

}  // namespace

// The size checks have to come before decoding, because Decode reads through raw pointers without
// a bound. fmt and data point into bytes, while the returned clip gets samples of its own.
std::optional<AudioClip> ReadWav(std::span<const std::byte> bytes, std::string name, std::string& problem) {
    if (bytes.size() < 12 || !Tag(bytes.data(), "RIFF") || !Tag(bytes.data() + 8, "WAVE")) {
        problem = "not a WAV file (expected a RIFF/WAVE header)";
        return std::nullopt;
    }
    const std::byte* fmt = nullptr;
    std::uint32_t fmtSize = 0;
    const std::byte* data = nullptr;
    std::uint32_t dataSize = 0;
    // Skips the RIFF header. Its size field is not consulted; the length of bytes is the bound.
    // Chunks may come in any order, and a repeated fmt or data chunk replaces the earlier one.
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::byte* chunk = bytes.data() + at;
        const std::uint32_t size = U32(chunk + 4);
        // The loop condition guarantees the 8 header bytes, so this cannot wrap below zero.
        const std::size_t available = bytes.size() - (at + 8);
        if (Tag(chunk, "fmt ")) {
            if (size > available) break;
            fmt = chunk + 8;
            fmtSize = size;
        } else if (Tag(chunk, "data")) {
            if (size > available) {
                problem = "the data chunk is cut short: it declares " + std::to_string(size) +
                          " bytes but the file holds " + std::to_string(available);
                return std::nullopt;
            }
            data = chunk + 8;
            dataSize = size;
        }
        // An unknown chunk that overruns the input ends the walk, but what was found before it
        // still counts.
        if (size > available) break;
        // A chunk of 5 bytes advances by 14. If the last pad byte is absent, at ends up past the
        // end and the loop condition stops the walk.
        at += 8 + size + (size & 1);  // chunks are padded to even sizes
    }
    // The fields read below end at byte 16.
    if (!fmt || fmtSize < 16) {
        problem = "no valid fmt chunk";
        return std::nullopt;
    }
    if (!data) {
        problem = "no data chunk";
        return std::nullopt;
    }

    std::uint16_t format = U16(fmt);
    const int channels = U16(fmt + 2);
    // A value too large for int turns negative here and is then refused by the range check.
    const auto rate = static_cast<int>(U32(fmt + 4));
    const int blockAlign = U16(fmt + 12);
    const int bits = U16(fmt + 14);
    // The extensible layout keeps the real format code in its sub-format field. Once that is read,
    // the remaining checks treat it like a plain file.
    if (format == kFormatExtensible) {
        if (fmtSize < 40) {
            problem = "extensible fmt chunk is too short";
            return std::nullopt;
        }
        format = U16(fmt + 24);  // first two bytes of the sub-format GUID
    }
    const bool isFloat = format == kFormatFloat;
    if (format != kFormatPcm && !isFloat) {
        problem =
            "unsupported sample format " + std::to_string(format) + " (expected PCM (1) or IEEE float (3))";
        return std::nullopt;
    }
    if ((isFloat && bits != 32 && bits != 64) ||
        (!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32)) {
        problem =
            std::to_string(bits) + "-bit " + (isFloat ? "float" : "PCM") +
            " samples are not supported (expected PCM of 8, 16, 24 or 32 bits, or float of 32 or 64 bits)";
        return std::nullopt;
    }
    if (channels != 1 && channels != 2) {
        problem = std::to_string(channels) + " channels (expected 1 or 2)";
        return std::nullopt;
    }
    if (rate < kMinRate || rate > kMaxRate) {
        problem = "sample rate " + std::to_string(rate) + " Hz is out of range (8000..192000)";
        return std::nullopt;
    }
    const int sampleBytes = bits / 8;
    // Samples must be packed without padding, since the decode loop advances by sampleBytes:
    // 24-bit stereo needs blocks of 6. With the earlier checks this also rules out a zero divisor
    // below.
    if (blockAlign != sampleBytes * channels) {
        problem = "block size " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) +
                  " channels of " + std::to_string(bits) + " bits";
        return std::nullopt;
    }

    // The division drops an incomplete last frame: 10 bytes in blocks of 4 give 2 frames.
    const std::size_t frames = dataSize / static_cast<std::size_t>(blockAlign);
    std::vector<float> samples(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = Decode(data + i * static_cast<std::size_t>(sampleBytes), isFloat, bits);
    return AudioClip(std::move(name), channels, Resample(samples, channels, rate));
}

std::optional<AudioClip> LoadWavFile(const std::string& path, std::string name, std::string& problem) {
    // Binary mode keeps the platform from translating line-end bytes inside the samples.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problem = "cannot open the file";
        return std::nullopt;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadWav(std::as_bytes(std::span<const char>(raw)), std::move(name), problem);
}

std::vector<std::byte> EncodeWav(const AudioClip& clip, WavSampleFormat format) {
    const bool isFloat = format == WavSampleFormat::Float32;
    const int bits = isFloat ? 32 : 16;
    const int channels = clip.Channels();
    const std::span<const float> samples = clip.Samples();
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * static_cast<std::size_t>(bits / 8));
    std::vector<std::byte> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // Counts everything after this field: the 44 header bytes less the first 8, plus the samples.
    // For 200 data bytes it is 236.
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, isFloat ? kFormatFloat : kFormatPcm);
    Put16(out, static_cast<std::uint16_t>(channels));
    Put32(out, AudioClip::kSampleRate);
    // Bytes per second, then bytes per frame: 192000 and 4 for 16-bit stereo.
    Put32(out, static_cast<std::uint32_t>(AudioClip::kSampleRate * channels * bits / 8));
    Put16(out, static_cast<std::uint16_t>(channels * bits / 8));
    Put16(out, static_cast<std::uint16_t>(bits));
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (float s : samples) {
        if (isFloat) {
            // Float output keeps the exact bits of the sample, including values beyond [-1, 1].
            std::uint32_t u;
            std::memcpy(&u, &s, 4);
            Put32(out, u);
        } else {
            // Clamping comes first because a louder sample would not fit 16 bits after scaling.
            // The factor 32767 makes 1 the largest value and -1 become -32767; reading divides by
            // 32768, so a round trip comes back slightly quieter.
            const float c = std::clamp(s, -1.0f, 1.0f);
            Put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))));
        }
    }
    return out;
}

}  // namespace engine

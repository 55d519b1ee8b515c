/*
 * Feeds in-memory byte images to ReadWav and compares frame counts, samples and problem texts.
 * WavBuilder turns a few fields into a whole file image, so a test changes one field and leaves
 * the rest valid. One table covers the accepted sample layouts and another the refused files,
 * while the round trip takes its bytes from EncodeWav instead. The last check goes through
 * LoadWavFile, which opens a path itself.
 */
#include "engine/audio/wav_file.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using engine::AudioClip;
using engine::ReadWav;

// A hand-built RIFF/WAVE file.
struct WavBuilder {
    // The WAVE format tag: 1 is integer PCM and 3 is IEEE float. With the other defaults this
    // describes a mono 16-bit file at 48 kHz, the rate that needs no conversion.
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 48000;
    std::uint16_t bits = 16;
    bool extensible = false;
    std::vector<std::uint8_t> data;
    bool withFmt = true;
    bool withData = true;
    // A value above data.size() makes the header promise more bytes than follow.
    std::uint32_t declaredDataSize = 0;  // 0: the real size

    // Writes the chunks in the order LIST, fmt, data, each as a four-character tag, a 32-bit size
    // and the payload. Nothing is validated, so contradictory fields still give an image for the
    // reader to refuse.
    std::vector<std::byte> Build() const {
        std::vector<std::uint8_t> out;
        // RIFF numbers are little-endian. Shifting puts the low byte first on any host: 48000 is
        // 0xBB80 and becomes 80 BB. Bits above the lowest 16 are dropped.
        auto u16 = [&out](unsigned v) {
            out.push_back(static_cast<std::uint8_t>(v & 0xFF));
            out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
        };
        auto u32 = [&](std::uint32_t v) {
            u16(v & 0xFFFF);
            u16(v >> 16);
        };
        auto tag = [&out](const char* t) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
        };
        tag("RIFF");
        u32(0);  // readers do not rely on the RIFF size
        tag("WAVE");
        tag("LIST");  // an unknown chunk of odd size, padded
        // The declared size leaves out the pad byte, so a reader has to skip four bytes, not
        // three, to land on the next tag.
        u32(3);
        out.insert(out.end(), {'a', 'b', 'c', 0});
        if (withFmt) {
            tag("fmt ");
            // The extensible header adds 24 bytes to the plain 16: a 2-byte extension size and the
            // 22 bytes it announces. The tag 0xFFFE then says that the real format tag sits in the
            // sub-format.
            u32(extensible ? 40 : 16);
            u16(extensible ? 0xFFFE : format);
            u16(channels);
            u32(rate);
            // Bytes per second, then bytes per frame below: 48000 * 1 * 16 / 8 = 96000 and 1 * 16
            // / 8 = 2.
            u32(rate * channels * bits / 8);
            u16(static_cast<unsigned>(channels * bits / 8));
            u16(bits);
            if (extensible) {
                // The 22 bytes are the valid bits (2), the channel mask (4) and the sub-format
                // GUID (16).
                u16(22);
                u16(bits);
                u32(0);
                u16(format);  // sub-format GUID: the format tag, then a fixed tail
                out.insert(out.end(), 14, 0);
            }
        }
        if (withData) {
            tag("data");
            u32(declaredDataSize ? declaredDataSize : static_cast<std::uint32_t>(data.size()));
            out.insert(out.end(), data.begin(), data.end());
        }
        std::vector<std::byte> bytes(out.size());
        std::memcpy(bytes.data(), out.data(), out.size());
        return bytes;
    }
};

TEST(WavFileTest, ReadsEverySupportedSampleLayout) {
    struct Case {
        const char* name;
        std::uint16_t format, bits;
        bool extensible;
        std::vector<std::uint8_t> data;  // two samples
        float first, second;
    };
    const float f = 0.25f;
    // The bytes are copied in host order, so the float cases assume a little-endian host.
    std::uint8_t fbytes[4];
    std::memcpy(fbytes, &f, 4);
    const double d = -0.75;
    std::uint8_t dbytes[8];
    std::memcpy(dbytes, &d, 8);
    // Integers are divided by half their range: 0x4000 is 16384 / 32768 = 0.5, and the 24-bit
    // 0xC00000 is -4194304 / 8388608 = -0.5. 8-bit samples are unsigned around 128, so 0xC0 gives
    // (192 - 128) / 128 = 0.5.
    const Case cases[] = {
        {"pcm8", 1, 8, false, {0x80, 0xC0}, 0.0f, 0.5f},
        {"pcm16", 1, 16, false, {0x00, 0x40, 0x00, 0x80}, 0.5f, -1.0f},
        {"pcm24", 1, 24, false, {0x00, 0x00, 0xC0, 0xFF, 0xFF, 0x7F}, -0.5f, 8388607.0f / 8388608.0f},
        {"pcm32", 1, 32, false, {0, 0, 0, 0x40, 0, 0, 0, 0}, 0.5f, 0.0f},
        {"float32", 3, 32, false, {fbytes[0], fbytes[1], fbytes[2], fbytes[3], 0, 0, 0, 0}, 0.25f, 0.0f},
        {"float64",
         3,
         64,
         false,
         {dbytes[0], dbytes[1], dbytes[2], dbytes[3], dbytes[4], dbytes[5], dbytes[6], dbytes[7], 0, 0, 0, 0,
          0, 0, 0, 0},
         -0.75f,
         0.0f},
        {"extensible pcm16", 1, 16, true, {0x00, 0x40, 0x00, 0xC0}, 0.5f, -0.5f},
    };
    for (const Case& c : cases) {
        WavBuilder b;
        b.format = c.format;
        b.bits = c.bits;
        b.extensible = c.extensible;
        b.data = c.data;
        std::string problem;
        const auto clip = ReadWav(b.Build(), "x", problem);
        // A failed read ends the test here, before the empty result is dereferenced.
        ASSERT_TRUE(clip) << c.name << ": " << problem;
        ASSERT_EQ(clip->FrameCount(), 2u) << c.name;
        EXPECT_FLOAT_EQ(clip->Samples()[0], c.first) << c.name;
        EXPECT_FLOAT_EQ(clip->Samples()[1], c.second) << c.name;
    }
}

TEST(WavFileTest, EncodedClipsReadBack) {
    // Six interleaved values in two channels make three frames.
    const AudioClip clip("tone", 2, {0.5f, -0.25f, 1.0f, -1.0f, 0.0f, 0.125f});
    for (auto format : {engine::WavSampleFormat::Pcm16, engine::WavSampleFormat::Float32}) {
        std::string problem;
        const auto back = ReadWav(engine::EncodeWav(clip, format), "tone", problem);
        ASSERT_TRUE(back) << problem;
        EXPECT_EQ(back->Channels(), 2);
        ASSERT_EQ(back->FrameCount(), 3u);
        // 16 bits cannot hold 1.0 exactly: the largest value, 32767, reads back as 32767 / 32768.
        // One step of error is therefore allowed, while floats must come back unchanged.
        const float tolerance = format == engine::WavSampleFormat::Pcm16 ? 1.0f / 32767.0f : 0.0f;
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_NEAR(back->Samples()[i], clip.Samples()[i], tolerance) << i;
    }
}

TEST(WavFileTest, OtherRatesAreConvertedTo48Kilohertz) {
    WavBuilder b;
    b.rate = 24000;
    b.data = {0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x40};  // 0, 0.5, 0, 0.5
    std::string problem;
    const auto clip = ReadWav(b.Build(), "x", problem);
    ASSERT_TRUE(clip) << problem;
    // Doubling the rate turns four frames into eight. Output frame i lies at source position i /
    // 2, so frame 1 falls between two source frames and frame 2 is source frame 1 itself. The
    // duration stays the same.
    ASSERT_EQ(clip->FrameCount(), 8u);
    EXPECT_FLOAT_EQ(clip->Samples()[1], 0.25f);  // halfway between the first two
    EXPECT_FLOAT_EQ(clip->Samples()[2], 0.5f);
    EXPECT_NEAR(clip->Length(), 4.0f / 24000.0f, 1e-7f);
}

TEST(WavFileTest, UnreadableFilesSayWhatIsWrong) {
    struct Case {
        const char* name;
        WavBuilder wav;
        const char* expected;
    };
    WavBuilder good;
    good.data = {0, 0, 0, 0};
    // Changes a copy, so that each case differs from the good file in one respect only.
    auto with = [&good](auto change) {
        WavBuilder b = good;
        change(b);
        return b;
    };
    const Case cases[] = {
        {"no fmt", with([](WavBuilder& b) { b.withFmt = false; }), "no valid fmt chunk"},
        {"no data", with([](WavBuilder& b) { b.withData = false; }), "no data chunk"},
        {"adpcm", with([](WavBuilder& b) { b.format = 2; }), "unsupported sample format 2"},
        {"12 bit", with([](WavBuilder& b) { b.bits = 12; }), "12-bit PCM samples are not supported"},
        {"3 channels", with([](WavBuilder& b) { b.channels = 3; }), "3 channels (expected 1 or 2)"},
        {"4 kHz", with([](WavBuilder& b) { b.rate = 4000; }), "sample rate 4000 Hz is out of range"},
        {"cut short", with([](WavBuilder& b) { b.declaredDataSize = 1000; }), "the data chunk is cut short"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so a message left by the previous one cannot satisfy the search.
        std::string problem;
        EXPECT_FALSE(ReadWav(c.wav.Build(), "x", problem)) << c.name;
        EXPECT_NE(problem.find(c.expected), std::string::npos) << c.name << ": " << problem;
    }
    // Longer than the 12-byte RIFF header, but without its tags.
    const std::string text = "{\"not\": \"audio\"}";
    std::string problem;
    EXPECT_FALSE(ReadWav(std::as_bytes(std::span<const char>(text.data(), text.size())), "x", problem));
    EXPECT_NE(problem.find("not a WAV file"), std::string::npos) << problem;

    EXPECT_FALSE(engine::LoadWavFile("/nonexistent/sound.wav", "x", problem));
    // The string still held the previous message, so equality also shows that the text is
    // replaced, not appended to.
    EXPECT_EQ(problem, "cannot open the file");
}

}  // namespace

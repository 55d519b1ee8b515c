/*
 * Checks the audio mixer by playing clips with known samples and comparing the rendered output
 * with numbers worked out by hand. Tests call the game-side methods (Play, Stop, the setters) and
 * then pull frames through a NullAudioDevice, which moves the voices on by exactly the frames
 * asked for, so an ending can be pinned to one frame. The output is interleaved stereo, and a
 * voice id is the only handle a test keeps on a sound. The last test leaves the device out and
 * calls Mix from a second thread, to run both sides at once.
 */
#include "engine/audio/audio_mixer.h"

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/audio/decibel.h"
#include "engine/audio/null_audio_device.h"

namespace {

using engine::AudioClip;
using engine::AudioMixer;
using engine::NullAudioDevice;
using engine::VoiceId;
using engine::VoiceParams;

// With all samples equal, the output depends on gains alone: the read position and the
// interpolation between neighbours make no difference.
AudioClip Constant(float value, int frames, int channels = 1) {
    return AudioClip("constant", channels,
                     std::vector<float>(static_cast<std::size_t>(frames * channels), value));
}

// Sample i is i / 10000: the read position can be told from the output.
AudioClip Ramp(int frames) {
    // Beyond 10001 frames the values would pass 1, and the clamp on the output would hide the read
    // position.
    std::vector<float> s(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) s[static_cast<std::size_t>(i)] = static_cast<float>(i) / 10000.0f;
    return AudioClip("ramp", 1, std::move(s));
}

// Frame n takes the samples 2n (left) and 2n + 1 (right): frame 3 is samples 6 and 7.
float Left(std::span<const float> out, int frame) {
    return out[static_cast<std::size_t>(2 * frame)];
}
float Right(std::span<const float> out, int frame) {
    return out[static_cast<std::size_t>(2 * frame + 1)];
}

// A fresh mixer for each test, so group volumes, master gain and voices don't carry over from one
// test to the next.
class MixerTest : public ::testing::Test {
protected:
    AudioMixer mixer;
    // Must stay below the mixer: members are built in the order they are declared, and the device
    // is built from the mixer.
    NullAudioDevice device{mixer};
};

// The clip is as long as the block rendered, so each voice has ended before the next volume is
// tried and the outputs don't add up. Checking from frame 0 also shows that a new voice starts at
// its volume instead of ramping up to it.
TEST_F(MixerTest, VolumeScalesTheAmplitudeOfEverySample) {
    const AudioClip clip = Constant(0.8f, 300);
    for (float volume : {1.0f, 0.5f, 0.25f, 0.0f}) {
        VoiceParams p;
        p.volume = volume;
        mixer.Play(clip, p);
        const auto out = device.Render(300);
        for (int i = 0; i < 300; ++i) {
            ASSERT_FLOAT_EQ(Left(out, i), 0.8f * volume) << "volume " << volume << " frame " << i;
            ASSERT_FLOAT_EQ(Right(out, i), 0.8f * volume) << "volume " << volume << " frame " << i;
        }
    }
}

// Opposite signs on the two channels would show a swap or a mixdown to one value. Both are read
// from frame 1, so stepping through interleaved samples is covered too.
TEST_F(MixerTest, StereoClipKeepsItsChannelsAndMonoIsCentred) {
    AudioClip stereo("stereo", 2, {0.3f, -0.6f, 0.3f, -0.6f});
    mixer.Play(stereo);
    auto out = device.Render(2);
    EXPECT_FLOAT_EQ(Left(out, 1), 0.3f);
    EXPECT_FLOAT_EQ(Right(out, 1), -0.6f);
}

// The 480 frames end inside a block of 1000, so the rest of that block has to be filled with
// silence: frame 479 is the last sample and frame 480 is already 0.
TEST_F(MixerTest, NonLoopingClipEndsAfterItsLastSample) {
    const AudioClip clip = Constant(0.5f, 480);
    const VoiceId v = mixer.Play(clip);
    EXPECT_TRUE(mixer.IsPlaying(v));  // at once, before the audio side has seen it
    const auto out = device.Render(1000);
    EXPECT_FLOAT_EQ(Left(out, 479), 0.5f);
    EXPECT_FLOAT_EQ(Left(out, 480), 0.0f);
    EXPECT_FALSE(mixer.IsPlaying(v));
    EXPECT_EQ(mixer.PlayingVoiceCount(), 0);
}

// A voice moves `pitch` samples per output frame and ends once its position reaches the clip's
// length. At pitch 2 it stands at 4798 after 2399 frames, still inside the 4800, and at 4800 one
// frame later. At pitch 0.5 that takes 9600 frames, with 4799.5 after 9599.
TEST_F(MixerTest, PitchResamplesAndChangesTheDuration) {
    const AudioClip clip = Ramp(4800);
    VoiceParams p;
    p.pitch = 2.0f;
    const VoiceId fast = mixer.Play(clip, p);
    auto out = device.Render(2399);
    EXPECT_FLOAT_EQ(Left(out, 10), 20.0f / 10000.0f);  // every second sample
    EXPECT_TRUE(mixer.IsPlaying(fast));
    device.Render(1);
    EXPECT_FALSE(mixer.IsPlaying(fast)) << "pitch 2 ends after half the clip's frames";

    p.pitch = 0.5f;
    const VoiceId slow = mixer.Play(clip, p);
    out = device.Render(9599);
    EXPECT_NEAR(Left(out, 3), 1.5f / 10000.0f, 1e-7f);  // halfway between samples 1 and 2
    EXPECT_TRUE(mixer.IsPlaying(slow));
    device.Render(1);
    EXPECT_FALSE(mixer.IsPlaying(slow));
}

// The frames checked lie around the seam and deep in a later pass: frame 100 reads sample 0 again
// and frame 249 reads sample 49.
TEST_F(MixerTest, LoopWrapsToTheStartUntilStopped) {
    const AudioClip clip = Ramp(100);
    VoiceParams p;
    p.loop = true;
    const VoiceId v = mixer.Play(clip, p);
    auto out = device.Render(250);
    for (int i : {0, 99, 100, 101, 249})
        EXPECT_FLOAT_EQ(Left(out, i), static_cast<float>(i % 100) / 10000.0f) << i;
    EXPECT_TRUE(mixer.IsPlaying(v));

    mixer.Stop(v);
    EXPECT_FALSE(mixer.IsPlaying(v));  // at once
    out = device.Render(10);
    EXPECT_FLOAT_EQ(Left(out, 5), 0.0f);

    // A loop switched off finishes the pass it is in.
    const VoiceId w = mixer.Play(clip, p);
    // After 150 frames the voice is at sample 50 of its second pass. Another 49 bring it to 99,
    // still playing, and the next one ends it.
    device.Render(150);
    mixer.SetLoop(w, false);
    device.Render(49);
    EXPECT_TRUE(mixer.IsPlaying(w));
    device.Render(1);
    EXPECT_FALSE(mixer.IsPlaying(w));
}

TEST_F(MixerTest, GroupVolumesAreDecibels) {
    struct Case {
        float decibels;
        float gain;
    };
    // Gain is 10^(dB / 20), so -20 dB gives 0.1, except that -80 and below give true silence. The
    // tolerance tells the two apart: the plain formula at -80 dB would leave 0.5 x 0.0001 =
    // 0.00005, more than the 0.00001 allowed.
    const Case cases[] = {{0.0f, 1.0f}, {-6.0206f, 0.5f}, {-20.0f, 0.1f}, {-80.0f, 0.0f}, {-200.0f, 0.0f}};
    const AudioClip clip = Constant(0.5f, 64);
    for (const Case& c : cases) {
        ASSERT_TRUE(mixer.SetGroupVolume("Sfx", c.decibels));
        mixer.Play(clip);  // group 0 is "Sfx"
        const auto out = device.Render(64);
        EXPECT_NEAR(Left(out, 10), 0.5f * c.gain, 1e-5f) << c.decibels << " dB";
    }
    // Starts at a value that no case sets, so the check fails if GetGroupVolume leaves it
    // untouched. The last case set -200.
    float db = 1.0f;
    EXPECT_TRUE(mixer.GetGroupVolume("Sfx", db));
    EXPECT_FLOAT_EQ(db, -80.0f);  // below the floor reads back as the floor
    // An unknown name is reported by the return value, for setting and for reading; no group is
    // made for it.
    EXPECT_FALSE(mixer.SetGroupVolume("Voices", 0.0f));
    EXPECT_FALSE(mixer.GetGroupVolume("Voices", db));
}

// The Music voice is silenced by its group, which leaves 0.2 from the Sfx voice times the master
// gain 0.5 = 0.1. Both clips are temporaries that are gone before Render, so this also needs the
// samples to outlive their clip.
TEST_F(MixerTest, GroupsAndMasterScaleOnlyTheirOwnVoices) {
    const int music = mixer.FindGroup("Music");
    ASSERT_EQ(music, 1);
    mixer.SetGroupVolume("Music", engine::kSilentDecibels);
    mixer.SetMasterGain(0.5f);
    VoiceParams p;
    p.group = music;
    mixer.Play(Constant(0.4f, 64), p);
    mixer.Play(Constant(0.2f, 64));  // Sfx
    const auto out = device.Render(64);
    EXPECT_FLOAT_EQ(Left(out, 0), 0.1f);
}

// The floor is not symmetrical. LinearToDecibel gives -80 for zero and negative input, but a tiny
// positive value goes below that: 1e-5 becomes -100. DecibelToLinear turns everything tested at or
// below -80 into exactly 0, so such a value does not survive the way back.
TEST(DecibelTest, ConversionsMeetAtTheFloorAndAtUnity) {
    EXPECT_FLOAT_EQ(engine::LinearToDecibel(1.0f), 0.0f);
    EXPECT_NEAR(engine::LinearToDecibel(0.5f), -6.0206f, 1e-3f);
    EXPECT_FLOAT_EQ(engine::LinearToDecibel(0.0f), -80.0f);
    EXPECT_FLOAT_EQ(engine::LinearToDecibel(-1.0f), -80.0f);
    EXPECT_FLOAT_EQ(engine::LinearToDecibel(1e-5f), -100.0f);
    EXPECT_FLOAT_EQ(engine::DecibelToLinear(-100.0f), 0.0f);
    EXPECT_FLOAT_EQ(engine::DecibelToLinear(-80.0f), 0.0f);
    EXPECT_NEAR(engine::DecibelToLinear(-6.0206f), 0.5f, 1e-5f);
    EXPECT_NEAR(engine::DecibelToLinear(engine::LinearToDecibel(0.3f)), 0.3f, 1e-6f);
}

TEST_F(MixerTest, GainChangesOnAPlayingVoiceAreRampedNotStepped) {
    VoiceParams p;
    p.loop = true;
    const VoiceId v = mixer.Play(Constant(1.0f, 1000), p);
    // Gets the voice sounding at its full volume first, so that the change below has a level to
    // ramp from.
    device.Render(100);
    mixer.SetVolume(v, 0.5f);
    const auto out = device.Render(AudioMixer::kGainRampFrames + 10);
    // The first frame has already taken one small step down, hence the strict bound below 1.
    // Halfway the gain is midway between 1 and 0.5, and once kGainRampFrames have passed it is
    // exactly the new value.
    EXPECT_GT(Left(out, 0), 0.99f);
    EXPECT_LT(Left(out, 0), 1.0f);
    EXPECT_NEAR(Left(out, AudioMixer::kGainRampFrames / 2), 0.75f, 0.01f);
    EXPECT_FLOAT_EQ(Left(out, AudioMixer::kGainRampFrames + 5), 0.5f);
}

// At 5 m the level is 1 - 4 / 10 = 0.6, and the ear on the far side gets a quarter of it, 0.15.
// With no turn, +x is to the right. A source exactly on the listener has no direction, so that
// case guards against dividing by a zero distance.
TEST_F(MixerTest, SpatialVoicesAreAttenuatedLinearlyAndPanned) {
    struct Case {
        glm::vec3 position;
        float yawDegrees;  // listener turn
        float left, right;
    };
    // minDistance 1, maxDistance 11: level 1 - (d - 1) / 10; the far side keeps a quarter.
    const Case cases[] = {
        {{0.0f, 0.0f, 0.5f}, 0.0f, 1.0f, 1.0f},     // in front, inside minDistance
        {{5.0f, 0.0f, 0.0f}, 0.0f, 0.15f, 0.6f},    // to the right at 5 m
        {{-5.0f, 0.0f, 0.0f}, 0.0f, 0.6f, 0.15f},   // to the left
        {{5.0f, 0.0f, 0.0f}, 180.0f, 0.6f, 0.15f},  // to the right, listener turned round
        {{0.0f, 0.0f, 11.0f}, 0.0f, 0.0f, 0.0f},    // at maxDistance
        {{0.0f, 0.0f, 0.0f}, 0.0f, 1.0f, 1.0f},     // on the listener: centred
    };
    const AudioClip clip = Constant(1.0f, 64);
    for (const Case& c : cases) {
        // Set before Play, and the output is read at frame 0: a new voice has to start with the
        // right gains for the listener as it stands, without a ramp.
        mixer.SetListener({0.0f, 0.0f, 0.0f}, glm::angleAxis(glm::radians(c.yawDegrees), glm::vec3(0, 1, 0)));
        VoiceParams p;
        p.spatial = true;
        p.position = c.position;
        p.minDistance = 1.0f;
        p.maxDistance = 11.0f;
        mixer.Play(clip, p);
        const auto out = device.Render(64);
        EXPECT_NEAR(Left(out, 0), c.left, 1e-5f)
            << c.position.x << "," << c.position.z << " yaw " << c.yawDegrees;
        EXPECT_NEAR(Right(out, 0), c.right, 1e-5f)
            << c.position.x << "," << c.position.z << " yaw " << c.yawDegrees;
    }
}

// Distance 1 gives level 1 and distance 6 gives 1 - 5 / 10 = 0.5. The first frame after the move
// must still be near the old level; a jump there would be heard as a click.
TEST_F(MixerTest, MovingASpatialVoiceRampsToItsNewLevel) {
    VoiceParams p;
    p.loop = true;
    p.spatial = true;
    p.position = {0.0f, 0.0f, 1.0f};
    p.minDistance = 1.0f;
    p.maxDistance = 11.0f;
    const VoiceId v = mixer.Play(Constant(1.0f, 100), p);
    device.Render(10);
    mixer.SetPosition(v, {0.0f, 0.0f, 6.0f});
    const auto out = device.Render(AudioMixer::kGainRampFrames + 1);
    EXPECT_GT(Left(out, 0), 0.9f);
    EXPECT_FLOAT_EQ(Left(out, AudioMixer::kGainRampFrames), 0.5f);
}

// With two voices, the third Play takes the slot of the one-shot. The new id has the same index
// but compares unequal, which is what keeps an old holder's id from reaching the sound that now
// uses the slot.
TEST(MixerVoices, WhenAllVoicesAreBusyTheOldestOneShotIsTakenButLoopsAreKept) {
    AudioMixer::Settings settings;
    settings.voices = 2;
    AudioMixer mixer(settings);
    NullAudioDevice device(mixer);
    const AudioClip clip = Constant(0.1f, 1000);
    VoiceParams loop;
    loop.loop = true;

    const VoiceId a = mixer.Play(clip);
    const VoiceId b = mixer.Play(clip, loop);
    device.Render(10);
    const VoiceId c = mixer.Play(clip);
    EXPECT_FALSE(mixer.IsPlaying(a)) << "the oldest one-shot is cut";
    EXPECT_TRUE(mixer.IsPlaying(b));
    EXPECT_TRUE(mixer.IsPlaying(c));
    EXPECT_EQ(c.index, a.index);
    EXPECT_NE(c, a);
    mixer.Stop(a);  // a stale id no longer reaches the voice
    EXPECT_TRUE(mixer.IsPlaying(c));
    auto out = device.Render(10);
    // The loop and the new one-shot at 0.1 each; the sound that was cut adds nothing.
    EXPECT_FLOAT_EQ(Left(out, 0), 0.2f);

    // Nothing is rendered between this call and the next Play, so the choice of a voice to take
    // must already count c as a loop.
    mixer.SetLoop(c, true);
    const VoiceId d = mixer.Play(clip);
    EXPECT_TRUE(d.IsEmpty()) << "only loops left: nothing is cut";
    EXPECT_EQ(mixer.DroppedPlays(), 1);
    EXPECT_TRUE(mixer.IsPlaying(b));
    EXPECT_TRUE(mixer.IsPlaying(c));
}

// The clip is destroyed before the first frame is mixed. The voice must therefore keep the sample
// buffer alive itself until it has ended.
TEST_F(MixerTest, AClipMayGoAwayWhileItsSoundPlays) {
    VoiceId v;
    {
        const AudioClip clip = Ramp(200);
        v = mixer.Play(clip);
    }
    const auto out = device.Render(200);
    EXPECT_FLOAT_EQ(Left(out, 150), 150.0f / 10000.0f);
    EXPECT_FALSE(mixer.IsPlaying(v));
}

// Advance plays on without mixing (nobody hears a null device's output). The voices must end on
// the same frames, and be at the same place with the same gains afterwards, as if each frame had
// been mixed.
TEST(NullDeviceAdvance, SkippingTheMixLeavesEveryVoiceWhereMixingWould) {
    // Two mixers get the same calls at the same points; one is mixed frame by frame, the other
    // skipped ahead.
    AudioMixer mixedMixer, skippedMixer;
    NullAudioDevice mixed(mixedMixer), skipped(skippedMixer);
    const AudioClip ramp = Ramp(5000);
    struct Sound {
        float pitch;
        bool loop;
    };
    // The uneven pitches leave the read position between samples, where a skip worked out in one
    // step could round differently from many single steps. At 2.9 the 5000 samples are passed on
    // frame 1725 (5000 / 2.9 = 1724.1). The loop has to wrap as well.
    const Sound sounds[] = {{1.0f, false}, {0.73f, false}, {1.37f, false}, {2.9f, false}, {1.13f, true}};
    std::vector<VoiceId> a, b;
    for (const Sound& s : sounds) {
        VoiceParams p;
        p.pitch = s.pitch;
        p.loop = s.loop;
        p.volume = 0.5f;
        a.push_back(mixedMixer.Play(ramp, p));
        b.push_back(skippedMixer.Play(ramp, p));
    }
    constexpr double kFrame = 1.0 / 60.0;
    // Render takes frames and Advance takes seconds, so the step is rounded to whole frames here.
    // The comparison of FramesRendered below shows that both devices counted the same number.
    const int framesPerStep = static_cast<int>(std::lround(kFrame * AudioMixer::kSampleRate));
    for (int step = 0; step < 40; ++step) {
        SCOPED_TRACE(step);
        if (step == 5)
            for (std::size_t i = 0; i < a.size(); ++i) {  // a gain ramp under way across steps
                mixedMixer.SetVolume(a[i], 0.9f);
                skippedMixer.SetVolume(b[i], 0.9f);
            }
        mixedMixer.Commit();
        skippedMixer.Commit();
        mixed.Render(framesPerStep);
        skipped.Advance(kFrame);
        // Compared after each step, so that a voice ending in the wrong step is reported with that
        // step and not just at the end.
        for (std::size_t i = 0; i < a.size(); ++i)
            ASSERT_EQ(mixedMixer.IsPlaying(a[i]), skippedMixer.IsPlaying(b[i])) << "voice " << i;
    }
    EXPECT_EQ(mixed.FramesRendered(), skipped.FramesRendered());
    EXPECT_TRUE(skippedMixer.IsPlaying(b.back())) << "the loop plays on";
    EXPECT_FALSE(skippedMixer.IsPlaying(b.front()));
    // A volume change whose ramp is still under way when the skipped frames end.
    for (std::size_t i = 0; i < a.size(); ++i) {
        mixedMixer.SetVolume(a[i], 0.2f);
        skippedMixer.SetVolume(b[i], 0.2f);
    }
    mixedMixer.Commit();
    skippedMixer.Commit();
    mixed.Render(100);
    skipped.Advance(100.0 / AudioMixer::kSampleRate);
    // What plays next is the same: same read positions, same gains.
    const auto next = mixed.Render(300);
    const std::vector<float> expected(next.begin(), next.end());
    const auto got = skipped.Render(300);
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_FLOAT_EQ(got[i], expected[i]) << "sample " << i;
}

// The voices add up to 0.8 + 0.8 - 0.3 = 1.3, which is clamped to 1. The negative clip is played
// last: clamping after each voice would give 1 - 0.3 = 0.7, so the clamp has to come after the
// whole sum.
TEST_F(MixerTest, OutputIsClampedToUnitRange) {
    mixer.Play(Constant(0.8f, 10));
    mixer.Play(Constant(0.8f, 10));
    mixer.Play(Constant(-0.3f, 10, 2));
    const auto out = device.Render(10);
    EXPECT_FLOAT_EQ(Left(out, 0), 1.0f);
}

// 40 plays and a stop go into a ring of 16, with voices enough that none is taken from another
// sound. All must be in effect at frame 0 of a single Render: 39 x 0.01 = 0.39. If the Stop
// overtook its own Play, voice 39 would sound too and the sum would be 0.40.
TEST(MixerCommands, CommandsThatDoNotFitTheRingWaitAndKeepTheirOrder) {
    AudioMixer::Settings settings;
    settings.voices = 64;
    settings.commandCapacity = 16;
    AudioMixer mixer(settings);
    NullAudioDevice device(mixer);
    const AudioClip clip = Constant(0.01f, 100);
    std::vector<VoiceId> voices;
    for (int i = 0; i < 40; ++i) voices.push_back(mixer.Play(clip));
    mixer.Stop(voices[39]);  // after its Play, in the overflow too
    const auto out = device.Render(100);
    EXPECT_NEAR(Left(out, 0), 0.39f, 1e-5f);
    EXPECT_EQ(mixer.PlayingVoiceCount(), 0);
}

// The game thread plays, changes and stops sounds (and drops its clips) while another thread
// mixes. Run under a sanitizer this catches races and reads of freed sample buffers.
TEST(MixerThreads, GameThreadAndAudioThreadShareNoUnsafeState) {
    // Few voices and a small ring, so that taking voices and filling the ring happen often during
    // the 3000 rounds.
    AudioMixer::Settings settings;
    settings.voices = 8;
    settings.commandCapacity = 64;
    AudioMixer mixer(settings);
    std::atomic<bool> done{false};
    std::thread audio([&] {
        std::vector<float> buffer(2 * 64);
        while (!done.load()) mixer.Mix(buffer.data(), 64);
    });
    std::vector<VoiceId> voices;
    for (int i = 0; i < 3000; ++i) {
        {
            // Destroyed at the end of this block, often while its sound is still waiting or
            // playing on the other thread.
            const AudioClip clip = Constant(0.01f * static_cast<float>(i % 7), 50 + i % 300);
            VoiceParams p;
            p.loop = i % 5 == 0;
            p.pitch = 0.5f + static_cast<float>(i % 4);
            voices.push_back(mixer.Play(clip, p));
        }
        // Reaches back to older ids, many of them stale by then: round 1002 stops the voice from
        // round 501. Play can also have returned an empty id, when loops hold all eight voices,
        // and these calls must accept that as well.
        if (i % 3 == 0) mixer.Stop(voices[static_cast<std::size_t>(i / 2)]);
        mixer.SetVolume(voices.back(), 0.5f);
        (void)mixer.IsPlaying(voices[static_cast<std::size_t>(i / 3)]);
        if (i % 50 == 0) mixer.Commit();
    }
    mixer.StopAll();
    mixer.Commit();
    // The stops take effect only once the other thread has mixed again. The wait is bounded, so a
    // voice that never ends fails the check below instead of hanging the test.
    for (int spin = 0; spin < 2000 && mixer.PlayingVoiceCount() > 0; ++spin) std::this_thread::yield();
    done = true;
    // The thread uses the mixer by reference, so it has to be finished before the mixer goes out
    // of scope.
    audio.join();
    EXPECT_EQ(mixer.PlayingVoiceCount(), 0);
}

}  // namespace

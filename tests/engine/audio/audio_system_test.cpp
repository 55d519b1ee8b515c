/*
 * Checks which device an AudioSystem ends up with, what moves its sound time forward and which
 * system is current. A real device pulls samples on its own thread, so that test has to wait; the
 * null device advances through Render or, once attached to the engine, with frame time. The SDL
 * tests choose the driver through the environment, which must be set before the system is built.
 */
#include "engine/audio/audio_system.h"

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/null_audio_device.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/log.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::AudioClip;
using engine::AudioSystem;

AudioClip Constant(float value, float seconds) {
    // The frame count is cut to a whole number: 0.01 s at 48000 frames a second is 480.
    return AudioClip("constant", 1,
                     std::vector<float>(static_cast<std::size_t>(seconds * AudioClip::kSampleRate), value));
}

// Sets SDL_AUDIODRIVER for one test and puts the previous value back.
class AudioDriver {
public:
    explicit AudioDriver(const char* driver) {
        // Copied into a string before setenv, which may invalidate the pointer from getenv. The
        // flag tells a variable that was unset from one that was set but empty.
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) _old = old, _had = true;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDriver() {
        if (_had) {
            setenv("SDL_AUDIODRIVER", _old.c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }

private:
    std::string _old;
    bool _had = false;
};

TEST(AudioSystemTest, SoundCardThatCannotOpenFallsBackToTheNullDevice) {
    // Declared before the system, so the variable is restored after the system has shut down.
    AudioDriver driver("no_such_driver");
    engine::LogCapture log;
    AudioSystem audio({.device = AudioSystem::DeviceKind::Sdl});
    EXPECT_TRUE(audio.FellBack());
    EXPECT_EQ(audio.Device().Name(), "null");
    ASSERT_NE(audio.Null(), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("Audio: could not open the sound device")) << log.Entries().front().message;

    // The game goes on: sounds play and end on the null device.
    const auto voice = audio.Mixer().Play(Constant(0.5f, 0.01f));
    // 480 frames are the whole 0.01 s clip, so it has ended when Render returns.
    const auto out = audio.Null()->Render(480);
    EXPECT_FLOAT_EQ(out[0], 0.5f);
    EXPECT_FALSE(audio.Mixer().IsPlaying(voice));
}

TEST(AudioSystemTest, SoundCardMixesOnItsOwnThread) {
    AudioDriver driver("dummy");  // pulls samples at the real-time rate without hardware
    AudioSystem audio({.device = AudioSystem::DeviceKind::Sdl});
    ASSERT_FALSE(audio.FellBack());
    EXPECT_EQ(audio.Device().Name(), "sdl:dummy");
    EXPECT_TRUE(audio.Device().PullsInRealTime());
    EXPECT_EQ(audio.Null(), nullptr);

    const auto voice = audio.Mixer().Play(Constant(0.5f, 0.05f));
    EXPECT_TRUE(audio.Mixer().IsPlaying(voice));
    // A 50 ms sound ends within a few callbacks; the limit only guards against a hang.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // There is no null device to render by hand here, so the test polls while the device's thread
    // mixes.
    while (audio.Mixer().IsPlaying(voice) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(audio.Mixer().IsPlaying(voice));
    // The cast holds because the system did not fall back. 0.05 s is 2400 frames, the least the
    // device must have mixed for the sound to end.
    EXPECT_GE(static_cast<engine::SdlAudioDevice&>(audio.Device()).FramesMixed(), 2400);
}

TEST(AudioSystemTest, NewestSystemIsCurrent) {
    // Holds only if no earlier test left a system alive.
    EXPECT_EQ(AudioSystem::Current(), nullptr);
    {
        AudioSystem outer;
        EXPECT_EQ(AudioSystem::Current(), &outer);
        {
            AudioSystem inner;
            EXPECT_EQ(AudioSystem::Current(), &inner);
        }
        EXPECT_EQ(AudioSystem::Current(), &outer);
    }
    EXPECT_EQ(AudioSystem::Current(), nullptr);
}

class AudioSystemFrames : public SceneFixture {};

TEST_F(AudioSystemFrames, AttachedNullDeviceAdvancesWithRealFrameTime) {
    AudioSystem audio;
    // From here a 1/60 s engine frame renders 800 audio frames: five make 4000, still short of the
    // clip's 4800, and the sixth ends it exactly.
    audio.AttachTo(Engine());
    const auto voice = audio.Mixer().Play(Constant(0.5f, 0.1f));
    RunFrames(5);  // 83 ms
    EXPECT_TRUE(audio.Mixer().IsPlaying(voice));
    RunFrames(1);  // 100 ms
    EXPECT_FALSE(audio.Mixer().IsPlaying(voice));
    EXPECT_EQ(audio.Null()->FramesRendered(), 4800);

    audio.Detach();
    // This clip is 480 frames long, so a single frame on an attached device would already have
    // ended it.
    const auto next = audio.Mixer().Play(Constant(0.5f, 0.01f));
    RunFrames(3);
    EXPECT_TRUE(audio.Mixer().IsPlaying(next)) << "detached: nothing advances it";
}

}  // namespace

// Playing sounds allocates nothing once warm: neither the audio thread's mixing nor the game
// thread's plays, changes and stops (nor an AudioSource doing them).
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/null_audio_device.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::AudioClip;
using engine::VoiceParams;

AudioClip Noise(int frames, int channels) {
    std::vector<float> s(static_cast<std::size_t>(frames * channels));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<float>((i * 7919) % 200) / 100.0f - 1.0f;
    return AudioClip("noise", channels, std::move(s));
}

class AudioAllocationTest : public SceneFixture {
protected:
    engine::AudioSystem audio{{.mixer = {.voices = 16}}};
    const std::vector<AudioClip> clips{Noise(300, 1), Noise(1000, 2), Noise(5000, 1)};

    // Plays, changes and stops sounds for `rounds`, mixing between them; voices run out, so plays
    // also take voices from older sounds.
    void Exercise(engine::AudioSource& source, int rounds) {
        engine::AudioMixer& mixer = audio.Mixer();
        for (int i = 0; i < rounds; ++i) {
            VoiceParams p;
            p.loop = i % 9 == 0;
            p.spatial = i % 2 == 0;
            p.pitch = 0.75f + 0.25f * static_cast<float>(i % 4);
            p.position = {static_cast<float>(i % 7), 0.0f, 2.0f};
            const engine::VoiceId v = mixer.Play(clips[static_cast<std::size_t>(i % 3)], p);
            mixer.SetVolume(v, 0.5f);
            mixer.SetPosition(v, {1.0f, 0.0f, static_cast<float>(i % 5)});
            if (i % 3 == 0) mixer.Stop(v);
            mixer.SetListener({0.0f, 0.0f, static_cast<float>(i % 2)}, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            mixer.SetGroupVolume("Sfx", -static_cast<float>(i % 10));
            if (i % 4 == 0) source.Play();
            if (i % 4 == 1) source.PlayOneShot(clips[0], 0.5f);
            if (i % 8 == 7) source.Stop();
            source.SetVolume(static_cast<float>(i % 3) / 2.0f);
            (void)source.IsPlaying();
            audio.Null()->Render(256);
        }
    }
};

TEST_F(AudioAllocationTest, SteadyStatePlayingAllocatesNothing) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    auto* source = Create("Source")->AddComponent<engine::AudioSource>();
    source->SetClip(&clips[2]);
    source->SetSpatial(true);
    Exercise(*source, 200);  // warm: buffers reach their working sizes

    AllocationScope scope;
    Exercise(*source, 2000);
    EXPECT_EQ(scope.Count(), 0);
}

}  // namespace

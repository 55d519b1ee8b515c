/*
 * Tests sounds played through a live scene and mixer: one-shots that share a fixed set of sources
 * per channel, looping background sounds that compete for two sources, music, mixer volumes and
 * sounds described by data files. The set-up starts one manager and makes six clips; each test
 * then calls the manager and reads back its channels or the mixer. Two rhythms matter. Sources
 * follow their objects from frame to frame, while freeing stopped sources and ranking moved sounds
 * wait for a periodic sort. So the tests run one frame to see the state before a sort and half a
 * second to see it afterwards.
 */
#include "game/core/audio_manager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/audio/decibel.h"
#include "game/core/audio_data.h"
#include "tests/game/core/game_core_fixture.h"

namespace {

class AudioManagerTest : public GameCoreFixture {
protected:
    void SetUp() override {
        manager = StartAudioManager();
        ASSERT_NE(manager, nullptr);
        for (int i = 0; i < 6; ++i)
            clips.emplace_back("clip" + std::to_string(i), 1, std::vector<float>(4800, 0.1f));
        // With the listener at the origin, a sound's distance is simply the length of its
        // position.
        audio.Mixer().SetListener(glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    }
    engine::Transform* Mover(const char* name, const glm::vec3& at) {
        engine::Transform* t = Create(name)->transform();
        t->SetPosition(at);
        return t;
    }
    // Gives null for a stopped source as well as a missing one, since a stopped source may still
    // hold its last clip.
    const engine::AudioClip* BackgroundClip(int slot) const {
        engine::AudioSource* source = manager->BackgroundChannel().Source(slot);
        return source && source->IsPlaying() ? source->Clip() : nullptr;
    }

    AudioManager* manager = nullptr;
    // The tests hand out pointers into this vector, so it must be filled before the first sound
    // plays: growing it later could move the clips.
    std::vector<engine::AudioClip> clips;
};

TEST_F(AudioManagerTest, ASecondManagerDestroysItselfAndTheFirstStaysAcrossLoads) {
    EXPECT_EQ(AudioManager::Instance(), manager);
    EXPECT_TRUE(manager->gameObject()->IsPersistent());
    EXPECT_EQ(manager->GlobalChannel().Capacity(), 5);
    EXPECT_EQ(manager->VoiceChannel().Capacity(), 3);
    EXPECT_EQ(manager->BackgroundChannel().Capacity(), 2);
    EXPECT_TRUE(manager->MusicSource()->Loop());
    EXPECT_TRUE(manager->BackgroundChannel().Source(0)->Loop());

    AudioManager* copy = StartAudioManager();
    EXPECT_EQ(AudioManager::Instance(), manager);
    // Read before the next frame, because the copy does not outlive this test's scene load and its
    // pointer must not be used after that.
    EXPECT_EQ(copy->GlobalChannel().Capacity(), 0);  // built nothing
    RunFrames(1);
    // The new scene is built empty, so the one manager found after the load can only be the one
    // that persisted.
    Scenes().RegisterScene("Next", [](engine::Scene&) {});
    Scenes().LoadSceneImmediate("Next");
    EXPECT_EQ(AudioManager::Instance(), manager);
    EXPECT_EQ(Scene().FindObjectsOfType<AudioManager>().size(), 1u);
}

TEST_F(AudioManagerTest, TheSixthSoundOfAFrameTakesTheSourceOfTheFirst) {
    // No frame runs between the six plays, so no sort can free a source and the sixth play has to
    // take one that is busy.
    for (int i = 0; i < 6; ++i)
        manager->Play(&clips[static_cast<std::size_t>(i)], glm::vec3(float(i), 0, 0), AudioManager::channel::Global,
                      1.0f, 1.0f);
    const AudioManager::AudioChannel& global = manager->GlobalChannel();
    EXPECT_TRUE(global.AvailableSources().empty());
    // Busy sources are listed oldest first. The first five plays take 0 to 4; the sixth takes 0
    // from the front and puts it at the back.
    EXPECT_EQ(global.BusySources(), (std::vector<int>{1, 2, 3, 4, 0}));
    engine::AudioSource* first = global.Source(0);
    EXPECT_EQ(first->Clip(), &clips[5]);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_EQ(first->transform()->Position(), glm::vec3(5, 0, 0));  // played where it happened
    EXPECT_EQ(global.Source(1)->Clip(), &clips[1]);

    // Voices have their own sources; background one-shots share the global channel.
    manager->Play(&clips[0], glm::vec3(0), AudioManager::channel::Voice, 1.0f, 1.0f);
    EXPECT_EQ(manager->VoiceChannel().BusySources(), (std::vector<int>{0}));
    manager->Play(&clips[0], glm::vec3(0), AudioManager::channel::Background, 1.0f, 1.0f);
    // The global channel is still full, so this play takes source 1, now the oldest, and moves it
    // to the back.
    EXPECT_EQ(global.BusySources(), (std::vector<int>{2, 3, 4, 0, 1}));
}

TEST_F(AudioManagerTest, StoppedSourcesAreFreedOnlyAtTheSort) {
    // Uses up the sort that comes in the first frame. Otherwise the single frame after the stop
    // could already free the source.
    RunFrames(1);  // the first sort
    manager->Play(&clips[0], glm::vec3(0), AudioManager::channel::Global, 1.0f, 1.0f);
    manager->GlobalChannel().Source(0)->Stop();
    RunFrames(1);
    EXPECT_EQ(manager->GlobalChannel().BusySources(), (std::vector<int>{0}));
    RunSeconds(0.5f);
    EXPECT_TRUE(manager->GlobalChannel().BusySources().empty());
    // A freed source joins the back of the free list, so 0 now comes after the four that were not
    // used.
    EXPECT_EQ(manager->GlobalChannel().AvailableSources(), (std::vector<int>{1, 2, 3, 4, 0}));
}

TEST_F(AudioManagerTest, OnlyTheTwoNearestBackgroundSoundsAreHeard) {
    // The distances are 3, 1 and 2 in the order of adding, so a ranking by order of arrival would
    // fail.
    engine::Transform* far = Mover("Far", {3, 0, 0});
    engine::Transform* near = Mover("Near", {1, 0, 0});
    engine::Transform* middle = Mover("Middle", {0, 0, 2});
    manager->AddBackgroundAudio(far, &clips[3], 1.0f, 1.0f);
    manager->AddBackgroundAudio(near, &clips[1], 1.0f, 1.0f);
    manager->AddBackgroundAudio(middle, &clips[2], 1.0f, 1.0f);
    manager->AddBackgroundAudio(near, &clips[5], 1.0f, 1.0f);  // already has one: ignored
    EXPECT_EQ(manager->BackgroundObjects().size(), 3u);
    // No frame has run yet: adding a sound ranks the list at once.
    EXPECT_EQ(manager->ClosestBackground(0), near);
    EXPECT_EQ(manager->ClosestBackground(1), middle);
    EXPECT_EQ(BackgroundClip(0), &clips[1]);
    EXPECT_EQ(BackgroundClip(1), &clips[2]);
    EXPECT_EQ(manager->BackgroundChannel().Source(0)->transform()->Position(), glm::vec3(1, 0, 0));

    // Removing the nearest makes the third audible at once.
    manager->RemoveBackgroundAudio(near);
    EXPECT_EQ(BackgroundClip(0), &clips[2]);
    EXPECT_EQ(BackgroundClip(1), &clips[3]);

    // Moves are followed every frame and revised at the next sort.
    RunFrames(1);
    far->SetPosition({0.5f, 0, 0});
    RunFrames(1);
    // At 0.5 units this object is now nearer than the one at 2, yet it keeps slot 1 until the sort
    // swaps the two.
    EXPECT_EQ(manager->BackgroundChannel().Source(1)->transform()->Position(), glm::vec3(0.5f, 0, 0));
    EXPECT_EQ(manager->ClosestBackground(0), middle);
    RunSeconds(0.5f);
    EXPECT_EQ(manager->ClosestBackground(0), far);
    EXPECT_EQ(BackgroundClip(0), &clips[3]);
    EXPECT_EQ(BackgroundClip(1), &clips[2]);

    // An object destroyed without removing its sound (a scene change) goes silent and is dropped.
    Scene().DestroyImmediate(far->gameObject());
    RunFrames(1);
    // The slot falls silent in the next frame, but the remaining sound moves up into it only with
    // the sort.
    EXPECT_EQ(BackgroundClip(0), nullptr);
    RunSeconds(0.5f);
    EXPECT_EQ(manager->BackgroundObjects().size(), 1u);
    EXPECT_EQ(BackgroundClip(0), &clips[2]);
    EXPECT_EQ(BackgroundClip(1), nullptr);
}

TEST_F(AudioManagerTest, MixerVolumesAreSetInDecibels) {
    struct Row {
        float volume;
        float decibels;
    };
    // The level is 20 · log10(volume): 0.5 gives -6.0206 and 0.1 gives -20. Zero and negative
    // volumes have no finite level and end at the floor of -80.
    const Row rows[] = {{0.0f, -80.0f}, {1.0f, 0.0f}, {0.5f, -6.0206f}, {0.1f, -20.0f}, {-1.0f, -80.0f}};
    for (const Row& row : rows) {
        AudioManager::SetMixerVolume("Sfx", row.volume);
        float db = 1.0f;
        ASSERT_TRUE(audio.Mixer().GetGroupVolume("Sfx", db));
        EXPECT_NEAR(db, row.decibels, 1e-3f) << row.volume;
    }

    // The saved settings, from the first frame the save manager is there and after every save attempt.
    SaveManager* saves = StartSaveManager();
    RunFrames(1);
    float sfx = 0.0f, music = 0.0f;
    audio.Mixer().GetGroupVolume("Sfx", sfx);
    EXPECT_NEAR(sfx, engine::LinearToDecibel(saves->PlayerSettingsPreferences().Sfx().Value), 1e-3f);
    saves->PlayerSettingsPreferences().Sfx().Value = 0.5f;
    saves->PlayerSettingsPreferences().Music().Value = 0.0f;
    // No frame runs between the save and the reads below, so the volumes must be set during the
    // call itself.
    saves->Save(false);
    audio.Mixer().GetGroupVolume("Sfx", sfx);
    audio.Mixer().GetGroupVolume("Music", music);
    EXPECT_NEAR(sfx, -6.0206f, 1e-3f);
    EXPECT_FLOAT_EQ(music, -80.0f);
}

TEST_F(AudioManagerTest, PlayMusicKeepsTheClipThatIsPlaying) {
    engine::AudioSource* music = manager->MusicSource();
    manager->PlayMusic(&clips[0]);
    // The voice identifies one start of playback. Comparing clips alone could not tell a restart
    // from a sound that went on.
    const engine::VoiceId voice = music->Voice();
    EXPECT_TRUE(music->IsPlaying());
    manager->PlayMusic(&clips[0]);
    EXPECT_EQ(music->Voice(), voice);  // not restarted
    manager->PlayMusic(&clips[1]);
    EXPECT_EQ(music->Clip(), &clips[1]);
    manager->StopMusic();
    EXPECT_FALSE(music->IsPlaying());
    // The clip is the same as the last one, so what lets it start again is that the source is no
    // longer playing.
    manager->PlayMusic(&clips[1]);  // stopped: starts again
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioManagerTest, AudioDataPlaysOnItsChannelAtItsPoint) {
    // Equal ends of the pitch range leave nothing to chance, so the pitch can be checked exactly.
    db.AddMemoryFile("audio/shout.json", R"({"_audioData": {"_clip": "sounds/boss.json", "_channel": "Voice",
        "_volume": 0.5, "_pitch": {"_minRange": 1.5, "_maxRange": 1.5}}})");
    db.AddMemoryFile("audio/alias.json", R"({"_audioData": {"_asset": "audio/shout.json"}})");
    const AudioDataAsset* alias = db.Load<AudioDataAsset>("audio/alias.json");
    ASSERT_NE(alias, nullptr);
    const AudioData& shout = alias->GetAudioData();  // resolves through the chain

    shout.Play(glm::vec3(4, 0, 2));
    engine::AudioSource* voice = manager->VoiceChannel().Source(0);
    EXPECT_EQ(voice->Clip(), Clip("sounds/boss.json"));
    EXPECT_EQ(voice->transform()->Position(), glm::vec3(4, 0, 2));
    EXPECT_FLOAT_EQ(voice->Pitch(), 1.5f);
    EXPECT_FLOAT_EQ(voice->Volume(), 0.5f);

    // The first shout still holds source 0, so this one lands on source 1.
    shout.Play();  // not placed: at the origin
    EXPECT_EQ(manager->VoiceChannel().Source(1)->transform()->Position(), glm::vec3(0));

    engine::Transform* arrow = Mover("Arrow", {1, 0, 0});
    // Given a transform instead of a point, the sound is registered as a background sound of that
    // object, although its data names the voice channel. It lasts until it is stopped with the
    // same transform.
    shout.Play(arrow);
    EXPECT_EQ(manager->ClosestBackground(0), arrow);
    shout.Stop(arrow);
    EXPECT_TRUE(manager->BackgroundObjects().empty());

    AudioData().Play(glm::vec3(0));  // no clip: nothing
    EXPECT_EQ(manager->GlobalChannel().BusySources().size(), 0u);
}

}  // namespace

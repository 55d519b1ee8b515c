/*
 * Checks the AudioSource component in a scene, from its calls down to the samples that come out.
 * The fixture owns an AudioSystem; sources play on the system that is current, and the tests
 * render from its null device to hear the result and to let time pass. Scene updates and audio
 * time are separate: RunFrames carries moved transforms to the mixer, while rendering moves the
 * voices on. Later tests cover copying a source, losing the system it played on, and loading
 * sources from templates.
 */
#include "engine/audio/audio_source.h"

#include <vector>

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_registration.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/decibel.h"
#include "engine/audio/null_audio_device.h"
#include "engine/core/log.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::AudioClip;
using engine::AudioListener;
using engine::AudioMixer;
using engine::AudioSource;

AudioClip Constant(float value, int frames) {
    return AudioClip("constant", 1, std::vector<float>(static_cast<std::size_t>(frames), value));
}

// Holds the audio system and two clips: `loop`, 4800 frames at 0.5, and `blip`, 100 frames at
// 0.25. The levels differ, so a sum tells which of them are sounding.
class AudioSourceTest : public SceneFixture {
protected:
    // The output after `frames` more frames (gain ramps included), left and right of the last frame.
    std::pair<float, float> Level(int frames = AudioMixer::kGainRampFrames + 1) {
        // Each call uses up its frames, so Level is also the way to let time pass. With the
        // default count the last frame has index kGainRampFrames, the first one at which a gain
        // change is complete.
        const auto out = audio.Null()->Render(frames);
        return {out[out.size() - 2], out[out.size() - 1]};
    }
    AudioSource* Source(const char* name, const AudioClip& clip) {
        auto* source = Create(name)->AddComponent<AudioSource>();
        // The source is given a pointer to the clip, so the clip passed in has to stay alive; the
        // tests pass the fixture's own.
        source->SetClip(&clip);
        return source;
    }

    engine::AudioSystem audio;
    const AudioClip loop = Constant(0.5f, 4800);
    const AudioClip blip = Constant(0.25f, 100);
};

// `blip` lasts 100 frames: it is still heard on frame 50 and has ended after the second 50. The
// looped clip is run for 10000 frames, more than two passes of 4800, so only the loop flag can
// explain that it still plays.
TEST_F(AudioSourceTest, PlayStopAndIsPlayingFollowTheClip) {
    AudioSource* source = Source("S", blip);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(Level(50).first, 0.25f);
    Level(50);
    EXPECT_FALSE(source->IsPlaying()) << "a one-pass clip ends by itself";

    source->SetClip(&loop);
    source->SetLoop(true);
    source->Play();
    Level(10000);
    EXPECT_TRUE(source->IsPlaying());
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(Level(10).first, 0.0f);

    source->SetClip(nullptr);
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "no clip: nothing";
}

// A second Play doesn't layer: the source gets a new voice and the earlier one is stopped, so the
// count stays at 1.
TEST_F(AudioSourceTest, PlayRestartsAndVolumeAndPitchApplyToTheSoundingClip) {
    AudioSource* source = Source("S", loop);
    source->SetLoop(true);
    source->Play();
    const engine::VoiceId first = source->Voice();
    source->Play();
    EXPECT_NE(source->Voice(), first);
    EXPECT_EQ(audio.Mixer().PlayingVoiceCount(), 1) << "the earlier sound is cut";

    source->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(Level().first, 0.25f);

    source->SetLoop(false);
    // Starts again from the first frame, now without the loop, so the frames rendered so far don't
    // count. After 2400 of the 4800 frames, pitch 2 covers the rest in 1200: still playing after
    // 1199, ended one later.
    source->Play();
    Level(2400);
    source->SetPitch(2.0f);  // the 2400 frames left go by in 1200
    Level(1199);
    EXPECT_TRUE(source->IsPlaying());
    Level(1);
    EXPECT_FALSE(source->IsPlaying());
}

// A disabled component and an inactive object both silence the source, by different routes: Play
// is refused while disabled, and deactivating the object stops a sound that is under way.
TEST_F(AudioSourceTest, NothingPlaysWhileDisabledAndDisablingStops) {
    AudioSource* source = Source("S", loop);
    source->SetLoop(true);
    source->SetEnabled(false);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    source->SetEnabled(true);
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());

    // Set while the object is inactive, so it takes effect at the next activation, with no call to
    // Play.
    source->SetPlayOnEnable(true);
    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->IsPlaying());
}

// Distances 1 and 11 make the level 1 - (d - 1) / 10. At x = 5 that is 0.6, times the clip's 0.5 =
// 0.3 on the right, and a quarter of it on the left.
TEST_F(AudioSourceTest, SpatialSourceFollowsItsObjectRelativeToTheListener) {
    auto* ear = Create("Camera");
    ear->AddComponent<AudioListener>();
    AudioSource* source = Source("Torch", loop);
    source->SetLoop(true);
    source->SetSpatial(true);
    source->SetDistances(1.0f, 11.0f);
    source->transform()->SetPosition({5.0f, 0.0f, 0.0f});
    source->Play();
    // No scene frame has run since the source was moved, so Play itself must hand over the current
    // position.
    auto [left, right] = Level();
    EXPECT_NEAR(right, 0.5f * 0.6f, 1e-5f);
    EXPECT_NEAR(left, 0.5f * 0.6f * 0.25f, 1e-5f);

    source->transform()->SetPosition({-3.0f, 0.0f, 0.0f});
    RunFrames(1);  // the move reaches the mixer after the frame's updates
    // Now 3 m to the left: 1 - 2 / 10 = 0.8, so 0.4 on the left and 0.1 on the right. The frames
    // rendered here outlast the gain ramp, so the values are the final ones.
    std::tie(left, right) = Level();
    EXPECT_NEAR(left, 0.5f * 0.8f, 1e-5f);
    EXPECT_NEAR(right, 0.5f * 0.8f * 0.25f, 1e-5f);

    // The listener turns round: left and right swap.
    ear->transform()->SetRotation(glm::angleAxis(glm::radians(180.0f), glm::vec3(0, 1, 0)));
    RunFrames(1);
    std::tie(left, right) = Level();
    EXPECT_NEAR(right, 0.5f * 0.8f, 1e-5f);
}

// Both sources loop the same clip, so hearing the Music one too would give 1.0 instead of 0.5.
TEST_F(AudioSourceTest, OutputGroupRoutesTheSound) {
    AudioSource* music = Source("Music", loop);
    music->SetOutput("Music");
    music->SetLoop(true);
    AudioSource* sfx = Source("Sfx", loop);
    sfx->SetLoop(true);
    audio.Mixer().SetGroupVolume("Music", engine::kSilentDecibels);
    music->Play();
    sfx->Play();
    EXPECT_FLOAT_EQ(Level().first, 0.5f) << "only the Sfx source is heard";

    engine::LogCapture log;
    AudioSource* stray = Source("Stray", blip);
    stray->SetOutput("Ambience");
    stray->Play();
    // Played twice on purpose: the unknown group is warned about once, not on each Play.
    stray->Play();
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("no mixer group named 'Ambience'"));
    EXPECT_TRUE(stray->IsPlaying()) << "it plays through the first group";
}

// A one-shot's volume is multiplied by the source's own: 0.25 x 0.5 x 2 = 0.25, on top of the
// loop's 0.5 x 0.5 = 0.25.
TEST_F(AudioSourceTest, OneShotsLayerOnTopWithoutCountingAsPlaying) {
    AudioSource* source = Source("S", loop);
    source->SetLoop(true);
    source->SetVolume(0.5f);
    source->Play();
    source->PlayOneShot(blip, 2.0f);  // 0.25 at volume 0.5 x 2
    EXPECT_FLOAT_EQ(Level(10).first, 0.25f + 0.25f);
    // The first blip has played only 10 of its 100 frames here. The next level is 0.125, the new
    // blip alone at volume 0.5, which shows that Stop cut the earlier one as well.
    source->Stop();
    source->PlayOneShot(blip);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_FLOAT_EQ(Level(10).first, 0.125f);
    source->Stop();
    EXPECT_FLOAT_EQ(Level(10).first, 0.0f) << "Stop silences the one-shots too";
}

// A copy must not take over the voice id. If it did, it would report the original's sound as its
// own, and the Stop on the copy would silence the original.
TEST_F(AudioSourceTest, CopyTakesTheSettingsButNotTheSound) {
    AudioSource* source = Source("S", loop);
    source->SetLoop(true);
    source->SetVolume(0.3f);
    source->SetOutput("Music");
    source->Play();
    auto* copy = static_cast<AudioSource*>(Create("Copy")->AddComponent(engine::ComponentRegistry::Copy(*source)));
    EXPECT_EQ(copy->Clip(), &loop);
    EXPECT_FLOAT_EQ(copy->Volume(), 0.3f);
    EXPECT_TRUE(copy->Loop());
    EXPECT_EQ(copy->Output(), "Music");
    EXPECT_FALSE(copy->IsPlaying());
    copy->Stop();
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, SoundsOfASystemThatWentAwayAreForgotten) {
    AudioSource* source = Source("S", loop);
    {
        // The fixture's system is not current while a newer one lives; when that one goes, the
        // source's voices on it are gone with it.
        engine::AudioSystem other;
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
    }
    // The fixture's system is current again, and its mixer knows nothing of this voice. The source
    // has to notice that its old system is gone and not ask or stop a voice elsewhere by the old
    // id.
    EXPECT_FALSE(source->IsPlaying());
    source->Stop();
}

// Goes the whole way from JSON text to a sounding source, then loads a template with several
// mistakes and expects no template but a message for each.
TEST_F(AudioSourceTest, TemplatesNameTheirSoundsByContentPath) {
    engine::AssetDatabase db(QUILLO_TEST_CONTENT);
    // The template type, the audio assets and the AudioSource component all have to be registered
    // before the first Load, which looks them up by name.
    engine::RegisterTemplateTypes(db);
    engine::RegisterAudioAssets(db);
    engine::RegisterAudioComponents();
    db.AddMemoryFile("templates/torch.json", R"({"name": "Torch", "components": [
        {"type": "AudioSource", "clip": "sounds/hit.json", "loop": true, "spatial": true, "volume": 0.7,
         "maxDistance": 20, "output": "Music", "playOnEnable": true}]})");
    const engine::Template* torch = db.Load<engine::Template>("templates/torch.json");
    ASSERT_NE(torch, nullptr) << (db.Problems().empty() ? "" : db.Problems().front().ToString());
    // The source plays as soon as it is instantiated; neither Play nor a scene frame comes between
    // this and the IsPlaying check.
    auto* source = engine::Instantiate(Scene(), *torch)->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->Clip(), nullptr);
    EXPECT_EQ(source->Clip()->Name(), "sounds/hit.json");
    EXPECT_FLOAT_EQ(source->Volume(), 0.7f);
    EXPECT_FLOAT_EQ(source->MaxDistance(), 20.0f);
    EXPECT_EQ(source->Output(), "Music");
    EXPECT_TRUE(source->IsPlaying()) << "playOnEnable";

    // Three separate mistakes: a missing clip, a volume above 1, and a maxDistance (2) below
    // minDistance (5). One Load must report them all and not stop at the first.
    db.AddMemoryFile("templates/broken.json", R"({"components": [
        {"type": "AudioSource", "clip": "sounds/none.json", "volume": 3, "minDistance": 5, "maxDistance": 2}]})");
    EXPECT_EQ(db.Load<engine::Template>("templates/broken.json"), nullptr);
    std::string problems;
    // Joined into one text, so the checks don't depend on the order in which the problems are
    // reported.
    for (const auto& p : db.Problems()) problems += p.ToString() + "\n";
    EXPECT_NE(problems.find("/components/0/clip: missing asset 'sounds/none.json'"), std::string::npos)
        << problems;
    EXPECT_NE(problems.find("/components/0/volume: value 3 is outside [0, 1]"), std::string::npos)
        << problems;
    EXPECT_NE(problems.find("/components/0/maxDistance: must be greater than minDistance"), std::string::npos)
        << problems;
}

}  // namespace

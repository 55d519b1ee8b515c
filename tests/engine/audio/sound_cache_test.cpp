/*
 * Checks the disk cache for synthesized sounds: a definition is turned into a key, the key into a
 * file, and the file is used instead of synthesizing again. The tests compare cached clips with
 * samples synthesized directly, and look at the file itself to see whether it was written, left
 * alone or replaced. The fixture points the cache at a directory of its own through a process-wide
 * override. The last test works without the fixture and checks how the directory is chosen from
 * the environment.
 */
#include "engine/audio/sound_cache.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/sound_synthesizer.h"

namespace {

namespace fs = std::filesystem;
using engine::AudioClip;
using engine::SoundDefinition;
using engine::SoundLayer;

// Equal frequencies must give equal definitions, since the key test compares two separate calls.
// It also needs the one layer, as its cases change layers[0].
SoundDefinition Beep(float frequency) {
    SoundDefinition def;
    SoundLayer l;
    l.wave = engine::SoundWave::Square;
    l.frequency = frequency;
    l.frequencyEnd = frequency * 2.0f;
    l.length = 0.2f;
    l.lowPass = 3000.0f;
    def.layers.push_back(l);
    return def;
}

// Copies the samples out. Callers pass temporary clips, so a view of the samples would dangle
// after the statement.
std::vector<float> SamplesOf(const AudioClip& clip) {
    return {clip.Samples().begin(), clip.Samples().end()};
}

// Gives each test an empty cache directory, named after the process and the test so that runs side
// by side don't share files.
class SoundCacheTest : public ::testing::Test {
protected:
    SoundCacheTest()
        : dir(fs::temp_directory_path() / ("quillo-sound-cache-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // Process ids come round again, so a run that ended early may have left files under the
        // same name.
        fs::remove_all(dir);
        engine::SetSoundCacheDirOverride(dir);
    }
    ~SoundCacheTest() override {
        // The override outlives the fixture. Left in place, it would decide the directory in
        // SoundCacheDirTest too, where the environment should.
        engine::SetSoundCacheDirOverride({});
        fs::remove_all(dir);
    }
    fs::path dir;
};

// The two cached calls use different names but the same definition, and both end up at one file:
// the name is not part of the key, and the clip returned carries the name asked for.
TEST_F(SoundCacheTest, AClipIsWrittenOnceAndReadBackTheSame) {
    const SoundDefinition def = Beep(440.0f);
    const std::vector<float> direct = SamplesOf(engine::SynthesizeSound(def, "direct"));
    const fs::path file = engine::SoundCacheFile(engine::SoundCacheKey(def));
    ASSERT_EQ(file.parent_path(), dir);

    const AudioClip first = engine::CachedSynthesizeSound(def, "sounds/beep.json");
    EXPECT_EQ(first.Name(), "sounds/beep.json");
    EXPECT_EQ(SamplesOf(first), direct);
    ASSERT_TRUE(fs::exists(file));
    const auto written = fs::last_write_time(file);

    // Lets the clock move on, so that a second write would show as a later file time.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const AudioClip second = engine::CachedSynthesizeSound(def, "again");
    EXPECT_EQ(SamplesOf(second), direct);
    EXPECT_EQ(fs::last_write_time(file), written) << "a valid file is read, not written again";
    for (const auto& entry : fs::directory_iterator(dir))
        EXPECT_EQ(entry.path().extension(), ".snd") << "no temporary file is left behind: " << entry.path();
}

// Two sounds that differ in content but share a key would share a file, and one would be heard in
// place of the other.
TEST_F(SoundCacheTest, EveryContentFieldIsPartOfTheKey) {
    const SoundDefinition base = Beep(440.0f);
    const auto key = engine::SoundCacheKey(base);
    EXPECT_EQ(engine::SoundCacheKey(Beep(440.0f)), key);
    struct Case {
        const char* name;
        void (*change)(SoundDefinition&);
    };
    // Each change has to set a value different from the one Beep leaves, or the keys would rightly
    // be equal and the case would fail.
    const Case cases[] = {
        {"frequency", [](SoundDefinition& d) { d.layers[0].frequency = 441.0f; }},
        {"envelope", [](SoundDefinition& d) { d.layers[0].envelope.release = 0.06f; }},
        {"seed", [](SoundDefinition& d) { d.seed = 2; }},
        {"loop", [](SoundDefinition& d) { d.loop = true; }},
        {"sequence", [](SoundDefinition& d) { d.sequence.tracks.push_back({}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that its one change alone has to alter the key.
        SoundDefinition changed = base;
        c.change(changed);
        EXPECT_NE(engine::SoundCacheKey(changed), key);
    }
}

// Damage must never reach the caller: whatever the file holds, the samples returned equal those
// synthesized directly, and the file is replaced by one of the full size.
TEST_F(SoundCacheTest, ABrokenFileIsIgnoredAndWrittenAgain) {
    const SoundDefinition def = Beep(300.0f);
    const std::vector<float> direct = SamplesOf(engine::SynthesizeSound(def, "direct"));
    const fs::path file = engine::SoundCacheFile(engine::SoundCacheKey(def));
    engine::CachedSynthesizeSound(def, "x");
    ASSERT_TRUE(fs::exists(file));
    const auto good = fs::file_size(file);
    std::string bytes;
    {
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    struct Case {
        const char* name;
        std::string content;
    };
    std::string flipped = bytes;
    // Flips a single bit and keeps the length, so no check of the size can notice it.
    flipped[bytes.size() / 2] ^= 0x40;  // one sample changed: the checksum no longer matches
    const Case cases[] = {
        {"empty", ""},
        {"cut short", bytes.substr(0, bytes.size() - 7)},
        {"header only", bytes.substr(0, 32)},
        {"a sample changed", flipped},
        {"trailing bytes", bytes + "junk"},
        {"not a sound file", std::string(bytes.size(), 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The inner block closes the stream, so the bytes are in the file before the cache
            // reads it.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << c.content;
        }
        EXPECT_EQ(SamplesOf(engine::CachedSynthesizeSound(def, "x")), direct);
        EXPECT_EQ(fs::file_size(file), good) << "the file is written again";
    }
}

TEST(SoundCacheDirTest, FollowsXdgCacheHomeElseHome) {
    const char* savedXdg = std::getenv("XDG_CACHE_HOME");
    const char* savedHome = std::getenv("HOME");
    // Copied at once, because the setenv calls below may invalidate the pointers from getenv.
    // After this the pointers only tell whether the variables were set.
    const std::string xdg = savedXdg ? savedXdg : "", home = savedHome ? savedHome : "";
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_CACHE_HOME", "/var/cache/me", 1);
    EXPECT_EQ(engine::SoundCacheDir(), fs::path("/var/cache/me/quillo"));
    ::setenv("XDG_CACHE_HOME", "relative/cache", 1);
    EXPECT_EQ(engine::SoundCacheDir(), fs::path("/home/someone/.cache/quillo")) << "a relative path is ignored";
    ::unsetenv("XDG_CACHE_HOME");
    EXPECT_EQ(engine::SoundCacheDir(), fs::path("/home/someone/.cache/quillo"));
    // The override wins over both variables, though HOME is still set.
    engine::SetSoundCacheDirOverride("/tmp/elsewhere");
    EXPECT_EQ(engine::SoundCacheDir(), fs::path("/tmp/elsewhere"));
    engine::SetSoundCacheDirOverride({});
    // The variable was unset above, so if it was absent at the start nothing is left to undo. HOME
    // is still changed and needs both branches.
    if (savedXdg) ::setenv("XDG_CACHE_HOME", xdg.c_str(), 1);
    if (savedHome) ::setenv("HOME", home.c_str(), 1);
    else ::unsetenv("HOME");
}

}  // namespace

/*
 * Builds small sound definitions in code, renders them with SynthesizeSound and measures the
 * resulting clip by length, peak, zero crossings or sample values. Tone, CrossingRate and Rms give
 * the synthesizer tests a plain layer and two ways to judge pitch and brightness without
 * listening. The note pattern tests check the text notation that sequence tracks are written in.
 * The last group goes through an asset database, from JSON text to a finished clip or a list of
 * problems, and ends with the real sound files of the content folder.
 */
#include "engine/audio/sound_synthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/audio/audio_registration.h"
#include "engine/audio/note_pattern.h"

namespace {

using engine::AudioClip;
using engine::SoundDefinition;
using engine::SoundLayer;
using engine::SoundLayerKind;
using engine::SoundWave;
using engine::SynthesizeSound;

constexpr float kRate = AudioClip::kSampleRate;

// With no attack and no release the layer adds nothing beyond `length`, so tests can work out the
// clip length and peak from the arguments.
SoundLayer Tone(SoundWave wave, float frequency, float length) {
    SoundLayer l;
    l.wave = wave;
    l.frequency = frequency;
    l.length = length;
    l.envelope.attack = 0.0f;
    l.envelope.release = 0.0f;
    return l;
}

// Sign changes per second over [from, to) seconds.
float CrossingRate(const AudioClip& clip, float from, float to) {
    const auto s = clip.Samples();
    const auto a = static_cast<std::size_t>(from * kRate), b = static_cast<std::size_t>(to * kRate);
    int crossings = 0;
    // Starts at a + 1 because each sample is compared with the one before it, which keeps both
    // inside the window. `to` must not lie past the end of the clip.
    for (std::size_t i = a + 1; i < b; ++i)
        if ((s[i - 1] < 0.0f) != (s[i] < 0.0f)) ++crossings;
    // A simple wave changes sign twice per cycle, so a steady 1000 Hz tone gives about 2000.
    // Callers therefore compare with twice the frequency.
    return static_cast<float>(crossings) / (to - from);
}

// Root mean square of the samples, or of the steps between neighbours when `differences` is set.
// High frequencies take bigger steps at the same level, so the second divided by the first
// measures brightness independently of loudness.
float Rms(const AudioClip& clip, bool differences) {
    const auto s = clip.Samples();
    double sum = 0.0;
    // Both modes skip sample 0, which has no neighbour before it, and divide by the same count, so
    // the count cancels out in a ratio of the two.
    for (std::size_t i = 1; i < s.size(); ++i) {
        const double v = differences ? s[i] - s[i - 1] : s[i];
        sum += v * v;
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>(s.size())));
}

TEST(SoundSynthesizerTest, SameDefinitionGivesTheSameSamplesAndTheSeedOnlyChangesNoise) {
    SoundDefinition def;
    def.layers.push_back(Tone(SoundWave::Square, 300.0f, 0.1f));
    SoundLayer noise;
    noise.kind = SoundLayerKind::Noise;
    noise.length = 0.1f;
    noise.lowPass = 2000.0f;
    def.layers.push_back(noise);
    def.seed = 5;
    const AudioClip a = SynthesizeSound(def, "a");
    const AudioClip b = SynthesizeSound(def, "b");
    // The std::equal form used here reads as many samples from b as a has, so equal lengths must
    // be certain first.
    ASSERT_EQ(a.FrameCount(), b.FrameCount());
    EXPECT_TRUE(std::equal(a.Samples().begin(), a.Samples().end(), b.Samples().begin()));

    def.seed = 6;
    EXPECT_FALSE(
        std::equal(a.Samples().begin(), a.Samples().end(), SynthesizeSound(def, "c").Samples().begin()));
    // Without the noise layer only the square tone is left, and moving the seed from 6 to 99 must
    // not change a single sample.
    def.layers.pop_back();
    const AudioClip toneOnly = SynthesizeSound(def, "d");
    def.seed = 99;
    EXPECT_TRUE(std::equal(toneOnly.Samples().begin(), toneOnly.Samples().end(),
                           SynthesizeSound(def, "e").Samples().begin()));
}

TEST(SoundSynthesizerTest, ClipLengthFollowsDurationLayersOrSequence) {
    struct Case {
        const char* name;
        SoundDefinition def;
        float seconds;
    };
    // Lets a table row build its definition in place: the passed lambda edits a default
    // definition, which is then returned.
    auto make = [](auto change) {
        SoundDefinition d;
        change(d);
        return d;
    };
    const Case cases[] = {
        {"fixed duration cuts the layers", make([](SoundDefinition& d) {
             d.duration = 0.05f;
             d.layers.push_back(Tone(SoundWave::Sine, 440, 1.0f));
         }),
         0.05f},
        {"start + gate + release of the last layer", make([](SoundDefinition& d) {
             // This layer ends at 0.1 + 0.2 + 0.15 = 0.45 s while the saw ends at 0.1 s, so the
             // length has to come from the latest end.
             SoundLayer l = Tone(SoundWave::Sine, 440, 0.2f);
             l.start = 0.1f;
             l.envelope.release = 0.15f;
             d.layers.push_back(Tone(SoundWave::Saw, 100, 0.1f));
             d.layers.push_back(l);
         }),
         0.45f},
        // 8 steps of sixteenth notes at 120 BPM = 1 s; the shorter pattern repeats.
        {"looping sequence is exactly its steps", make([](SoundDefinition& d) {
             d.loop = true;
             d.sequence.tracks.resize(2);
             d.sequence.tracks[0].pattern = "C3 . . . G2 - . .";
             // The half-second release must not lengthen a loop, or the repeat would come late;
             // the clip stays at 8 * 0.125 = 1 s.
             d.sequence.tracks[0].instrument.envelope.release = 0.5f;
             d.sequence.tracks[1].pattern = "C5 .";
         }),
         1.0f},
        {"a sequence that does not loop keeps its last release", make([](SoundDefinition& d) {
             d.sequence.tracks.resize(1);
             // The expected end is 0.375 + 0.1125 + 0.2 = 0.6875 s, later than the 0.5 s the four
             // steps take.
             d.sequence.tracks[0].pattern = ". . . C4";  // last note 0.375..0.5 s, gate 0.9
             d.sequence.tracks[0].instrument.envelope.release = 0.2f;
         }),
         0.375f + 0.125f * 0.9f + 0.2f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(engine::SoundLength(c.def), c.seconds, 1e-5f) << c.name;
        // Rounds to the nearest frame, since a float product can fall just below a whole number
        // and a plain cast would then drop a frame.
        EXPECT_EQ(SynthesizeSound(c.def, "x").FrameCount(),
                  static_cast<std::size_t>(std::lround(c.seconds * kRate)))
            << c.name;
    }
}

TEST(SoundSynthesizerTest, TonesHaveTheirFrequencyAndSweep) {
    for (SoundWave wave : {SoundWave::Sine, SoundWave::Square, SoundWave::Saw, SoundWave::Triangle}) {
        SoundDefinition def;
        def.layers.push_back(Tone(wave, 1000.0f, 0.5f));
        const AudioClip clip = SynthesizeSound(def, "x");
        // 20 crossings per second is a tolerance of 1%, or 10 crossings in this half second.
        EXPECT_NEAR(CrossingRate(clip, 0.0f, 0.5f), 2000.0f, 20.0f) << static_cast<int>(wave);
        EXPECT_LE(clip.Peak(), 1.1f) << static_cast<int>(wave);
        EXPECT_GE(clip.Peak(), 0.9f) << static_cast<int>(wave);
    }
    SoundDefinition sweep;
    SoundLayer l = Tone(SoundWave::Sine, 200.0f, 1.0f);
    // The pitch follows 200 * 4^u with u running from 0 to 1. The first 0.05 s centre on u =
    // 0.025, about 207 Hz, and the last 0.05 s on u = 0.975, about 773 Hz.
    l.frequencyEnd = 800.0f;
    sweep.layers.push_back(l);
    const AudioClip clip = SynthesizeSound(sweep, "x");
    EXPECT_NEAR(CrossingRate(clip, 0.0f, 0.05f), 2.0f * 207.0f, 25.0f);
    EXPECT_NEAR(CrossingRate(clip, 0.95f, 1.0f), 2.0f * 773.0f, 40.0f);
    // A linear sweep would be at 500 Hz here and give 1000 crossings per second, far from 800. One
    // crossing in a 0.05 s window counts as 20 per second, so the tolerance cannot be much
    // tighter.
    EXPECT_NEAR(CrossingRate(clip, 0.475f, 0.525f), 2.0f * 400.0f, 30.0f) << "exponential: 400 Hz halfway";
}

// Sweeps computed the plain way (the curve evaluated at every sample, every filter update) and by
// the synthesizer must sound the same: long sweeps over a wide range, where a stepped curve would
// drift, stay within a hair of the direct evaluation.
TEST(SoundSynthesizerTest, LongSweepsFollowTheirExactCurve) {
    constexpr double kPi = 3.14159265358979323846;
    constexpr float kSeconds = 4.0f;
    struct Case {
        const char* name;
        float f0, f1;      // pitch sweep (f1 0: none)
        float lp0, lp1;    // cut-off sweep (0: no filter)
    };
    const Case cases[] = {
        {"pitch up", 40.0f, 12000.0f, 0.0f, 0.0f},
        {"pitch down", 9000.0f, 55.0f, 0.0f, 0.0f},
        {"cut-off up", 3000.0f, 0.0f, 60.0f, 16000.0f},
        {"cut-off down", 3000.0f, 0.0f, 18000.0f, 40.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoundDefinition def;
        SoundLayer l = Tone(SoundWave::Sine, c.f0, kSeconds);
        l.frequencyEnd = c.f1;
        l.lowPass = c.lp0;
        l.lowPassEnd = c.lp1;
        def.layers.push_back(l);
        const AudioClip clip = SynthesizeSound(def, "x");

        // The direct evaluation: the same oscillator and two-pole filter, the curve by std::pow.
        const auto count = static_cast<std::int64_t>(std::ceil(static_cast<double>(kSeconds) * kRate));
        // The loop below reads the clip up to index count - 1, so a shorter clip has to end the
        // test here.
        ASSERT_GE(clip.Samples().size(), static_cast<std::size_t>(count));
        // Without a pitch sweep the end equals the start, so the ratio is 1 and std::pow keeps the
        // frequency constant.
        const double f1 = c.f1 > 0.0f ? c.f1 : c.f0;
        double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, z1 = 0, z2 = 0;
        // Low-pass coefficients with a Q of 1/sqrt(2), which turns the usual sin(w) / (2Q) into
        // sin(w) / sqrt(2). They are divided by a0 here so that the per-sample step needs no
        // division.
        auto design = [&](double cutoff) {
            cutoff = std::clamp(cutoff, 10.0, 0.45 * kRate);
            const double w = 2.0 * kPi * cutoff / kRate, cs = std::cos(w), alpha = std::sin(w) / std::sqrt(2.0);
            const double a0 = 1.0 + alpha;
            b0 = (1.0 - cs) / 2.0 / a0;
            b1 = (1.0 - cs) / a0;
            b2 = b0;
            a1 = -2.0 * cs / a0;
            a2 = (1.0 - alpha) / a0;
        };
        double phase = 0.0, worst = 0.0;
        for (std::int64_t i = 0; i < count; ++i) {
            // Dividing by count - 1 puts the last sample exactly on the end value of the sweep.
            const double u = static_cast<double>(i) / static_cast<double>(count - 1);
            const double f = c.f0 * std::pow(f1 / c.f0, u);
            const double dt = std::min(f / kRate, 0.5);
            // The sample is taken before the phase advances, so the first one is sin(0) = 0.
            float s = static_cast<float>(std::sin(2.0 * kPi * phase));
            // dt is at most 0.5, so a single subtraction is enough to bring the phase back below
            // 1.
            phase += dt;
            if (phase >= 1.0) phase -= 1.0;
            if (c.lp0 > 0.0f) {
                // New coefficients come every 32 samples, but z1 and z2 carry on, so a redesign
                // does not restart the filter.
                if (i % 32 == 0) design(c.lp0 * std::pow(static_cast<double>(c.lp1) / c.lp0, u));
                const double y = b0 * s + z1;
                // z1 has to take the old z2 before the next line replaces it.
                z1 = b1 * s - a1 * y + z2;
                z2 = b2 * s - a2 * y;
                s = static_cast<float>(y);
            }
            // Keeping only the largest deviation gives one failure per case instead of one per
            // sample.
            worst = std::max(worst, std::fabs(static_cast<double>(clip.Samples()[static_cast<std::size_t>(i)]) - s));
        }
        EXPECT_LT(worst, 1e-4);
    }
}

TEST(SoundSynthesizerTest, PeakSetsTheLoudestSampleInsteadOfGain) {
    SoundDefinition def;
    def.layers.push_back(Tone(SoundWave::Sine, 300.0f, 0.1f));
    def.layers.push_back(Tone(SoundWave::Saw, 450.0f, 0.1f));
    def.gain = 0.3f;
    // The two tones add up, so the peak passes 0.3 even at a gain of 0.3: gain scales the mix and
    // does not cap it.
    EXPECT_GT(SynthesizeSound(def, "x").Peak(), 0.3f);
    def.peak = 0.8f;
    EXPECT_FLOAT_EQ(SynthesizeSound(def, "x").Peak(), 0.8f);
}

TEST(SoundSynthesizerTest, EnvelopeShapesTheLevel) {
    SoundDefinition def;
    // A square wave sits at its extremes, so its largest absolute sample around a moment shows the
    // envelope at that moment.
    SoundLayer l = Tone(SoundWave::Square, 100.0f, 0.2f);
    // Rises for 0.1 s, falls to 0.5 by 0.15 s, holds until the layer's length ends at 0.2 s and
    // fades out by 0.3 s, the clip length expected below.
    l.envelope = {0.1f, 0.05f, 0.5f, 0.1f};
    l.duty = 0.5f;
    def.layers.push_back(l);
    const AudioClip clip = SynthesizeSound(def, "x");
    ASSERT_EQ(clip.FrameCount(), static_cast<std::size_t>(0.3f * kRate));
    const auto s = clip.Samples();
    auto level = [&s](float t) {  // peak around t
        float peak = 0.0f;
        // The index is unsigned, so t must lie at least 240 samples into the clip for at - 240 not
        // to wrap around.
        const auto at = static_cast<std::size_t>(t * kRate);
        for (std::size_t i = at - 240; i < at + 240 && i < s.size(); ++i)
            peak = std::max(peak, std::fabs(s[i]));
        return peak;
    };
    EXPECT_NEAR(level(0.05f), 0.5f, 0.06f);   // halfway up the attack
    EXPECT_NEAR(level(0.18f), 0.5f, 0.06f);   // sustain
    EXPECT_NEAR(level(0.25f), 0.25f, 0.06f);  // halfway through the release
    EXPECT_LT(std::fabs(s.back()), 0.01f);
}

TEST(SoundSynthesizerTest, LowPassTakesTheHighsOutOfNoise) {
    SoundDefinition white;
    SoundLayer n;
    n.kind = SoundLayerKind::Noise;
    n.length = 0.5f;
    // A flat envelope keeps the level steady, so the brightness ratios depend on the filters
    // alone.
    n.envelope = {0.0f, 0.0f, 1.0f, 0.0f};
    white.layers.push_back(n);
    // Copying the definition keeps its seed, so the three sounds differ only in their filter
    // settings.
    SoundDefinition dark = white;
    dark.layers[0].lowPass = 500.0f;
    SoundDefinition thin = white;
    thin.layers[0].highPass = 8000.0f;
    const AudioClip w = SynthesizeSound(white, "w"), d = SynthesizeSound(dark, "d"),
                    t = SynthesizeSound(thin, "t");
    // Brightness: level of the sample-to-sample change relative to the level.
    const float wb = Rms(w, true) / Rms(w, false), db = Rms(d, true) / Rms(d, false),
                tb = Rms(t, true) / Rms(t, false);
    EXPECT_LT(db, 0.25f * wb);
    EXPECT_GT(tb, wb);
}

// At 0.125 s a step the note starts at 0.375 s, its gate ends at 0.4875 s and its release runs to
// 0.7875 s. The loop lasts 0.5 s, so the remaining 0.2875 s is heard from sample 0 on.
TEST(SoundSynthesizerTest, LoopingSoundWrapsItsTailToTheStart) {
    SoundDefinition def;
    def.loop = true;
    def.sequence.tracks.resize(1);
    def.sequence.tracks[0].pattern = ". . . A4";
    def.sequence.tracks[0].instrument.envelope.release = 0.3f;
    auto startPeak = [](const AudioClip& clip) {
        float peak = 0.0f;
        for (std::size_t i = 0; i < 500; ++i) peak = std::max(peak, std::fabs(clip.Samples()[i]));
        return peak;
    };
    EXPECT_GT(startPeak(SynthesizeSound(def, "x")), 0.5f) << "the last note rings on at the start";
    def.loop = false;
    // Same length as the loop, but the tail is now cut off. The pattern opens with three rests, so
    // the start must be exactly zero.
    def.duration = 0.5f;
    EXPECT_EQ(startPeak(SynthesizeSound(def, "y")), 0.0f);
}

TEST(NotePatternTest, NoteNamesGiveEqualTemperedFrequencies) {
    struct Case {
        const char* name;
        float hz;
    };
    const Case good[] = {{"A4", 440.0f},    {"A5", 880.0f},    {"C4", 261.626f}, {"C#4", 277.183f},
                         {"Db4", 277.183f}, {"Bb3", 233.082f}, {"C-1", 8.1758f}, {"G9", 12543.85f}};
    for (const Case& c : good) {
        float f = 0.0f;
        ASSERT_TRUE(engine::NoteFrequency(c.name, f)) << c.name;
        // The tolerance is relative: 0.044 Hz at A4 but about 1.25 Hz at G9, in both cases far
        // less than a semitone.
        EXPECT_NEAR(f, c.hz, c.hz * 1e-4f) << c.name;
    }
    // Covers an unknown letter, a missing octave, lower case, octaves outside the range, trailing
    // text and an empty name.
    for (const char* bad : {"H4", "C", "c4", "A#", "C10", "C-2", "A4x", ""}) {
        float f = 0.0f;
        EXPECT_FALSE(engine::NoteFrequency(bad, f)) << bad;
    }
}

TEST(NotePatternTest, HoldsExtendNotesAndBarsTakeNoStep) {
    engine::NotePattern p;
    std::string error;
    // C4 takes steps 0 to 2, the rest step 3, E4 step 4 and G4 steps 5 and 6. Counting the bar as
    // a step would shift E4 to 5.
    ASSERT_TRUE(engine::ParseNotePattern("C4 - - . | E4 G4 -", p, error)) << error;
    EXPECT_EQ(p.stepCount, 7);
    ASSERT_EQ(p.notes.size(), 3u);
    EXPECT_EQ(p.notes[0].step, 0);
    EXPECT_EQ(p.notes[0].steps, 3);
    EXPECT_EQ(p.notes[1].step, 4);
    EXPECT_EQ(p.notes[1].steps, 1);
    EXPECT_EQ(p.notes[2].step, 5);
    EXPECT_EQ(p.notes[2].steps, 2);

    // The rest at step 1 ends C4, so the hold after it has no note to extend.
    EXPECT_FALSE(engine::ParseNotePattern("C4 . - E4", p, error));
    EXPECT_EQ(error, "'-' at step 2 holds nothing (no note before it)");
    EXPECT_FALSE(engine::ParseNotePattern("C4 H4", p, error));
    EXPECT_NE(error.find("'H4' at step 1 is not a note"), std::string::npos) << error;
}

class SoundAssetTest : public ::testing::Test {
protected:
    SoundAssetTest() : db(QUILLO_TEST_CONTENT) { engine::RegisterAudioAssets(db); }

    // The problems reported for a definition, as "pointer: message" lines.
    std::string ProblemsOf(const std::string& text) {
        // The cases share one path, so assets and problems of the previous case must go before the
        // new text is added.
        db.Clear();
        db.ClearProblems();
        db.AddMemoryFile("sounds/test.json", text);
        EXPECT_EQ(db.Load<AudioClip>("sounds/test.json"), nullptr) << text;
        std::string lines;
        for (const auto& p : db.Problems()) lines += p.ToString() + "\n";
        return lines;
    }

    engine::AssetDatabase db;
};

TEST_F(SoundAssetTest, ASoundFileLoadsAsTheClipItDescribes) {
    // The duration is longer than the 0.2 s layer, so the frame count below shows that the
    // duration decides.
    db.AddMemoryFile(
        "sounds/beep.json",
        R"({"duration": 0.25, "layers": [{"wave": "Square", "frequency": 880, "length": 0.2}]})");
    const AudioClip* clip = db.Load<AudioClip>("sounds/beep.json");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "sounds/beep.json");
    EXPECT_EQ(clip->FrameCount(), static_cast<std::size_t>(0.25f * kRate));
    EXPECT_GT(clip->Peak(), 0.5f);
    EXPECT_TRUE(db.Problems().empty());
}

TEST_F(SoundAssetTest, BadDefinitionsArePreciseContentProblems) {
    struct Case {
        const char* json;
        const char* expected;  // part of the problem line
    };
    const Case cases[] = {
        {R"({"gain": 0.5})",
         "sounds/test.json: /layers: a sound needs at least one layer or a sequence track"},
        {R"({"layers": [{"frequency": 0}]})",
         "sounds/test.json: /layers/0/frequency: value 0 is outside [1, 20000]"},
        {R"({"layers": [{"wave": "Sawtooth"}]})", "/layers/0/wave"},
        {R"({"layers": [{"envelope": {"sustain": 2}}]})",
         "/layers/0/envelope/sustain: value 2 is outside [0, 1]"},
        {R"({"layers": [{"lowPass": 5}]})",
         "/layers/0/lowPass: value 5 is outside [10, 20000] (0 turns it off)"},
        {R"({"layers": [{"lowPassEnd": 300}]})",
         "/layers/0/lowPassEnd: a low-pass sweep needs a start cut-off"},
        {R"({"sequence": {"tracks": [{"pattern": "C4 H4"}]}})",
         "/sequence/tracks/0/pattern: 'H4' at step 1 is not a note"},
        {R"({"sequence": {"tempo": 1000, "tracks": [{"pattern": "C4"}]}})", "/sequence/tempo"},
        {R"({"layer": [{"frequency": 440}]})", "/layer"},
        {R"({"duration": 90, "layers": [{}]})", "/duration: value 90 is outside [0, 60]"},
    };
    for (const Case& c : cases) {
        const std::string problems = ProblemsOf(c.json);
        EXPECT_NE(problems.find(c.expected), std::string::npos) << c.json << "\n" << problems;
    }
}

TEST_F(SoundAssetTest, EverySoundOfTheGameLoadsCleanly) {
    int count = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(QUILLO_TEST_CONTENT) / "sounds")) {
        if (entry.path().extension() != ".json") continue;
        ++count;
        const std::string path = "sounds/" + entry.path().filename().string();
        const AudioClip* clip = db.Load<AudioClip>(path);
        // Stops at the first file that fails to load, because the checks below dereference the
        // clip.
        ASSERT_NE(clip, nullptr) << path
                                 << (db.Problems().empty() ? "" : ": " + db.Problems().front().ToString());
        EXPECT_GT(clip->Length(), 0.0f) << path;
        EXPECT_LE(clip->Peak(), 1.0f) << path << " clips";
        EXPECT_GT(clip->Peak(), 0.1f) << path << " is nearly silent";
    }
    // An empty folder would pass the loop without testing anything.
    EXPECT_GT(count, 0);
}

}  // namespace

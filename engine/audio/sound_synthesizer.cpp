/*
 * Turns a sound definition into mono samples by adding its layers and sequenced notes into one
 * buffer, then filtering and scaling the sum. SoundLength fixes the buffer size first; ShotOf and
 * ForEachNote reduce layers and notes to timed shots, and RenderLayer runs each shot through its
 * source, filters and envelope. Oscillator phase, filter memory and noise state are local to a
 * call, and noise seeds come from the definition's seed and the shot's position, so nothing
 * carries over between sounds. The disk cache relies on that repeatability.
 */
#include "engine/audio/sound_synthesizer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "engine/audio/note_pattern.h"

namespace engine {

namespace {

constexpr double kRate = AudioClip::kSampleRate;
constexpr int kFilterUpdate = 32;  // samples between coefficient updates of a sweeping filter

// splitmix64: small, fast and the same everywhere.
class NoiseSource {
public:
    explicit NoiseSource(std::uint64_t seed) : _state(seed) {}
    // Uniform in [-1, 1).
    float Next() {
        std::uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // The top 53 bits fit a double exactly. Scaled by 2/2^53 they run from 0 to just under 2,
        // so a value of 2^52 lands on 0 after the subtraction.
        return static_cast<float>(static_cast<double>(z >> 11) * (2.0 / 9007199254740992.0) - 1.0);
    }

private:
    std::uint64_t _state;
};

// Both multipliers are odd, so for one seed two different salts cannot give the same result. A
// negative seed wraps modulo 2^64, which is well defined.
std::uint64_t MixSeed(std::int64_t seed, std::uint64_t salt) {
    return static_cast<std::uint64_t>(seed) * 0x100000001B3ull ^ (salt * 0x9E3779B97F4A7C15ull);
}

// Two-pole filter (transposed direct form II) with the usual audio-cookbook coefficients, Q = 0.707.
class Biquad {
public:
    void LowPass(double cutoff) { Design(cutoff, false); }
    void HighPass(double cutoff) { Design(cutoff, true); }
    float Process(float x) {
        const double y = _b0 * x + _z1;
        // `_z1` has to take the old `_z2` before the next line overwrites it.
        _z1 = _b1 * x - _a1 * y + _z2;
        _z2 = _b2 * x - _a2 * y;
        return static_cast<float>(y);
    }

private:
    // Replaces the coefficients but leaves `_z1` and `_z2` alone, so a sweep can retune the filter
    // in mid-sound without restarting it.
    void Design(double cutoff, bool high) {
        // Keeps the cut-off below half the sample rate, where sin(w) and with it alpha would reach
        // 0.
        cutoff = std::clamp(cutoff, 10.0, 0.45 * kRate);
        const double w = 2.0 * std::numbers::pi * cutoff / kRate;
        const double cs = std::cos(w);
        const double alpha = std::sin(w) / std::numbers::sqrt2;  // Q = 1/sqrt(2)
        const double a0 = 1.0 + alpha;
        const double b1 = high ? -(1.0 + cs) : (1.0 - cs);
        const double b0 = high ? (1.0 + cs) / 2.0 : (1.0 - cs) / 2.0;
        _b0 = b0 / a0;
        _b1 = b1 / a0;
        _b2 = b0 / a0;
        _a1 = -2.0 * cs / a0;
        _a2 = (1.0 - alpha) / a0;
    }

    // Until a cut-off is set, these values pass the input through unchanged.
    double _b0 = 1, _b1 = 0, _b2 = 0, _a1 = 0, _a2 = 0;
    double _z1 = 0, _z2 = 0;
};

// Correction that removes most of the aliasing of a jump in a naive oscillator.
double PolyBlep(double t, double dt) {
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

double Oscillator(SoundWave wave, double phase, double dt, double duty) {
    switch (wave) {
        case SoundWave::Sine:
            return std::sin(2.0 * std::numbers::pi * phase);
        case SoundWave::Saw:
            return 2.0 * phase - 1.0 - PolyBlep(phase, dt);
        case SoundWave::Square: {
            double v = phase < duty ? 1.0 : -1.0;
            v += PolyBlep(phase, dt);
            // Shifts the phase so that the falling edge sits at 0: with duty 0.25, phase 0.25 maps
            // to 0 and phase 0.24 to 0.99.
            v -= PolyBlep(std::fmod(phase + 1.0 - duty, 1.0), dt);
            return v;
        }
        case SoundWave::Triangle:
            // Gives 0, 1, 0, -1 at phases 0, 0.25, 0.5, 0.75, so it starts from zero like the
            // sine. Its value never jumps, hence no PolyBlep.
            return 1.0 - 4.0 * std::fabs(std::fmod(phase + 0.25, 1.0) - 0.5);
    }
    return 0.0;
}

// Envelope level at `t` seconds into a layer whose gate lasts `gate` seconds.
double EnvelopeLevel(const SoundEnvelope& e, double t, double gate) {
    const auto held = [&e](double at) {
        const double attack = std::max(0.0f, e.attack);
        const double decay = std::max(0.0f, e.decay);
        const double sustain = std::clamp(e.sustain, 0.0f, 1.0f);
        // An attack or decay of 0 fails its comparison, so neither division can be by zero.
        if (at < attack) return at / attack;
        if (at < attack + decay) return 1.0 - (1.0 - sustain) * (at - attack) / decay;
        return sustain;
    };
    if (t <= gate) return held(t);
    const double release = std::max(0.0f, e.release);
    if (release <= 0.0) return 0.0;
    // The fade starts from the level reached at the gate's end, so a gate that closes during the
    // attack causes no step. Attack 0.1, gate 0.05 and release 0.2 give 0.5 at the gate and 0.25
    // at t = 0.15.
    return held(gate) * std::max(0.0, 1.0 - (t - gate) / release);
}

float Clamped(float v, float min, float max) {
    // std::clamp would hand a NaN through, so it is caught first.
    return std::isnan(v) ? min : std::clamp(v, min, max);
}
// 0 stays 0 (off); anything else is clamped into [min, max].
float OffOrClamped(float v, float min, float max) {
    // A negative value is not "off": with limits 10..20000, -5 becomes 10.
    return v == 0.0f || std::isnan(v) ? 0.0f : std::clamp(v, min, max);
}

// Adds one layer into `out`, starting at `start` seconds, holding `gate` seconds.
struct LayerShot {
    double start = 0.0;
    double gate = 0.0;
    double frequency = 440.0;
    double frequencyEnd = 440.0;
    double gain = 1.0;
    std::uint64_t seed = 1;
};

void RenderLayer(const SoundLayer& layer, const LayerShot& shot, bool wrap, std::vector<float>& out) {
    // The modulo further down needs a buffer that is not empty.
    if (out.empty() || shot.gain <= 0.0) return;
    const double release = Clamped(layer.envelope.release, 0.0f, 10.0f);
    const double total = shot.gate + release;
    const auto count = static_cast<std::int64_t>(std::ceil(total * kRate));
    if (count <= 0) return;
    const auto first = static_cast<std::int64_t>(std::llround(shot.start * kRate));
    const auto size = static_cast<std::int64_t>(out.size());
    if (!wrap && first >= size) return;

    const double f0 = shot.frequency;
    const double f1 = shot.frequencyEnd;
    const bool exponential = layer.sweep == SoundSweep::Exponential;
    const double duty = Clamped(layer.duty, 0.01f, 0.99f);
    const double lp0 = OffOrClamped(layer.lowPass, 10.0f, 20000.0f);
    const double lp1 =
        lp0 > 0.0 && layer.lowPassEnd > 0.0 ? OffOrClamped(layer.lowPassEnd, 10.0f, 20000.0f) : lp0;
    const double hp = OffOrClamped(layer.highPass, 10.0f, 20000.0f);
    Biquad low, high;
    if (lp0 > 0.0) low.LowPass(lp0);
    if (hp > 0.0) high.HighPass(hp);
    NoiseSource noise(shot.seed);

    // Exponential sweeps advance by a constant factor per sample (per filter update for the
    // cut-off), re-anchored on the exact curve every kAnchor samples so rounding cannot drift.
    constexpr std::int64_t kAnchor = 4096;
    // Counting steps rather than samples lets the last sample land on the end value; a single
    // sample uses 1 to avoid dividing by zero.
    const double span = count > 1 ? static_cast<double>(count - 1) : 1.0;
    const double pitchRatio = exponential && f0 > 0.0 ? f1 / f0 : 1.0;
    // One octave up over 4 steps gives a factor of 2^(1/4), about 1.189, per sample.
    const double pitchStep = std::pow(pitchRatio, 1.0 / span);
    double pitch = f0;
    const double cutoffRatio = lp0 > 0.0 ? lp1 / lp0 : 1.0;
    const double cutoffStep = std::pow(cutoffRatio, kFilterUpdate / span);
    double cutoff = lp0;

    double phase = 0.0;
    for (std::int64_t i = 0; i < count; ++i) {
        std::int64_t at = first + i;
        if (at >= size) {
            if (!wrap) break;
            // A tail longer than the buffer laps it several times: with size 100 and first 90, i =
            // 15 and i = 115 both land on 5.
            at %= size;
        }
        const double t = static_cast<double>(i) / kRate;
        const double u = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
        double sample;
        if (layer.kind == SoundLayerKind::Noise) {
            sample = noise.Next();
        } else {
            double f;
            if (exponential) {
                if (i % kAnchor == 0) pitch = f0 * std::pow(pitchRatio, u);
                f = pitch;
                pitch *= pitchStep;
            } else {
                f = f0 + (f1 - f0) * u;
            }
            // Capping the step at half a period keeps PolyBlep's two windows from overlapping and
            // lets one subtraction bring the phase back below 1.
            const double dt = std::min(f / kRate, 0.5);
            sample = Oscillator(layer.wave, phase, dt, duty);
            // Adding up steps keeps the wave continuous while the pitch sweeps.
            phase += dt;
            if (phase >= 1.0) phase -= 1.0;
        }
        float s = static_cast<float>(sample);
        if (hp > 0.0) s = high.Process(s);
        if (lp0 > 0.0) {
            if (lp1 != lp0 && i % kFilterUpdate == 0) {
                // The anchor interval is a multiple of kFilterUpdate, so it always falls on an
                // update. Each block uses the cut-off at its first sample.
                if (i % (kAnchor * kFilterUpdate) == 0) cutoff = lp0 * std::pow(cutoffRatio, u);
                low.LowPass(cutoff);
                cutoff *= cutoffStep;
            }
            s = low.Process(s);
        }
        // The envelope comes after the filters, so the release also fades their ringing.
        out[static_cast<std::size_t>(at)] +=
            static_cast<float>(s * EnvelopeLevel(layer.envelope, t, shot.gate) * shot.gain);
    }
}

// Leaves the seed at its default; SynthesizeSound sets one per shot before rendering.
LayerShot ShotOf(const SoundLayer& layer) {
    LayerShot shot;
    shot.start = Clamped(layer.start, 0.0f, kMaxSoundSeconds);
    shot.gate = Clamped(layer.length, 0.0f, kMaxSoundSeconds);
    shot.frequency = Clamped(layer.frequency, 1.0f, 20000.0f);
    shot.frequencyEnd =
        layer.frequencyEnd > 0.0f ? Clamped(layer.frequencyEnd, 1.0f, 20000.0f) : shot.frequency;
    shot.gain = Clamped(layer.gain, 0.0f, 4.0f);
    return shot;
}

// Every note of the sequence, as shots of its track's instrument, in the order they are rendered.
template <typename Fn>
void ForEachNote(const SoundSequence& sequence, Fn&& fn) {
    // Tempo 100 with 4 steps per beat gives 60 / 400 = 0.15 s.
    const double step =
        60.0 / (Clamped(sequence.tempo, 20.0f, 400.0f) * std::clamp(sequence.stepsPerBeat, 1, 16));
    std::vector<NotePattern> patterns(sequence.tracks.size());
    int longest = 0;
    for (std::size_t t = 0; t < sequence.tracks.size(); ++t) {
        std::string error;
        // A malformed pattern becomes an empty one, dropping any notes parsed before the fault.
        // All tracks are parsed before notes are emitted because the repeats need the longest
        // length.
        if (!ParseNotePattern(sequence.tracks[t].pattern, patterns[t], error)) patterns[t] = NotePattern{};
        longest = std::max(longest, patterns[t].stepCount);
    }
    for (std::size_t t = 0; t < sequence.tracks.size(); ++t) {
        const SoundTrack& track = sequence.tracks[t];
        const NotePattern& pattern = patterns[t];
        // Besides skipping silent tracks, this keeps the repeat loop from advancing by 0 forever.
        if (pattern.stepCount == 0) continue;
        const LayerShot base = ShotOf(track.instrument);
        // A ratio rather than a distance in Hz: an instrument going from 440 to 880 makes a 110 Hz
        // note end at 220.
        const double sweep = base.frequencyEnd / base.frequency;  // the instrument's sweep, per note
        std::uint64_t index = 0;
        // Shorter patterns repeat to the length of the longest one.
        for (int offset = 0; offset < longest; offset += pattern.stepCount) {
            for (const PatternNote& note : pattern.notes) {
                LayerShot shot = base;
                shot.start = (offset + note.step) * step;
                shot.gate = note.steps * step * Clamped(track.gate, 0.01f, 1.0f);
                shot.frequency = note.frequency;
                shot.frequencyEnd = note.frequency * sweep;
                shot.gain = base.gain * Clamped(track.gain, 0.0f, 4.0f);
                // The index keeps counting across repeats, so a repeated noise note gets a seed of
                // its own.
                fn(track.instrument, shot, t, index++);
            }
        }
    }
}

// Ignores malformed patterns just as ForEachNote does, and returns 0 when no track has steps. 16
// steps at tempo 100 and 4 per beat last 2.4 s.
double SequenceSeconds(const SoundSequence& sequence) {
    int longest = 0;
    for (const SoundTrack& track : sequence.tracks) {
        NotePattern pattern;
        std::string error;
        if (ParseNotePattern(track.pattern, pattern, error)) longest = std::max(longest, pattern.stepCount);
    }
    return longest * 60.0 /
           (Clamped(sequence.tempo, 20.0f, 400.0f) * std::clamp(sequence.stepsPerBeat, 1, 16));
}

}  // namespace

float SoundLength(const SoundDefinition& definition) {
    if (definition.duration > 0.0f) return Clamped(definition.duration, 0.0f, kMaxSoundSeconds);
    double end = 0.0;
    for (const SoundLayer& layer : definition.layers) {
        const LayerShot shot = ShotOf(layer);
        end = std::max(end, shot.start + shot.gate + Clamped(layer.envelope.release, 0.0f, 10.0f));
    }
    const double bar = SequenceSeconds(definition.sequence);
    if (definition.loop && bar > 0.0) {
        end = bar;  // a looping bed is exactly its pattern; tails wrap around
    } else {
        // Counting the whole pattern keeps its trailing rests; the notes can then extend the end
        // by their releases.
        end = std::max(end, bar);
        ForEachNote(definition.sequence, [&end](const SoundLayer& instrument, const LayerShot& shot,
                                                std::size_t, std::uint64_t) {
            end = std::max(end, shot.start + shot.gate + Clamped(instrument.envelope.release, 0.0f, 10.0f));
        });
    }
    return static_cast<float>(std::min(end, static_cast<double>(kMaxSoundSeconds)));
}

AudioClip SynthesizeSound(const SoundDefinition& definition, std::string name) {
    const auto frames =
        static_cast<std::size_t>(std::llround(static_cast<double>(SoundLength(definition)) * kRate));
    std::vector<float> out(frames, 0.0f);
    if (frames == 0) return AudioClip(std::move(name), 1, std::move(out));
    const bool wrap = definition.loop;

    for (std::size_t i = 0; i < definition.layers.size(); ++i) {
        LayerShot shot = ShotOf(definition.layers[i]);
        shot.seed = MixSeed(definition.seed, 1 + i);
        RenderLayer(definition.layers[i], shot, wrap, out);
    }
    ForEachNote(definition.sequence,
                [&](const SoundLayer& instrument, LayerShot shot, std::size_t track, std::uint64_t note) {
                    // Track 0, note 5 gets salt 16777221, while layer salts count up from 1, which
                    // keeps the two ranges apart.
                    shot.seed = MixSeed(definition.seed, ((track + 1) << 24) + note);
                    RenderLayer(instrument, shot, wrap, out);
                });

    const double cutoff = OffOrClamped(definition.lowPass, 10.0f, 20000.0f);
    if (cutoff > 0.0) {
        Biquad low;
        low.LowPass(cutoff);
        // A looping sound runs through the filter once first, so the state at its start is the
        // state at its end and the loop has no seam.
        if (wrap)
            for (float s : out) low.Process(s);
        for (float& s : out) s = low.Process(s);
    }
    float gain = Clamped(definition.gain, 0.0f, 4.0f);
    // Measured after the low-pass, since filtering changes the loudest sample. A loudest sample of
    // 0.5 and a peak of 0.8 give a gain of 1.6; pure silence gets 0 instead of a division by zero.
    if (const float peak = OffOrClamped(definition.peak, 0.01f, 1.0f); peak > 0.0f) {
        float loudest = 0.0f;
        for (float s : out) loudest = std::max(loudest, std::fabs(s));
        gain = loudest > 0.0f ? peak / loudest : 0.0f;
    }
    for (float& s : out) s *= gain;
    return AudioClip(std::move(name), 1, std::move(out));
}

}  // namespace engine

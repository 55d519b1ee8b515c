#pragma once
// SoundDefinition: a sound described by parameters (content/sounds/*.json), from which
// engine/audio/sound_synthesizer.h makes an AudioClip. No binary files are needed for the game's
// sounds.
//
// A sound is a sum of layers, plus an optional sequence of notes (a short music bed):
//
//     {
//       "duration": 0.3, "gain": 0.8, "seed": 7,
//       "layers": [
//         { "kind": "Tone", "wave": "Square", "frequency": 880, "frequencyEnd": 1320,
//           "length": 0.08, "envelope": { "attack": 0.002, "decay": 0.05, "sustain": 0.4, "release": 0.1 } },
//         { "kind": "Noise", "start": 0.0, "length": 0.02, "lowPass": 3000, "gain": 0.5 }
//       ],
//       "sequence": { "tempo": 100, "stepsPerBeat": 4,
//                     "tracks": [ { "instrument": { "wave": "Triangle" }, "pattern": "C3 . G2 ." } ] }
//     }
//
// Time of a layer: it starts at `start`, holds for `length` (the gate), then fades out over the
// envelope's release. Frequencies and filter cut-offs sweep from their start value to their end
// value over the whole layer (gate and release). Noise is white, shaped by the layer's filters.
// Every field has a default; see the members below for units and limits. Reading a definition
// reports every value out of its limits (and malformed note patterns) as a content problem.
#include <span>
#include <string>
#include <vector>

#include "engine/core/binder.h"

namespace engine {

enum class SoundLayerKind { Tone, Noise };
inline std::span<const char* const> EnumNames(SoundLayerKind*) {
    static constexpr const char* names[] = {"Tone", "Noise"};
    return names;
}

enum class SoundWave { Sine, Square, Saw, Triangle };
inline std::span<const char* const> EnumNames(SoundWave*) {
    static constexpr const char* names[] = {"Sine", "Square", "Saw", "Triangle"};
    return names;
}

enum class SoundSweep { Exponential, Linear };
inline std::span<const char* const> EnumNames(SoundSweep*) {
    static constexpr const char* names[] = {"Exponential", "Linear"};
    return names;
}

// Attack-decay-sustain-release envelope.
struct SoundEnvelope {
    float attack = 0.002f;  // rise from 0 to full. [Units: s] [Limit: 0..10]
    float decay = 0.0f;     // fall from full to the sustain level. [Units: s] [Limit: 0..10]
    float sustain = 1.0f;   // level held until the gate ends. [Limit: 0..1]
    float release = 0.05f;  // fall to 0 after the gate. [Units: s] [Limit: 0..10]

    void Fields(Binder& b);
};

struct SoundLayer {
    SoundLayerKind kind = SoundLayerKind::Tone;
    SoundWave wave = SoundWave::Sine;  // tones only
    float frequency = 440.0f;          // tones: pitch at the start. [Units: Hz] [Limit: 1..20000]
    float frequencyEnd = 0.0f;         // pitch at the end; 0 = no sweep. [Units: Hz] [Limit: 0 or 1..20000]
    SoundSweep sweep = SoundSweep::Exponential;  // curve of the frequency sweep
    float duty = 0.5f;    // square waves: share of the period that is high. [Limit: 0.01..0.99]
    float start = 0.0f;   // [Units: s] [Limit: 0..60]
    float length = 0.1f;  // gate time. [Units: s] [Limit: 0..60]
    float gain = 1.0f;    // linear. [Limit: 0..4]
    SoundEnvelope envelope;
    float lowPass = 0.0f;     // low-pass cut-off; 0 = off. [Units: Hz] [Limit: 0 or 10..20000]
    float lowPassEnd = 0.0f;  // cut-off at the end; 0 = no sweep. [Units: Hz] [Limit: 0 or 10..20000]
    float highPass = 0.0f;    // high-pass cut-off; 0 = off. [Units: Hz] [Limit: 0 or 10..20000]

    void Fields(Binder& b);
};

// One line of the sequencer: an instrument (a layer whose frequency, start and length come from
// the notes) and its notes.
struct SoundTrack {
    SoundLayer instrument;
    std::string pattern;  // see engine/audio/note_pattern.h
    float gate = 0.9f;    // share of a note's steps held before its release. [Limit: 0.01..1]
    float gain = 1.0f;    // linear, on top of the instrument's. [Limit: 0..4]

    void Fields(Binder& b);
};

struct SoundSequence {
    float tempo = 120.0f;  // beats per minute. [Limit: 20..400]
    int stepsPerBeat = 4;  // pattern steps per beat (4: sixteenth notes). [Limit: 1..16]
    std::vector<SoundTrack> tracks;

    // Duration of one step. [Units: s]
    float StepSeconds() const { return 60.0f / (tempo * static_cast<float>(stepsPerBeat)); }
    void Fields(Binder& b);
};

struct SoundDefinition {
    // Length of the clip; 0 = until the last layer or note has faded out (for a looping sound:
    // the length of the sequence). [Units: s] [Limit: 0..60]
    float duration = 0.0f;
    float gain = 1.0f;  // linear, on the whole sound. [Limit: 0..4]
    // When set, the finished sound is scaled so that its loudest sample is exactly this level
    // (instead of applying `gain`); 0 = off. [Limit: 0 or 0.01..1]
    float peak = 0.0f;
    int seed = 1;  // noise seed: the same definition always gives the same samples
    // Made to loop: sound that runs past the end wraps around to the start, so the clip repeats
    // without a seam.
    bool loop = false;
    float lowPass = 0.0f;  // low-pass on the whole sound; 0 = off. [Units: Hz] [Limit: 0 or 10..20000]
    std::vector<SoundLayer> layers;
    SoundSequence sequence;

    void Fields(Binder& b);
};

// Longest sound the synthesizer makes. [Units: s]
inline constexpr float kMaxSoundSeconds = 60.0f;

}  // namespace engine

#pragma once
// The sound synthesizer: turns a SoundDefinition into a mono AudioClip at 48 kHz.
//
// Tones are sine, square, saw or triangle oscillators (square and saw band-limited, so high notes
// do not alias harshly), noise is white from a seeded generator, filters are two-pole low- and
// high-pass sections. The output depends on the definition alone: the same definition (seed
// included) gives bit-identical samples, independent of the game's random source.
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_definition.h"

namespace engine {

// The clip of `definition`, named `name`. Values outside their limits are clamped into them (a
// definition read from content has already had them reported).
AudioClip SynthesizeSound(const SoundDefinition& definition, std::string name);

// The length the clip of `definition` will have. [Units: s]
float SoundLength(const SoundDefinition& definition);

}  // namespace engine

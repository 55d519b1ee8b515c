/*
 * Builds clips from raw samples or from a sound definition, and keeps the samples in one immutable
 * buffer that copies share.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/json_binder.h"
#include "engine/audio/sound_definition.h"
#include "engine/audio/sound_cache.h"
#include "engine/audio/sound_synthesizer.h"

namespace engine {

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : _name(std::move(name)), _channels(channels == 2 ? 2 : 1) {
    // Integer division drops a partial frame: 5 stereo samples give 2 frames, and the resize keeps
    // 4 values.
    _frames = samples.size() / static_cast<std::size_t>(_channels);
    samples.resize(_frames * static_cast<std::size_t>(_channels));
    if (_frames > 0) _samples = std::make_shared<const std::vector<float>>(std::move(samples));
}

std::span<const float> AudioClip::Samples() const {
    if (!_samples) return {};
    return {_samples->data(), _samples->size()};
}

float AudioClip::Peak() const {
    float peak = 0.0f;
    for (float s : Samples()) peak = std::max(peak, std::fabs(s));
    return peak;
}

void AudioClip::ReadContent(JsonReader& reader) {
    SoundDefinition definition;
    // A failed read returns before the assignment, so the clip stays as it was; success replaces
    // the whole clip.
    if (!reader.Read(definition)) return;
    *this = CachedSynthesizeSound(definition, reader.File());
}

}  // namespace engine

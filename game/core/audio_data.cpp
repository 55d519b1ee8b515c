#include "game/core/audio_data.h"

void AudioData::Fields(engine::Binder& b) {
    b("_clip", _clip);
    b("_volume", _volume);
    b("_pitch", _pitch);
    b("_channel", _channel);
    b("_asset", _asset);
    b.RequireRange("_volume", _volume, 0.0f, 1.0f);
}

const AudioData& AudioData::Resolved() const {
    const AudioData* data = this;
    // Content could close a loop of assets; a bounded walk keeps that from hanging the game.
    for (int depth = 0; depth < 16 && data->_asset.Get() != nullptr; ++depth)
        data = &data->_asset.Get()->GetAudioData();
    return *data;
}

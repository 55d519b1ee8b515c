/*
 * Plays or stops a sound through the audio manager, using the record at the end of the asset chain
 * for clip, volume, pitch and channel.
 */
#include "game/core/audio_data.h"

#include "engine/audio/audio_clip.h"
#include "engine/core/transform.h"

void AudioData::Fields(engine::Binder& b) {
    b("_clip", _clip);
    b("_volume", _volume);
    b("_pitch", _pitch);
    b("_channel", _channel);
    b("_asset", _asset);
    b.RequireRange("_volume", _volume, 0.0f, 1.0f);
}

// A record that names asset B, which names asset C, yields C's record. In a loop the walk ends
// after 16 steps on whichever record it has reached.
const AudioData& AudioData::Resolved() const {
    const AudioData* data = this;
    // Content could close a loop of assets; a bounded walk keeps that from hanging the game.
    for (int depth = 0; depth < 16 && data->_asset.Get() != nullptr; ++depth)
        data = &data->_asset.Get()->GetAudioData();
    return *data;
}

void AudioData::Play() const { Play(glm::vec3(0.0f)); }

void AudioData::Play(const glm::vec3& point) const {
    const AudioData& data = Resolved();
    const engine::AudioClip* clip = data._clip.Get();
    AudioManager* audio = AudioManager::Instance();
    if (!clip || !audio) return;
    const float pitch = data._pitch.GetRandom();
    audio->Play(clip, point, data._channel, pitch, data._volume);
}

// The channel is not used here, since background sounds have their own sources.
void AudioData::Play(engine::Transform* origin) const {
    const AudioData& data = Resolved();
    const engine::AudioClip* clip = data._clip.Get();
    AudioManager* audio = AudioManager::Instance();
    if (!clip || !audio || !origin) return;
    const float pitch = data._pitch.GetRandom();
    audio->AddBackgroundAudio(origin, clip, data._volume, pitch);
}

// Needs no resolving: background sounds are found by their origin, not by their clip.
void AudioData::Stop(engine::Transform* origin) const {
    if (AudioManager* audio = AudioManager::Instance()) audio->RemoveBackgroundAudio(origin);
}

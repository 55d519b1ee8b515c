#pragma once
// AudioData: how one sound is played — clip, volume, pitch range, channel — optionally taken from a
// shared AudioDataAsset. While a record names an asset, the asset's record is used instead (chains
// resolve to the last one).
//
// Playing goes through the AudioManager (nothing happens without one, or without a clip):
//  - Play(point): once, at `point`, on the record's channel, at a pitch drawn from its range;
//  - Play(): the same at the world origin — for sounds that are not placed (interface clicks). A
//    sound that happens somewhere (an impact) should be played with its point;
//  - Play(origin) / Stop(origin): a looping background sound that follows `origin`.
#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"
#include "game/core/audio_manager.h"
#include "game/core/tools/advance_range.h"

namespace engine {
class AudioClip;
class Transform;
}  // namespace engine

class AudioDataAsset;

class AudioData {
public:
    AudioData() = default;
    AudioData(float volume, Tolvern::Tools::AdvanceRange pitch) : _volume(volume), _pitch(pitch) {}
    AudioData(float volume, Tolvern::Tools::AdvanceRange pitch, AudioManager::channel channel)
        : _volume(volume), _pitch(pitch), _channel(channel) {}

    const engine::AssetRef<engine::AudioClip>& Clip() const { return Resolved()._clip; }
    float Volume() const { return Resolved()._volume; }
    const Tolvern::Tools::AdvanceRange& Pitch() const { return Resolved()._pitch; }
    AudioManager::channel Channel() const { return Resolved()._channel; }
    const AudioDataAsset* Asset() const { return _asset.Get(); }

    void Play() const;
    void Play(const glm::vec3& point) const;
    void Play(engine::Transform* origin) const;
    void Stop(engine::Transform* origin) const;

    void Fields(engine::Binder& b);

private:
    // The record that applies: the last one along the chain of assets (a cycle stops the walk).
    const AudioData& Resolved() const;

    engine::AssetRef<engine::AudioClip> _clip;
    float _volume = 1.0f;
    Tolvern::Tools::AdvanceRange _pitch{1.0f, 1.0f};
    AudioManager::channel _channel = AudioManager::channel::Global;
    engine::AssetRef<AudioDataAsset> _asset;
};

class AudioDataAsset {
public:
    const AudioData& GetAudioData() const { return _audioData; }
    void Fields(engine::Binder& b) { b("_audioData", _audioData); }

private:
    AudioData _audioData;
};

#pragma once
// AudioData: how one sound is played — clip, volume, pitch range, channel — optionally taken from a
// shared AudioDataAsset. While a record names an asset, the asset's record is used instead (chains
// resolve to the last one).
#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"
#include "game/core/tools/advance_range.h"

namespace engine {
class AudioClip;
}

// The channels of the audio manager: ordinary effects, voices, looping sounds on moving objects.
enum class AudioChannel { Global = 0, Voice = 1, Background = 2 };

inline std::span<const char* const> EnumNames(AudioChannel*) {
    static constexpr const char* names[] = {"Global", "Voice", "Background"};
    return names;
}

class AudioDataAsset;

class AudioData {
public:
    AudioData() = default;
    AudioData(float volume, Tolvern::Tools::AdvanceRange pitch) : _volume(volume), _pitch(pitch) {}
    AudioData(float volume, Tolvern::Tools::AdvanceRange pitch, AudioChannel channel)
        : _volume(volume), _pitch(pitch), _channel(channel) {}

    const engine::AssetRef<engine::AudioClip>& Clip() const { return Resolved()._clip; }
    float Volume() const { return Resolved()._volume; }
    const Tolvern::Tools::AdvanceRange& Pitch() const { return Resolved()._pitch; }
    AudioChannel Channel() const { return Resolved()._channel; }
    const AudioDataAsset* Asset() const { return _asset.Get(); }

    void Fields(engine::Binder& b);

private:
    // The record that applies: the last one along the chain of assets (a cycle stops the walk).
    const AudioData& Resolved() const;

    engine::AssetRef<engine::AudioClip> _clip;
    float _volume = 1.0f;
    Tolvern::Tools::AdvanceRange _pitch{1.0f, 1.0f};
    AudioChannel _channel = AudioChannel::Global;
    engine::AssetRef<AudioDataAsset> _asset;
};

class AudioDataAsset {
public:
    const AudioData& GetAudioData() const { return _audioData; }
    void Fields(engine::Binder& b) { b("_audioData", _audioData); }

private:
    AudioData _audioData;
};

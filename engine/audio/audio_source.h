#pragma once
// AudioSource: a component that plays a clip through the current AudioSystem's mixer.
//
//  - Play() starts the clip from its beginning (a sound already playing is cut); Stop() silences
//    the source (its clip and its one-shots); IsPlaying() is true while the clip started by Play
//    sounds (one-shots do not count).
//  - PlayOneShot(clip, scale) plays another clip on top, without touching the main clip; up to
//    kMaxOneShots at once per source (a further one replaces the oldest).
//  - Volume and pitch changes apply at once to the sounding clip; loop too. Clip, output group
//    and the spatial settings apply from the next Play.
//  - A spatial source plays at its object's position and follows it (each frame, after the
//    updates); a source that is not spatial plays at full level, centred.
//  - Disabling the source (or its object) stops it; with `playOnEnable` it starts when enabled.
//  - Without an AudioSystem, or while the source is not active and enabled, Play does nothing.
//
// Authored fields: "clip" (content path of a sound), "volume", "pitch", "loop", "spatial",
// "minDistance", "maxDistance", "output" (mixer group name, default "Sfx"), "playOnEnable".
#include <array>
#include <string>

#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/asset_ref.h"
#include "engine/core/component.h"

namespace engine {

class AudioSource final : public Component {
    QUILLO_COMPONENT(AudioSource)

public:
    static constexpr int kMaxOneShots = 4;

    AudioSource();
    void Fields(Binder& b) override;

    // The clip Play() starts (null: none). Compare by pointer: a clip asset is shared.
    const AudioClip* Clip() const { return _clip.Get(); }
    void SetClip(const AudioClip* clip);

    float Volume() const { return _volume; }
    void SetVolume(float volume);  // [Limit: 0..1, clamped]
    float Pitch() const { return _pitch; }
    void SetPitch(float pitch);  // [Limit: AudioMixer::kMinPitch..kMaxPitch, clamped]
    bool Loop() const { return _loop; }
    void SetLoop(bool loop);

    bool Spatial() const { return _spatial; }
    void SetSpatial(bool spatial) { _spatial = spatial; }
    float MinDistance() const { return _minDistance; }        // [Units: m]
    float MaxDistance() const { return _maxDistance; }        // [Units: m]
    void SetDistances(float minDistance, float maxDistance);  // [Limit: 0 <= min < max]
    // Mixer group the source plays through ("Sfx", "Music").
    const std::string& Output() const { return _output; }
    void SetOutput(std::string group) { _output = std::move(group); }
    bool PlayOnEnable() const { return _playOnEnable; }
    void SetPlayOnEnable(bool play) { _playOnEnable = play; }

    void Play();
    void Stop();
    bool IsPlaying() const;
    // Plays `clip` once on top of the main clip, at Volume() * volumeScale.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1.0f);

    // The voice of the clip started by Play (empty when none).
    VoiceId Voice() const { return _voice; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    // The mixer the voices were started on, if it is still the current one.
    AudioMixer* LiveMixer() const;
    // The current mixer, forgetting voices of an earlier one. Null without an AudioSystem.
    AudioMixer* CurrentMixer();
    VoiceParams Params(AudioMixer& mixer, float volume);

    AssetRef<AudioClip> _clip;
    float _volume = 1.0f;
    float _pitch = 1.0f;
    bool _loop = false;
    bool _spatial = false;
    bool _playOnEnable = false;
    float _minDistance = 1.0f;
    float _maxDistance = 30.0f;
    std::string _output = "Sfx";

    // Run-time state (not copied). Voices belong to the mixer with this serial (0: none).
    std::uint64_t _mixer = 0;
    VoiceId _voice;
    std::array<VoiceId, kMaxOneShots> _oneShots{};
    int _nextOneShot = 0;
    glm::vec3 _playedAt{0.0f};
    bool _warnedGroup = false;
};

}  // namespace engine

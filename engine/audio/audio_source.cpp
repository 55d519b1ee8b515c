/*
 * Plays sounds for a game object by turning its stored settings into mixer voices, one main voice
 * and a small ring of one-shots. Play and PlayOneShot go through CurrentMixer, which forgets old
 * voice ids when the mixer has changed, then through Params for the settings. The setters and Stop
 * use LiveMixer, which yields a mixer only if the held ids came from it. LateUpdate sends the
 * object's position on after it moves.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"

namespace engine {

AudioSource::AudioSource() {
    // The position is read after the frame's updates, when the object has finished moving.
    SetUpdatePhases(UpdatePhase::LateUpdate);
}

void AudioSource::Fields(Binder& b) {
    b("clip", _clip);
    b("volume", _volume);
    b("pitch", _pitch);
    b("loop", _loop);
    b("spatial", _spatial);
    b("minDistance", _minDistance);
    b("maxDistance", _maxDistance);
    b("output", _output);
    b("playOnEnable", _playOnEnable);
    b.RequireRange("volume", _volume, 0.0f, 1.0f);
    b.RequireRange("pitch", _pitch, AudioMixer::kMinPitch, AudioMixer::kMaxPitch);
    b.RequireRange("minDistance", _minDistance, 0.0f, 1e6f);
    // Written as a negation so NaN is reported too. Equal distances are refused, since the fade
    // between them needs a width.
    if (b.Reading() && !(_maxDistance > _minDistance))
        b.Problem("maxDistance", "must be greater than minDistance");
    b.RequireNotEmpty("output", _output);
}

void AudioSource::SetClip(const AudioClip* clip) {
    // Sources play one sound after another all game long: the name goes into the buffer the last
    // one left, so a warm source allocates nothing.
    AssetRefBase& ref = _clip.Base();
    // Only the reference changes; a sound already playing goes on until the next Play.
    ref.resolved = clip;
    if (clip)
        ref.path.assign(clip->Name());
    else
        ref.path.clear();
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    // Reaches the main voice only; one-shots keep the volume they started with.
    if (AudioMixer* mixer = LiveMixer()) mixer->SetVolume(_voice, _volume);
}

void AudioSource::SetPitch(float pitch) {
    _pitch = std::clamp(pitch, AudioMixer::kMinPitch, AudioMixer::kMaxPitch);
    if (AudioMixer* mixer = LiveMixer()) mixer->SetPitch(_voice, _pitch);
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    if (AudioMixer* mixer = LiveMixer()) mixer->SetLoop(_voice, loop);
}

void AudioSource::SetDistances(float minDistance, float maxDistance) {
    _minDistance = std::max(0.0f, minDistance);
    // Nothing is sent to the mixer, so the new distances apply from the next sound started.
    _maxDistance = std::max(_minDistance + 1e-3f, maxDistance);
}

AudioMixer* AudioSource::LiveMixer() const {
    AudioSystem* system = AudioSystem::Current();
    // Ids from another mixer must not be used: each mixer counts plays from 1, so the first play
    // of both is index 0, generation 1, and an old id could control a stranger's sound.
    if (!system || _mixer == 0 || system->Mixer().Serial() != _mixer) return nullptr;
    return &system->Mixer();
}

AudioMixer* AudioSource::CurrentMixer() {
    AudioSystem* system = AudioSystem::Current();
    if (!system) return nullptr;
    AudioMixer& mixer = system->Mixer();
    // Dropping the ids without stopping them is enough, because they mean nothing to the new
    // mixer.
    if (mixer.Serial() != _mixer) {
        _voice = {};
        _oneShots.fill(VoiceId{});
        _mixer = mixer.Serial();
    }
    return &mixer;
}

VoiceParams AudioSource::Params(AudioMixer& mixer, float volume) {
    VoiceParams p;
    p.volume = volume;
    p.pitch = _pitch;
    p.spatial = _spatial;
    p.minDistance = _minDistance;
    p.maxDistance = _maxDistance;
    p.position = transform()->Position();
    int group = mixer.FindGroup(_output);
    if (group < 0) {
        // Warns once per source, not once per sound. Group 0 exists in every mixer, so the
        // fallback has a name to print.
        if (!_warnedGroup) {
            _warnedGroup = true;
            Log::Warning("AudioSource on '" + gameObject()->Name() + "': no mixer group named '" + _output +
                         "'; it plays through '" + mixer.GroupName(0) + "'");
        }
        group = 0;
    }
    p.group = group;
    // LateUpdate compares with this and posts a position only after a move.
    _playedAt = p.position;
    return p;
}

void AudioSource::Play() {
    if (!gameObject() || !IsActiveAndEnabled()) return;
    AudioMixer* current = CurrentMixer();
    if (!current) return;
    AudioMixer& mixer = *current;
    // Stopping comes before the clip check, so Play without a clip leaves the source silent. It
    // also gives a full mixer a voice it can take without cutting another sound.
    mixer.Stop(_voice);
    _voice = {};
    const AudioClip* clip = _clip.Get();
    if (!clip) return;
    VoiceParams p = Params(mixer, _volume);
    p.loop = _loop;
    _voice = mixer.Play(*clip, p);
}

void AudioSource::Stop() {
    // Ids of a replaced mixer are only cleared below, not sent to the new one.
    if (AudioMixer* mixer = LiveMixer()) {
        mixer->Stop(_voice);
        for (VoiceId& shot : _oneShots) mixer->Stop(shot);
    }
    _voice = {};
    _oneShots.fill(VoiceId{});
}

bool AudioSource::IsPlaying() const {
    const AudioMixer* mixer = LiveMixer();
    // One-shots do not count here.
    return mixer && mixer->IsPlaying(_voice);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (!gameObject() || !IsActiveAndEnabled()) return;
    AudioMixer* current = CurrentMixer();
    if (!current) return;
    AudioMixer& mixer = *current;
    // Slots are reused in turn, so one shot more than kMaxOneShots cuts the oldest, even if a
    // later one has already ended.
    VoiceId& slot = _oneShots[static_cast<std::size_t>(_nextOneShot)];
    _nextOneShot = (_nextOneShot + 1) % kMaxOneShots;
    mixer.Stop(slot);
    // Params leaves loop at false, so a one-shot ends by itself even on a looping source. The
    // scale may exceed 1: volume 0.5 with scale 3 plays at 1.5.
    slot = mixer.Play(clip, Params(mixer, _volume * std::max(0.0f, volumeScale)));
}

void AudioSource::OnEnable() {
    if (_playOnEnable) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::LateUpdate() {
    if (!_spatial) return;
    AudioMixer* mixer = LiveMixer();
    if (!mixer) return;
    const glm::vec3 position = transform()->Position();
    if (position == _playedAt) return;
    _playedAt = position;
    // Ended or empty ids are ignored by the mixer, so they need no check here.
    mixer->SetPosition(_voice, position);
    for (const VoiceId& shot : _oneShots) mixer->SetPosition(shot, position);
}

}  // namespace engine

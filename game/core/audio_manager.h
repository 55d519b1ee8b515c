#pragma once
// AudioManager: every sound of the game goes through it. One lives for the whole process: the first
// one created becomes the instance (kept across scene loads when its object is at the scene root);
// a later copy destroys its own object and does nothing else.
//
// It owns fixed sets of sound sources, all made once when it is created (no source is made while
// playing): the global channel (5 sources) for ordinary effects, the voice channel (3) for shouts,
// the background channel (2) for looping sounds that follow moving objects, and the music source.
// Each channel source is a copy of the channel's template source, made under the template's parent.
//
//  - Play on a channel takes the first available source; when none is available it takes the one
//    started longest ago and cuts its sound. A source that has stopped goes back to the available
//    list only at the next sort (every 0.5 s of scaled time).
//  - Background sounds: of all the looping sounds added with AddBackgroundAudio, only the two
//    nearest to the player (to the listener when there is no player) are heard. The choice is made
//    again every 0.5 s and at once when a sound is added or removed; sounds whose objects were
//    destroyed are dropped. The heard ones follow their objects every frame.
//  - PlayMusic keeps a clip that is already playing going (entering another room of the same kind
//    does not restart the music); any other clip starts from its beginning, looping.
//  - The volumes of effects and music follow the player's settings: the mixer groups "Sfx" and
//    "Music" are set in decibels (20 log10 of the volume, -80 dB for 0) at start and after every
//    save attempt of the save manager.
//
// Authored fields (object references into its own hierarchy, each naming an object with an
// engine::AudioSource): "_globalChannelBase", "_voiceChannelBase", "_backgroundChannelBase",
// "_musicChannel".
#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"
#include "game/core/tools/timer.h"
#include "game/core/tracked_ref.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

class AudioManager final : public engine::Component {
    QUILLO_COMPONENT(AudioManager)

public:
    enum class channel { Global = 0, Voice = 1, Background = 2 };

    static constexpr int kGlobalSources = 5;
    static constexpr int kVoiceSources = 3;
    static constexpr int kBackgroundSources = 2;
    // How often the background sounds are sorted and stopped sources freed. [Units: s, scaled]
    static constexpr float kSortRate = 0.5f;
    static constexpr std::string_view _sfxMixer = "Sfx";
    static constexpr std::string_view _musicMixer = "Music";

    // A fixed set of sources played in turn.
    class AudioChannel {
    public:
        // Takes the sources; all start available.
        void Setup(std::vector<TrackedRef<engine::AudioSource>> sources);

        int Capacity() const { return static_cast<int>(_sources.size()); }
        // Plays on the next source (see above). Returns its index (-1 for a channel without sources).
        int Play(const engine::AudioClip* clip, const glm::vec3& point, float pitch, float volume);
        // Moves source `index` to `point`; then, with `restart`, when it is not playing, or when it
        // holds another clip, sets clip, pitch and volume and starts it. Without `restart`, a source
        // already playing this clip just moves.
        void PlayAtIndex(const engine::AudioClip* clip, const glm::vec3& point, float pitch, float volume, int index,
                         bool restart);
        void Stop(int index);
        // Returns every busy source that has stopped playing to the available list.
        void FreeStopped();

        // Source `index`, or null (out of range, or destroyed).
        engine::AudioSource* Source(int index) const;
        // Source indices, in order of use.
        const std::vector<int>& AvailableSources() const { return _availableSources; }
        const std::vector<int>& BusySources() const { return _busySources; }
        int CurrentSource() const { return _currentSource; }

    private:
        std::vector<TrackedRef<engine::AudioSource>> _sources;
        std::vector<int> _availableSources;
        std::vector<int> _busySources;
        int _currentSource = -1;
    };

    // A looping sound that follows an object.
    struct BackgroundData {
        engine::Handle<engine::Transform> _object;
        const engine::AudioClip* _clip = nullptr;
        float _volume = 1.0f;
        float _pitch = 1.0f;     // chosen once, when the sound was added
        float _distance = 0.0f;  // squared distance to the player at the last sort [Units: m^2]
    };

    AudioManager();
    ~AudioManager() override;
    // The live manager, or null.
    static AudioManager* Instance();

    // Plays `clip` once at `point`: Voice on the voice channel, Global and Background on the global
    // channel. [Units: point m; pitch: rate; volume 0..1]
    void Play(const engine::AudioClip* clip, const glm::vec3& point, channel target, float pitch, float volume);

    void PlayMusic(const engine::AudioClip* clip);
    void StopMusic();
    engine::AudioSource* MusicSource() const { return _music.Get(); }

    // A looping sound following `origin`. Ignored when `origin` already has one.
    void AddBackgroundAudio(engine::Transform* origin, const engine::AudioClip* clip, float volume, float pitch);
    // Removes the background sound of `origin` (when it has one) and sorts again.
    void RemoveBackgroundAudio(engine::Transform* origin);
    const std::vector<BackgroundData>& BackgroundObjects() const { return _backgroundObjects; }
    // The object whose background sound is heard on background source `slot` (null: none).
    engine::Transform* ClosestBackground(int slot) const;

    // Sets mixer group `parameter` to `volume` in decibels: 20 log10(volume), -80 dB for a volume of 0
    // or less. [Limit: volume 0..1]
    static void SetMixerVolume(std::string_view parameter, float volume);
    // "Sfx" and "Music" from the saved settings.
    void RefreshSettings();

    const AudioChannel& GlobalChannel() const { return _globalChannel; }
    const AudioChannel& VoiceChannel() const { return _voiceChannel; }
    const AudioChannel& BackgroundChannel() const { return _backgroundChannel; }

    void Fields(engine::Binder& b) override;

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void BuildChannel(AudioChannel& target, engine::GameObject* base, int count);
    void SortBackgrounds();
    void FollowBackgrounds();
    // Where distances are measured from: the player, else the listener.
    glm::vec3 ListenerPoint() const;
    void SubscribeToSaves();

    engine::ObjectRef<engine::GameObject> _globalChannelBase;
    engine::ObjectRef<engine::GameObject> _voiceChannelBase;
    engine::ObjectRef<engine::GameObject> _backgroundChannelBase;
    engine::ObjectRef<engine::GameObject> _musicChannel;

    TrackedRef<engine::AudioSource> _music;
    AudioChannel _globalChannel;
    AudioChannel _voiceChannel;
    AudioChannel _backgroundChannel;
    std::vector<BackgroundData> _backgroundObjects;
    std::array<int, kBackgroundSources> _closestBackgrounds{};  // index into _backgroundObjects, -1: none
    Timer _sortRate{kSortRate};
    engine::Handle<engine::Component> _saveManager;  // whose save attempts we follow
    bool _live = false;  // this is the instance (a later copy never is)
};

inline std::span<const char* const> EnumNames(AudioManager::channel*) {
    static constexpr const char* names[] = {"Global", "Voice", "Background"};
    return names;
}

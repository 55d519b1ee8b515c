#pragma once
// AudioMixer: the software mixer. Voices play clips into stereo float output at 48 kHz.
//
// Threads. Everything except Mix() belongs to the game thread: it posts commands into a lock-free
// ring and never waits for the audio thread. Mix() belongs to the audio thread (the SDL device's
// callback) or, with the null device, to whoever calls Render(); it applies the waiting commands,
// then mixes, without locks or allocation. The game side learns that a voice ended through one
// atomic flag per voice, and keeps every sample buffer alive until the audio thread is done with it.
//
// Voices. Play() returns a VoiceId (slot + generation) that tests false for IsPlaying once the sound
// is over, was stopped, or its slot was given to a newer sound. When every voice is busy, Play takes
// the voice of the oldest non-looping sound (its sound is cut); with only looping sounds left it
// plays nothing and returns an empty id.
//
// Gain of a voice = volume x group gain x master gain x (spatial voices) distance attenuation and
// pan. Distance attenuation is linear: 1 up to the voice's minimum distance, 0 from its maximum
// distance on. Pan follows the side of the listener the sound is on; a sound straight to one side
// keeps a quarter of its level in the far channel. A voice starts at its exact gain; later gain
// changes (volume, groups, moves) are ramped over kGainRampFrames to avoid clicks.
//
// Pitch resamples: pitch 2 plays an octave up in half the time. Linear interpolation.
//
// Groups. Named groups ("Sfx" and "Music" by default) have volumes in decibels: 0 dB is unity,
// -80 dB (or lower) is silent. The output is clamped to [-1, 1].
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_command.h"
#include "engine/audio/spsc_ring.h"

namespace engine {

// A playing sound. Empty (generation 0) when nothing was started.
struct VoiceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    bool IsEmpty() const { return generation == 0; }
    bool operator==(const VoiceId&) const = default;
};

// How a voice plays.
struct VoiceParams {
    float volume = 1.0f;        // linear gain. [Limit: >= 0]
    float pitch = 1.0f;         // playback rate. [Limit: kMinPitch..kMaxPitch, clamped]
    bool loop = false;          // wrap to the start at the end, until stopped
    int group = 0;              // mixer group index (FindGroup). [Limit: 0..GroupCount()-1, else 0]
    bool spatial = false;       // attenuate and pan by the position relative to the listener
    glm::vec3 position{0.0f};   // world position of a spatial voice. [Units: m]
    float minDistance = 1.0f;   // full volume up to here. [Units: m] [Limit: >= 0]
    float maxDistance = 50.0f;  // silent from here on. [Units: m] [Limit: > minDistance]
};

class AudioMixer {
public:
    static constexpr int kSampleRate = AudioClip::kSampleRate;  // [Units: Hz]
    static constexpr int kChannels = 2;                         // interleaved L R
    static constexpr float kMinPitch = 0.01f;
    static constexpr float kMaxPitch = 8.0f;
    static constexpr int kGainRampFrames = 256;
    static constexpr int kMaxGroups = 16;
    // Share of a sound's level kept in the far channel when it is straight to one side.
    static constexpr float kFarSideLevel = 0.25f;

    struct Settings {
        int voices = 48;                                  // [Limit: 1..1024]
        std::vector<std::string> groups{"Sfx", "Music"};  // [Limit: 1..kMaxGroups names]
        int commandCapacity = 4096;                       // ring size, in commands
    };

    AudioMixer();
    explicit AudioMixer(Settings settings);
    ~AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // A number no other mixer of this process has (for holders of VoiceIds to tell mixers apart).
    std::uint64_t Serial() const { return _serial; }

    // ---- groups and master (game thread) ----
    int GroupCount() const { return static_cast<int>(_groups.size()); }
    const std::string& GroupName(int index) const { return _groups[static_cast<std::size_t>(index)].name; }
    // Index of the group called `name`, or -1.
    int FindGroup(std::string_view name) const;
    // Sets a group's volume. False (nothing changes) for an unknown group. [Units: dB]
    // [Limit: <= +24; -80 or lower (and NaN) is silent]
    bool SetGroupVolume(std::string_view group, float decibels);
    // The volume last set, in dB (0 at start). False for an unknown group.
    bool GetGroupVolume(std::string_view group, float& decibels) const;
    // Master gain, linear. [Limit: >= 0]
    void SetMasterGain(float gain);
    float MasterGain() const { return _masterGain; }

    // ---- listener (game thread) ----
    // Pose of the ear for spatial voices. Right = rotation * +x. [Units: m]
    void SetListener(const glm::vec3& position, const glm::quat& rotation);
    const glm::vec3& ListenerPosition() const { return _listenerPosition; }

    // ---- voices (game thread) ----
    // Starts `clip`; an empty clip plays nothing (empty id).
    VoiceId Play(const AudioClip& clip, const VoiceParams& params = {});
    // Stops the voice (no-op for an empty, finished or stolen id).
    void Stop(VoiceId voice);
    void StopAll();
    // True from Play until the sound ends, is stopped or loses its voice.
    bool IsPlaying(VoiceId voice) const;
    // Change a playing voice (no-op otherwise). Limits as in VoiceParams.
    void SetVolume(VoiceId voice, float volume);
    void SetPitch(VoiceId voice, float pitch);
    void SetLoop(VoiceId voice, bool loop);
    void SetPosition(VoiceId voice, const glm::vec3& position);

    int VoiceCapacity() const { return static_cast<int>(_slots.size()); }
    // Voices playing as far as the game thread knows.
    int PlayingVoiceCount() const;
    // Plays refused because every voice held a looping sound.
    long long DroppedPlays() const { return _droppedPlays; }

    // Game-thread housekeeping, once a frame: hands over commands that did not fit in the ring and
    // releases sample buffers the audio thread no longer reads.
    void Commit();
    // True while posted commands wait on the game side for room in the ring (Commit hands them
    // over as the audio thread makes room).
    bool HasWaitingCommands() const { return !_overflow.empty(); }

    // ---- audio thread ----
    // Applies the commands in the ring, then writes `frames` interleaved stereo frames into `out`
    // (2 * frames floats, overwritten). Never locks or allocates.
    void Mix(float* out, int frames);
    // Applies the commands in the ring, then advances every voice by `frames` frames exactly as
    // Mix would (positions, loops, ends, gain ramps) without computing a sample: for output
    // nobody hears.
    void Skip(int frames);
    // Applies the commands in the ring without mixing.
    void ApplyCommands();

private:
    struct Group {
        std::string name;
        float decibels = 0.0f;
    };
    // Game-side view of one voice.
    struct Slot {
        std::uint32_t playId = 0;  // current play (0: never used)
        bool claimed = false;      // a play was issued and is not known to be over
        bool stopRequested = false;
        bool loop = false;
        std::uint64_t order = 0;  // when it was started (stealing takes the oldest)
        std::shared_ptr<const std::vector<float>> samples;
    };
    // A buffer replaced on a voice that the audio thread may read until it applied `sequence`.
    struct Retired {
        std::uint64_t sequence;
        std::shared_ptr<const std::vector<float>> samples;
    };
    // Audio-thread state of one voice.
    struct Voice {
        bool active = false;
        bool fresh = false;  // gains jump to their target on the first block
        bool loop = false;
        bool spatial = false;
        std::uint8_t channels = 1;
        std::uint8_t group = 0;
        std::uint32_t playId = 0;
        std::uint32_t frames = 0;
        const float* samples = nullptr;
        double position = 0.0;  // read head [Units: frames]
        float pitch = 1.0f;
        float volume = 1.0f;
        float minDistance = 1.0f;
        float maxDistance = 50.0f;
        glm::vec3 worldPosition{0.0f};
        float gainL = 0.0f, gainR = 0.0f;  // current
        float stepL = 0.0f, stepR = 0.0f;  // per-frame ramp step
        float targetL = 0.0f, targetR = 0.0f;
        int rampLeft = 0;
    };

    bool Valid(VoiceId voice) const;
    void Post(AudioCommand command);
    void ReleaseFinished();
    int ClaimSlot();

    // audio thread
    void Apply(const AudioCommand& c);
    void Finish(std::uint32_t index);
    void UpdateGains(Voice& v);
    void MixVoice(std::uint32_t index, float* out, int frames);
    void SkipVoice(std::uint32_t index, int frames);

    // ---- game side ----
    std::uint64_t _serial;
    std::vector<Group> _groups;
    float _masterGain = 1.0f;
    glm::vec3 _listenerPosition{0.0f};
    glm::quat _listenerRotation{1.0f, 0.0f, 0.0f, 0.0f};
    std::vector<Slot> _slots;
    std::vector<Retired> _retired;
    std::vector<AudioCommand> _overflow;  // commands waiting for room in the ring
    std::uint32_t _nextPlayId = 0;
    std::uint64_t _nextOrder = 0;
    std::uint64_t _posted = 0;  // sequence of the last command posted
    long long _droppedPlays = 0;

    // ---- shared ----
    SpscRing<AudioCommand> _ring;
    std::unique_ptr<std::atomic<std::uint32_t>[]> _ended;  // per voice: the last play that ended
    std::atomic<std::uint64_t> _applied{0};                // sequence of the last command applied

    // ---- audio side ----
    std::vector<Voice> _voices;
    float _groupGain[kMaxGroups];
    float _audioMaster = 1.0f;
    glm::vec3 _earPosition{0.0f};
    glm::vec3 _earRight{1.0f, 0.0f, 0.0f};
};

}  // namespace engine

/*
 * Turns play requests into mixed stereo blocks while keeping two views of each voice: _slots for
 * the game thread and _voices for the audio thread, with matching indices. A public call checks
 * the game-side view, builds an AudioCommand and hands it to Post. ApplyCommands later drains the
 * ring on the audio thread, so Apply changes the voices before a block is mixed. Two values flow
 * back: _ended, the last finished play of a voice, and _applied, the last command sequence
 * processed. ReleaseFinished reads both to free slots and sample buffers, so Commit has to run
 * regularly.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/geometric.hpp>

#include "engine/audio/decibel.h"
#include "engine/core/log.h"

namespace engine {

namespace {

constexpr float kMaxGroupDecibels = 24.0f;
// Incremented before use, so the first mixer gets 1 and 0 stays free; AudioSource treats serial 0
// as "no mixer".
std::uint64_t g_mixerSerial = 0;

float ClampPitch(float pitch) {
    if (!(pitch >= AudioMixer::kMinPitch)) return AudioMixer::kMinPitch;  // NaN too
    return std::min(pitch, AudioMixer::kMaxPitch);
}

float ClampVolume(float volume) {
    // NaN fails the comparison and becomes 0, like a negative volume. There is no upper limit: 1.5
    // passes unchanged.
    return volume > 0.0f ? volume : 0.0f;
}

}  // namespace

AudioMixer::AudioMixer() : AudioMixer(Settings{}) {}

// The ring holds at least 16 commands, whatever the settings ask for. Slots, voices and end flags
// are sized once here from the same count, so an index valid on the game side is valid on the
// audio side too.
AudioMixer::AudioMixer(Settings settings)
    : _serial(++g_mixerSerial), _ring(static_cast<std::size_t>(std::max(16, settings.commandCapacity))) {
    const int voices = std::clamp(settings.voices, 1, 1024);
    // One group must exist, because Play falls back to index 0 when the requested group is out of
    // range.
    if (settings.groups.empty()) settings.groups.push_back("Sfx");
    if (settings.groups.size() > static_cast<std::size_t>(kMaxGroups)) {
        Log::Warning("AudioMixer: only the first " + std::to_string(kMaxGroups) + " of " +
                     std::to_string(settings.groups.size()) + " mixer groups are used");
        settings.groups.resize(kMaxGroups);
    }
    for (auto& name : settings.groups) _groups.push_back(Group{std::move(name), 0.0f});
    // Unity gain matches the 0 dB stored in each Group, so both threads agree before any command
    // is sent.
    for (float& g : _groupGain) g = 1.0f;

    _slots.resize(static_cast<std::size_t>(voices));
    _voices.resize(static_cast<std::size_t>(voices));
    _ended = std::make_unique<std::atomic<std::uint32_t>[]>(static_cast<std::size_t>(voices));
    // Play ids skip 0, so this start value cannot be mistaken for the end of a real play.
    for (int i = 0; i < voices; ++i) _ended[i].store(0, std::memory_order_relaxed);
    _retired.reserve(static_cast<std::size_t>(voices));
    _overflow.reserve(256);
}

AudioMixer::~AudioMixer() = default;

// ---------------------------------------------------------------------------------------------
// game thread

int AudioMixer::FindGroup(std::string_view name) const {
    // If two groups share a name, the first one is found and the other can be reached only by
    // index.
    for (std::size_t i = 0; i < _groups.size(); ++i)
        if (_groups[i].name == name) return static_cast<int>(i);
    return -1;
}

bool AudioMixer::SetGroupVolume(std::string_view group, float decibels) {
    const int index = FindGroup(group);
    if (index < 0) return false;
    // The negated test catches NaN, which std::min below would let through. So -200 and NaN both
    // become kSilentDecibels, while 30 is cut to 24.
    if (!(decibels > kSilentDecibels)) decibels = kSilentDecibels;
    decibels = std::min(decibels, kMaxGroupDecibels);
    _groups[static_cast<std::size_t>(index)].decibels = decibels;
    AudioCommand c;
    c.kind = AudioCommand::Kind::SetGroupGain;
    c.group = static_cast<std::uint8_t>(index);
    c.value = DecibelToLinear(decibels);
    Post(c);
    return true;
}

bool AudioMixer::GetGroupVolume(std::string_view group, float& decibels) const {
    const int index = FindGroup(group);
    if (index < 0) return false;
    decibels = _groups[static_cast<std::size_t>(index)].decibels;
    return true;
}

void AudioMixer::SetMasterGain(float gain) {
    // This is the game thread's copy, returned by MasterGain; the audio thread multiplies by
    // _audioMaster, which changes only when the command is applied.
    _masterGain = ClampVolume(gain);
    AudioCommand c;
    c.kind = AudioCommand::Kind::SetMasterGain;
    c.value = _masterGain;
    Post(c);
}

void AudioMixer::SetListener(const glm::vec3& position, const glm::quat& rotation) {
    // An unmoved listener costs no ring space even when it publishes every frame. Skipping the
    // very first call is also right if it passes the default pose, because the ear starts at the
    // origin with its right along +x.
    if (position == _listenerPosition && rotation == _listenerRotation) return;
    _listenerPosition = position;
    _listenerRotation = rotation;
    AudioCommand c;
    c.kind = AudioCommand::Kind::SetListener;
    c.position = position;
    c.rotation = rotation;
    Post(c);
}

bool AudioMixer::Valid(VoiceId voice) const {
    if (voice.IsEmpty() || voice.index >= _slots.size()) return false;
    const Slot& s = _slots[voice.index];
    // A reused slot has a newer playId, so an old id stops matching as soon as its voice is taken
    // over. A released slot fails on claimed even though its playId is still the old one.
    return s.claimed && s.playId == voice.generation;
}

bool AudioMixer::IsPlaying(VoiceId voice) const {
    if (!Valid(voice)) return false;
    const Slot& s = _slots[voice.index];
    // A stop counts at once, before the audio thread has seen it. A natural end shows up when
    // Finish has stored this very play's id; an older id in the flag belongs to an earlier play of
    // the slot.
    return !s.stopRequested && _ended[voice.index].load(std::memory_order_acquire) != s.playId;
}

int AudioMixer::PlayingVoiceCount() const {
    int count = 0;
    for (std::uint32_t i = 0; i < _slots.size(); ++i)
        if (IsPlaying(VoiceId{i, _slots[i].playId})) ++count;
    return count;
}

// Frees what the audio thread has finished with. It works by polling atomics, so a buffer may
// outlive its sound until the next Commit or Play.
void AudioMixer::ReleaseFinished() {
    for (std::uint32_t i = 0; i < _slots.size(); ++i) {
        Slot& s = _slots[i];
        // The acquire load pairs with the release store in Finish: once the id is visible here,
        // the audio thread has dropped its sample pointer and the buffer can go.
        if (s.claimed && _ended[i].load(std::memory_order_acquire) == s.playId) {
            s.claimed = false;
            s.samples.reset();
        }
    }
    // A stolen voice's old buffer is held until the Play that replaced it has been applied. With
    // applied at 12, entries up to sequence 12 are dropped and 13 stays.
    const std::uint64_t applied = _applied.load(std::memory_order_acquire);
    std::erase_if(_retired, [applied](const Retired& r) { return r.sequence <= applied; });
}

// Returns a slot index, or -1 when each voice holds a looping sound that was not asked to stop.
// The slot may still be claimed, in which case Play has to retire its old buffer.
int AudioMixer::ClaimSlot() {
    ReleaseFinished();
    int best = -1;
    for (std::size_t i = 0; i < _slots.size(); ++i)
        if (!_slots[i].claimed) return static_cast<int>(i);
    // Every voice is busy: a voice already asked to stop first, else the oldest non-looping sound.
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        const Slot& s = _slots[i];
        if (s.stopRequested) return static_cast<int>(i);
        if (!s.loop && (best < 0 || s.order < _slots[static_cast<std::size_t>(best)].order))
            best = static_cast<int>(i);
    }
    return best;
}

VoiceId AudioMixer::Play(const AudioClip& clip, const VoiceParams& params) {
    if (clip.Empty()) return {};
    const int index = ClaimSlot();
    // Nothing has been posted or changed yet, so a refused play leaves all the running voices as
    // they were.
    if (index < 0) {
        ++_droppedPlays;
        return {};
    }
    Slot& s = _slots[static_cast<std::size_t>(index)];
    if (++_nextPlayId == 0) ++_nextPlayId;  // 0 means "never played"

    AudioCommand c;
    c.kind = AudioCommand::Kind::Play;
    c.voice = static_cast<std::uint32_t>(index);
    c.playId = _nextPlayId;
    // The command carries a bare pointer; the shared_ptr stored in the slot below is what keeps
    // the samples alive.
    c.samples = clip.Samples().data();
    c.frames = static_cast<std::uint32_t>(clip.FrameCount());
    c.channels = static_cast<std::uint8_t>(clip.Channels());
    c.flag = params.loop;
    c.spatial = params.spatial;
    c.group = static_cast<std::uint8_t>(params.group >= 0 && params.group < GroupCount() ? params.group : 0);
    c.value = ClampVolume(params.volume);
    c.pitch = ClampPitch(params.pitch);
    c.minDistance = std::max(0.0f, params.minDistance);
    // Keeps the divisor in UpdateGains above zero: a minimum of 5 with a maximum of 2 gives a
    // maximum of 5.001.
    c.maxDistance = std::max(c.minDistance + 1e-3f, params.maxDistance);
    c.position = params.position;
    // Post comes before the old buffer is retired, because the Retired entry takes _posted as its
    // sequence and that must be the number of this Play.
    Post(c);

    // A stolen voice may still be read by the audio thread until it applies this Play.
    if (s.claimed && s.samples) _retired.push_back(Retired{_posted, std::move(s.samples)});
    s.samples = clip.Buffer();
    s.playId = _nextPlayId;
    s.claimed = true;
    s.stopRequested = false;
    s.loop = params.loop;
    s.order = ++_nextOrder;
    return VoiceId{static_cast<std::uint32_t>(index), s.playId};
}

void AudioMixer::Stop(VoiceId voice) {
    if (!Valid(voice)) return;
    Slot& s = _slots[voice.index];
    // A second Stop for the same play posts nothing. The slot stays claimed until the audio thread
    // confirms the end, since it may still be reading the samples.
    if (s.stopRequested) return;
    s.stopRequested = true;
    AudioCommand c;
    c.kind = AudioCommand::Kind::Stop;
    c.voice = voice.index;
    c.playId = voice.generation;
    Post(c);
}

void AudioMixer::StopAll() {
    // Marks the slots now so IsPlaying turns false at once. A Play issued after this call is
    // unaffected, because commands are applied in posting order.
    for (Slot& s : _slots)
        if (s.claimed) s.stopRequested = true;
    AudioCommand c;
    c.kind = AudioCommand::Kind::StopAll;
    Post(c);
}

void AudioMixer::SetVolume(VoiceId voice, float volume) {
    // The sound may still end between this check and the moment the command is applied; Apply then
    // drops the command because the voice is inactive or has another playId.
    if (!IsPlaying(voice)) return;
    AudioCommand c;
    c.kind = AudioCommand::Kind::SetVolume;
    c.voice = voice.index;
    c.playId = voice.generation;
    c.value = ClampVolume(volume);
    Post(c);
}

void AudioMixer::SetPitch(VoiceId voice, float pitch) {
    if (!IsPlaying(voice)) return;
    AudioCommand c;
    c.kind = AudioCommand::Kind::SetPitch;
    c.voice = voice.index;
    c.playId = voice.generation;
    c.value = ClampPitch(pitch);
    Post(c);
}

void AudioMixer::SetLoop(VoiceId voice, bool loop) {
    if (!IsPlaying(voice)) return;
    // ClaimSlot reads this copy: a voice whose loop is switched off becomes a candidate for
    // stealing, and one switched on is spared.
    _slots[voice.index].loop = loop;
    AudioCommand c;
    c.kind = AudioCommand::Kind::SetLoop;
    c.voice = voice.index;
    c.playId = voice.generation;
    c.flag = loop;
    Post(c);
}

void AudioMixer::SetPosition(VoiceId voice, const glm::vec3& position) {
    if (!IsPlaying(voice)) return;
    AudioCommand c;
    c.kind = AudioCommand::Kind::SetPosition;
    c.voice = voice.index;
    c.playId = voice.generation;
    c.position = position;
    Post(c);
}

void AudioMixer::Post(AudioCommand command) {
    // Numbers start at 1 and grow by one per command, including those that go to the overflow, so
    // one number in _applied covers all earlier commands.
    command.sequence = ++_posted;
    // Keep the order: once something waits in the overflow, everything after it waits too.
    if (!_overflow.empty() || !_ring.TryPush(command)) _overflow.push_back(command);
}

void AudioMixer::Commit() {
    std::size_t sent = 0;
    while (sent < _overflow.size() && _ring.TryPush(_overflow[sent])) ++sent;
    // Only the commands that fitted are removed. The rest keep their order at the front for the
    // next call, and Post keeps queueing behind them.
    if (sent > 0) _overflow.erase(_overflow.begin(), _overflow.begin() + static_cast<std::ptrdiff_t>(sent));
    ReleaseFinished();
}

// ---------------------------------------------------------------------------------------------
// audio thread

void AudioMixer::Finish(std::uint32_t index) {
    Voice& v = _voices[index];
    v.active = false;
    v.samples = nullptr;
    // Must come last: after this store the game thread may free the samples, so the voice must
    // already have let go of them.
    _ended[index].store(v.playId, std::memory_order_release);
}

void AudioMixer::Apply(const AudioCommand& c) {
    using Kind = AudioCommand::Kind;
    switch (c.kind) {
        case Kind::Play: {
            Voice& v = _voices[c.voice];
            // Resets the read head and ramp along with the rest. A replaced sound is not reported
            // through _ended; its slot already carries the new playId, so nobody waits for the old
            // one.
            v = Voice{};
            v.active = true;
            v.fresh = true;
            v.loop = c.flag;
            v.spatial = c.spatial;
            v.channels = c.channels;
            v.group = c.group;
            v.playId = c.playId;
            v.frames = c.frames;
            v.samples = c.samples;
            v.pitch = c.pitch;
            v.volume = c.value;
            v.minDistance = c.minDistance;
            v.maxDistance = c.maxDistance;
            v.worldPosition = c.position;
            return;
        }
        case Kind::StopAll:
            for (std::uint32_t i = 0; i < _voices.size(); ++i)
                if (_voices[i].active) Finish(i);
            return;
        case Kind::SetGroupGain:
            _groupGain[c.group] = c.value;
            return;
        case Kind::SetMasterGain:
            _audioMaster = c.value;
            return;
        case Kind::SetListener:
            _earPosition = c.position;
            // Only the right axis is kept, since panning is the sole use of the listener's
            // rotation.
            _earRight = c.rotation * glm::vec3(1.0f, 0.0f, 0.0f);
            return;
        default:
            break;
    }
    // Commands addressed to one play of one voice.
    Voice& v = _voices[c.voice];
    // Drops commands that arrive after their sound ended or after the voice was given to a newer
    // play.
    if (!v.active || v.playId != c.playId) return;
    switch (c.kind) {
        case Kind::Stop:
            Finish(c.voice);
            break;
        case Kind::SetVolume:
            v.volume = c.value;
            break;
        case Kind::SetPitch:
            v.pitch = c.value;
            break;
        case Kind::SetLoop:
            v.loop = c.flag;
            break;
        case Kind::SetPosition:
            v.worldPosition = c.position;
            break;
        default:
            break;
    }
}

// Runs once per block, so moves and volume changes take effect at block boundaries and the ramp
// smooths the step.
void AudioMixer::UpdateGains(Voice& v) {
    float gain = v.volume * _groupGain[v.group] * _audioMaster;
    float left = gain, right = gain;
    if (v.spatial) {
        const glm::vec3 offset = v.worldPosition - _earPosition;
        const float distance = glm::length(offset);
        float attenuation = 1.0f;
        if (distance >= v.maxDistance) {
            attenuation = 0.0f;
        } else if (distance > v.minDistance) {
            // With distances 1 and 50, a sound at 25.5 gets 1 - 24.5 / 49 = 0.5.
            attenuation = 1.0f - (distance - v.minDistance) / (v.maxDistance - v.minDistance);
        }
        float pan = 0.0f;  // -1 left .. +1 right
        // A sound practically at the ear has no direction, so it stays centred and the division by
        // a near-zero distance is avoided.
        if (distance > 1e-4f) pan = std::clamp(glm::dot(offset / distance, _earRight), -1.0f, 1.0f);
        const float far = 1.0f - kFarSideLevel;
        // Only the far channel is lowered. At pan 0.5 the left factor is 1 - 0.75 * 0.5 = 0.625
        // and the right stays 1.
        left = gain * attenuation * (pan > 0.0f ? 1.0f - far * pan : 1.0f);
        right = gain * attenuation * (pan < 0.0f ? 1.0f + far * pan : 1.0f);
    }
    if (v.fresh) {
        v.fresh = false;
        v.gainL = v.targetL = left;
        v.gainR = v.targetR = right;
        v.rampLeft = 0;
        return;
    }
    // Exact comparison works here because unchanged inputs give the same floats; without it a
    // steady voice would restart its ramp every block.
    if (left == v.targetL && right == v.targetR) return;
    v.targetL = left;
    v.targetR = right;
    v.rampLeft = kGainRampFrames;
    // The ramp starts from the current gain, not the old target, so a change in the middle of a
    // ramp causes no jump. It may span several blocks.
    v.stepL = (left - v.gainL) / kGainRampFrames;
    v.stepR = (right - v.gainR) / kGainRampFrames;
}

void AudioMixer::MixVoice(std::uint32_t index, float* out, int frames) {
    Voice& v = _voices[index];
    UpdateGains(v);
    const float* data = v.samples;
    const std::uint32_t count = v.frames;
    const double length = static_cast<double>(count);
    const bool stereo = v.channels == 2;
    for (int i = 0; i < frames; ++i) {
        if (v.rampLeft > 0) {
            v.gainL += v.stepL;
            v.gainR += v.stepR;
            // Landing on the stored target removes the rounding error left by the added steps.
            if (--v.rampLeft == 0) {
                v.gainL = v.targetL;
                v.gainR = v.targetR;
            }
        }
        // The read head is in [0, length) here: it starts at 0 in a non-empty clip, and the end of
        // the loop wraps it or finishes the voice. At 2.25 the output is three quarters of frame 2
        // and one quarter of frame 3.
        const auto i0 = static_cast<std::uint32_t>(v.position);
        const float frac = static_cast<float>(v.position - static_cast<double>(i0));
        std::uint32_t i1 = i0 + 1;
        if (i1 >= count) i1 = v.loop ? 0 : i0;  // wrap when looping, hold the last sample otherwise
        float l, r;
        if (stereo) {
            const float* a = data + 2 * static_cast<std::size_t>(i0);
            const float* b = data + 2 * static_cast<std::size_t>(i1);
            l = a[0] + (b[0] - a[0]) * frac;
            r = a[1] + (b[1] - a[1]) * frac;
        } else {
            l = r = data[i0] + (data[i1] - data[i0]) * frac;
        }
        out[2 * i] += l * v.gainL;
        out[2 * i + 1] += r * v.gainR;

        v.position += v.pitch;
        if (v.position >= length) {
            if (!v.loop) {
                // Return at once, since the buffer behind data may be freed after Finish. The rest
                // of the block simply lacks this voice.
                Finish(index);
                return;
            }
            // A remainder, not one subtraction, because a step can pass a short clip more than
            // once: length 3 at pitch 8 goes from 0 to 8 and wraps to 2.
            v.position = std::fmod(v.position, length);
        }
    }
}

void AudioMixer::SkipVoice(std::uint32_t index, int frames) {
    Voice& v = _voices[index];
    // Needed even without output: it clears fresh and starts ramps, so a later Mix continues with
    // the right gains.
    UpdateGains(v);
    const double length = static_cast<double>(v.frames);
    // The same steps as MixVoice, one frame at a time, so a voice ends on the same frame.
    for (int i = 0; i < frames; ++i) {
        if (v.rampLeft > 0) {
            v.gainL += v.stepL;
            v.gainR += v.stepR;
            if (--v.rampLeft == 0) {
                v.gainL = v.targetL;
                v.gainR = v.targetR;
            }
        }
        v.position += v.pitch;
        if (v.position >= length) {
            if (!v.loop) {
                Finish(index);
                return;
            }
            v.position = std::fmod(v.position, length);
        }
    }
}

void AudioMixer::ApplyCommands() {
    AudioCommand c;
    std::uint64_t last = 0;
    while (_ring.TryPop(c)) {
        Apply(c);
        last = c.sequence;
    }
    // Published after the whole batch, when no voice points at a replaced buffer any more.
    // Sequence 0 is never posted, so it means the ring was empty.
    if (last != 0) _applied.store(last, std::memory_order_release);
}

void AudioMixer::Mix(float* out, int frames) {
    ApplyCommands();
    // A call with no frames still applies the commands, so stops and buffer releases go on.
    if (frames <= 0) return;
    std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * kChannels);
    for (std::uint32_t i = 0; i < _voices.size(); ++i)
        if (_voices[i].active) MixVoice(i, out, frames);
    // Clamps the sum, not each voice: two voices at 0.8 give 1.6 and come out as 1, while 0.8 and
    // -0.5 mix to 0.3 untouched.
    for (int i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

void AudioMixer::Skip(int frames) {
    ApplyCommands();
    if (frames <= 0) return;
    for (std::uint32_t i = 0; i < _voices.size(); ++i)
        if (_voices[i].active) SkipVoice(i, frames);
}

}  // namespace engine

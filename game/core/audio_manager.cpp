/*
 * Plays one-shot sounds, looping background sounds and music on sources created up front. A
 * one-shot goes from Play to a channel, which picks a source index from its available and busy
 * lists and starts it through PlayAtIndex. Background sounds wait in _backgroundObjects;
 * SortBackgrounds puts the nearest into _closestBackgrounds, where the slot number is also the
 * source index on the background channel. These slots hold positions in _backgroundObjects, so
 * adding or removing an entry must be followed by a sort. Update moves the heard sounds each frame
 * and sorts on a timer.
 */
#include "game/core/audio_manager.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "engine/assets/instantiate.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/decibel.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "game/core/game_manager.h"
#include "game/persistence/save_manager.h"

namespace {
// The typed pointer is paired with a handle that tells whether the component still exists;
// Instance needs both.
AudioManager* g_instance = nullptr;
engine::Handle<engine::Component> g_instanceHandle;

// Tag of our subscription to the save manager's save attempts.
constexpr int kRefreshTag = 0;

// The index is copied out before the erase, which would otherwise lose it. With [0, 1, 2] and
// position 0 the result is [1, 2, 0]. The position must lie inside the list.
void MoveToBack(std::vector<int>& list, std::size_t at) {
    const int index = list[at];
    list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    list.push_back(index);
}
}  // namespace

// ---- AudioChannel ----

void AudioManager::AudioChannel::Setup(std::vector<TrackedRef<engine::AudioSource>> sources) {
    // The lists hold positions in _sources, so they are emptied and rebuilt whenever the sources
    // are replaced.
    _sources = std::move(sources);
    _availableSources.clear();
    _busySources.clear();
    // Both lists hold every index at most once: reserving the capacity keeps plays allocation-free.
    _availableSources.reserve(_sources.size());
    _busySources.reserve(_sources.size());
    for (std::size_t i = 0; i < _sources.size(); ++i) _availableSources.push_back(static_cast<int>(i));
    _currentSource = -1;
}

// New starts go to the back of the busy list, so its front is the oldest. With five sources, plays
// one to five take 0 to 4; a sixth, if none was freed, takes 0 again and leaves the busy list as
// 1, 2, 3, 4, 0.
int AudioManager::AudioChannel::Play(const engine::AudioClip* clip, const glm::vec3& point, float pitch,
                                     float volume) {
    int index = -1;
    if (!_availableSources.empty()) {
        index = _availableSources.front();
        _availableSources.erase(_availableSources.begin());
        _busySources.push_back(index);
    } else if (!_busySources.empty()) {
        // Every source is busy: the one started longest ago is cut.
        index = _busySources.front();
        MoveToBack(_busySources, 0);
    } else {
        return -1;
    }
    _currentSource = index;
    PlayAtIndex(clip, point, pitch, volume, index, true);
    return index;
}

void AudioManager::AudioChannel::PlayAtIndex(const engine::AudioClip* clip, const glm::vec3& point, float pitch,
                                             float volume, int index, bool restart) {
    engine::AudioSource* source = Source(index);
    if (!source) return;
    // Moved before the start, so the sound begins at its new place. Pitch and volume below are
    // touched only on a start, not on a mere move.
    source->transform()->SetPosition(point);
    if (restart || !source->IsPlaying() || source->Clip() != clip) {
        source->SetClip(clip);
        source->SetPitch(pitch);
        source->SetVolume(volume);
        source->Play();
    }
}

// Leaves the lists alone: a stopped one-shot source stays busy until FreeStopped runs.
void AudioManager::AudioChannel::Stop(int index) {
    if (engine::AudioSource* source = Source(index)) source->Stop();
}

void AudioManager::AudioChannel::FreeStopped() {
    for (std::size_t i = 0; i < _busySources.size();) {
        engine::AudioSource* source = Source(_busySources[i]);
        if (source && source->IsPlaying()) {
            ++i;
            continue;
        }
        // After the erase the next entry sits at the same position, so i is not advanced. A source
        // that no longer resolves is moved as well.
        _availableSources.push_back(_busySources[i]);
        _busySources.erase(_busySources.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

engine::AudioSource* AudioManager::AudioChannel::Source(int index) const {
    if (index < 0 || index >= Capacity()) return nullptr;
    return _sources[static_cast<std::size_t>(index)].Get();
}

// ---- AudioManager ----

AudioManager::AudioManager() {
    SetUpdatePhases(engine::UpdatePhase::Update);
    // -1 marks an empty slot. The array's default of 0 would point at the first background entry
    // while the list is still empty.
    _closestBackgrounds.fill(-1);
}

AudioManager::~AudioManager() {
    // Compares first, because the destructor of a discarded copy must not clear the pointer to the
    // real instance.
    if (g_instance == this) g_instance = nullptr;
}

AudioManager* AudioManager::Instance() { return g_instanceHandle ? g_instance : nullptr; }

void AudioManager::Fields(engine::Binder& b) {
    b("_globalChannelBase", _globalChannelBase);
    b("_voiceChannelBase", _voiceChannelBase);
    b("_backgroundChannelBase", _backgroundChannelBase);
    b("_musicChannel", _musicChannel);
}

void AudioManager::Awake() {
    if (Instance() && Instance() != this) {
        // A copy returns here with _live still false, so its Update and OnDestroy do nothing, and
        // the instance and its subscription stay untouched.
        engine::Destroy(gameObject());
        return;
    }
    _live = true;
    g_instance = this;
    g_instanceHandle = engine::Handle<engine::Component>(this);
    if (!transform()->Parent())
        if (engine::SceneManager* scenes = gameObject()->Scene()->Manager()) scenes->DontDestroyOnLoad(gameObject());

    BuildChannel(_globalChannel, _globalChannelBase.Get(), kGlobalSources);
    BuildChannel(_voiceChannel, _voiceChannelBase.Get(), kVoiceSources);
    if (engine::GameObject* music = _musicChannel.Get())
        if (auto* source = music->GetComponent<engine::AudioSource>()) {
            source->SetLoop(true);
            _music = TrackedRef<engine::AudioSource>(source);
        }
    // Looping is set on the template before BuildChannel copies it, so that the copies loop too.
    // In the other order the background sounds would end after one pass.
    if (engine::GameObject* base = _backgroundChannelBase.Get())
        if (auto* source = base->GetComponent<engine::AudioSource>()) source->SetLoop(true);
    BuildChannel(_backgroundChannel, _backgroundChannelBase.Get(), kBackgroundSources);
    _backgroundObjects.reserve(16);

    SubscribeToSaves();
}

// The template itself is not part of the channel, only its copies. A missing template, or one
// without an audio source, gives a channel with no sources, whose Play returns -1 and stays
// silent.
void AudioManager::BuildChannel(AudioChannel& target, engine::GameObject* base, int count) {
    std::vector<TrackedRef<engine::AudioSource>> sources;
    if (base && base->GetComponent<engine::AudioSource>()) {
        for (int i = 0; i < count; ++i) {
            engine::GameObject* copy = engine::Instantiate(*base->Scene(), *base, base->transform()->Parent());
            // A template named "Voice" with a count of 3 gives "Voice 0", "Voice 1" and "Voice 2".
            copy->SetName(base->Name() + " " + std::to_string(i));
            sources.emplace_back(copy->GetComponent<engine::AudioSource>());
        }
    }
    target.Setup(std::move(sources));
}

// Returns with _saveManager unset while there is no save manager or it has no core; Update sees
// that and tries again next frame.
void AudioManager::SubscribeToSaves() {
    SaveManager* saves = SaveManager::Instance();
    if (!saves || !saves->Core()) return;
    _saveManager = engine::Handle<engine::Component>(saves);
    saves->OnSaveAttempt().SubscribeOwned(this, kRefreshTag, [this] { RefreshSettings(); });
    // Applied at once, so the saved volumes count from now on and not just after the next save
    // attempt.
    RefreshSettings();
}

void AudioManager::OnDestroy() {
    if (!_live) return;
    // The handle stores a plain component, hence the cast. If the save manager is already gone the
    // cast gives null and there is nothing to unsubscribe from.
    if (auto* saves = dynamic_cast<SaveManager*>(_saveManager.Get()); saves && saves->Core())
        saves->OnSaveAttempt().UnsubscribeAll(this);
    _live = false;
    if (g_instance == this) {
        g_instance = nullptr;
        g_instanceHandle.Reset();
    }
}

void AudioManager::Update() {
    if (!_live) return;
    // A save manager that woke after us (or a new one) is followed from the next frame on.
    if (!_saveManager) SubscribeToSaves();
    // Done every frame, apart from the timed sort, so that moving sounds do not jump from place to
    // place in half-second steps.
    FollowBackgrounds();
    if (_sortRate.Tick(true)) {
        SortBackgrounds();
        _globalChannel.FreeStopped();
        _voiceChannel.FreeStopped();
        _backgroundChannel.FreeStopped();
    }
}

// The channel's source index is not passed back, so callers start a sound here and let it run out.
void AudioManager::Play(const engine::AudioClip* clip, const glm::vec3& point, channel target, float pitch,
                        float volume) {
    if (!clip) return;
    if (target == channel::Voice)
        _voiceChannel.Play(clip, point, pitch, volume);
    else
        _globalChannel.Play(clip, point, pitch, volume);
}

void AudioManager::PlayMusic(const engine::AudioClip* clip) {
    engine::AudioSource* music = _music.Get();
    if (!music || !clip) return;
    // The clip that is already sounding goes on; a stopped one starts again.
    if (music->Clip() == clip && music->IsPlaying()) return;
    // Only the clip changes; volume, pitch and looping stay as set on the music source.
    music->SetClip(clip);
    music->Play();
}

void AudioManager::StopMusic() {
    if (engine::AudioSource* music = _music.Get()) music->Stop();
}

// Entries are keyed by origin, so giving an object a different sound means removing the old one
// first. The clip is kept as a plain pointer and used again at later sorts, so it must stay loaded
// as long as the entry exists.
void AudioManager::AddBackgroundAudio(engine::Transform* origin, const engine::AudioClip* clip, float volume,
                                      float pitch) {
    if (!origin || !clip) return;
    const engine::Handle<engine::Transform> key(origin);
    for (const BackgroundData& data : _backgroundObjects)
        if (data._object == key) return;
    BackgroundData data;
    data._object = key;
    data._clip = clip;
    data._volume = volume;
    data._pitch = pitch;
    _backgroundObjects.push_back(data);
    // Sorting now lets a near sound start at once, and it may push a farther one out of its slot.
    SortBackgrounds();
}

void AudioManager::RemoveBackgroundAudio(engine::Transform* origin) {
    const engine::Handle<engine::Transform> key(origin);
    for (auto it = _backgroundObjects.begin(); it != _backgroundObjects.end(); ++it)
        if (it->_object == key) {
            // The erase shifts later entries, so the slots must be rebuilt before they are read
            // again. With three entries and slots {2, 0}, removing entry 0 leaves two entries, and
            // slot value 2 would point past the end. Returning right away is enough, since an
            // origin has at most one entry.
            _backgroundObjects.erase(it);
            SortBackgrounds();
            return;
        }
}

engine::Transform* AudioManager::ClosestBackground(int slot) const {
    if (slot < 0 || slot >= kBackgroundSources) return nullptr;
    const int index = _closestBackgrounds[static_cast<std::size_t>(slot)];
    if (index < 0) return nullptr;
    // Can be null for a filled slot too, when the object was destroyed after the last sort.
    return _backgroundObjects[static_cast<std::size_t>(index)]._object.Get();
}

glm::vec3 AudioManager::ListenerPoint() const {
    if (GameManager* game = GameManager::Instance())
        if (engine::Transform* player = game->PlayerTransform()) return player->Position();
    if (engine::AudioSystem* audio = engine::AudioSystem::Current()) return audio->Mixer().ListenerPosition();
    // With neither a player nor an audio system, distances are measured from the world origin.
    return glm::vec3(0.0f);
}

void AudioManager::SortBackgrounds() {
    // Sounds whose objects are gone (a projectile left behind by a scene load) are dropped.
    std::erase_if(_backgroundObjects, [](const BackgroundData& data) { return !data._object; });

    const glm::vec3 listener = ListenerPoint();
    _closestBackgrounds.fill(-1);
    for (std::size_t i = 0; i < _backgroundObjects.size(); ++i) {
        BackgroundData& data = _backgroundObjects[i];
        const glm::vec3 offset = data._object.Get()->Position() - listener;
        // The squared distance orders sounds just as the real one does and saves a square root.
        data._distance = glm::dot(offset, offset);
        // Into the first slot that is empty or holds a farther sound; the displaced sound moves down
        // while the next slot is empty or farther, and drops out past the last slot.
        int moving = static_cast<int>(i);
        // With squared distances 9, 4 and 1 for entries 0, 1 and 2 the slots go from {0, -1} to
        // {1, 0} to {2, 1}, and entry 0 drops out. The comparison is strict, so at equal distance
        // the entry added earlier keeps its slot.
        for (std::size_t slot = 0; slot < _closestBackgrounds.size() && moving >= 0; ++slot) {
            const int held = _closestBackgrounds[slot];
            if (held < 0 || _backgroundObjects[static_cast<std::size_t>(held)]._distance >
                                _backgroundObjects[static_cast<std::size_t>(moving)]._distance) {
                _closestBackgrounds[slot] = moving;
                moving = held;
            }
        }
    }

    for (int slot = 0; slot < kBackgroundSources; ++slot) {
        const int index = _closestBackgrounds[static_cast<std::size_t>(slot)];
        if (index < 0) {
            _backgroundChannel.Stop(slot);
            continue;
        }
        const BackgroundData& data = _backgroundObjects[static_cast<std::size_t>(index)];
        // The object can be used without a null check because dead entries were erased at the top.
        // Passing false keeps a loop that is already playing this clip from starting over at every
        // sort.
        _backgroundChannel.PlayAtIndex(data._clip, data._object.Get()->Position(), data._pitch, data._volume, slot,
                                       false);
    }
}

void AudioManager::FollowBackgrounds() {
    for (int slot = 0; slot < kBackgroundSources; ++slot) {
        const int index = _closestBackgrounds[static_cast<std::size_t>(slot)];
        if (index < 0) continue;
        engine::Transform* object = _backgroundObjects[static_cast<std::size_t>(index)]._object.Get();
        engine::AudioSource* source = _backgroundChannel.Source(slot);
        if (!object) {
            // Its object was destroyed: silent at once; the next sort drops the entry.
            if (source) source->Stop();
            // Emptying the slot keeps later frames from looking at the dead entry. The slot stays
            // silent until a sort gives it to the next nearest sound.
            _closestBackgrounds[static_cast<std::size_t>(slot)] = -1;
            continue;
        }
        if (source) source->transform()->SetPosition(object->Position());
    }
}

// A volume of 1 gives 0 dB and 0.5 gives about -6 dB. Without an audio system the value is
// dropped, not remembered.
void AudioManager::SetMixerVolume(std::string_view parameter, float volume) {
    engine::AudioSystem* audio = engine::AudioSystem::Current();
    if (!audio) return;
    audio->Mixer().SetGroupVolume(parameter, engine::LinearToDecibel(volume));
}

// Runs after each save attempt and reads the settings as they stand then, so a changed volume is
// heard once a save has been attempted.
void AudioManager::RefreshSettings() {
    SaveManager* saves = SaveManager::Instance();
    if (!saves || !saves->Core()) return;
    SetMixerVolume(_sfxMixer, saves->PlayerSettingsPreferences().Sfx().Value);
    SetMixerVolume(_musicMixer, saves->PlayerSettingsPreferences().Music().Value);
}

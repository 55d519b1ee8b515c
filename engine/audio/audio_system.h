#pragma once
// AudioSystem: the game's audio: one mixer and the device it plays on.
//
// `quillo play` asks for the sound card; if it cannot be opened the system logs one warning and
// goes on with the null device, so the game runs the same without sound. `quillo sim` and tests
// use the null device; attached to an Engine, it advances with the real frame time, so sounds end
// when they would on a sound card.
//
// The newest live AudioSystem is Current(): AudioSource and AudioListener components play through
// it (without one they stay silent).
//
//     engine::AudioSystem audio({.device = engine::AudioSystem::DeviceKind::Sdl});
//     audio.AttachTo(engine);            // commits commands (and advances a null device) each frame
//     audio.Mixer().SetGroupVolume("Music", -6.0f);
#include <memory>

#include "engine/audio/audio_device.h"
#include "engine/audio/audio_mixer.h"
#include "engine/core/engine.h"

namespace engine {

class NullAudioDevice;

class AudioSystem {
public:
    enum class DeviceKind { Null, Sdl };
    struct Options {
        DeviceKind device = DeviceKind::Null;
        AudioMixer::Settings mixer{};
    };

    AudioSystem();
    explicit AudioSystem(Options options);
    // Detaches from the engine, closes the device, then releases the mixer.
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The newest live system, or null.
    static AudioSystem* Current();

    AudioMixer& Mixer() { return *_mixer; }
    AudioDevice& Device() { return *_device; }
    // The null device (tests render through it), or null when a sound card plays.
    NullAudioDevice* Null() { return _null; }
    // True when the sound card was asked for but could not be opened.
    bool FellBack() const { return _fellBack; }

    // Once a frame, at the end of the frame: commit the mixer's commands and, on the null device,
    // mix the frame's real time. Attaching again moves the hook to the new engine.
    void AttachTo(Engine& engine);
    void Detach();

    // The end-of-frame work, for callers that run their own loop. [Units: s]
    void EndFrame(float unscaledDelta);

private:
    std::unique_ptr<AudioMixer> _mixer;
    std::unique_ptr<AudioDevice> _device;
    NullAudioDevice* _null = nullptr;
    bool _fellBack = false;
    Engine* _engine = nullptr;
    HookId _hook = 0;
    // The hook reaches the system through this, so a hook left on an engine that outlived us
    // (engines may be nested) does nothing.
    std::shared_ptr<AudioSystem*> _self;
    AudioSystem* _previous = nullptr;
};

}  // namespace engine

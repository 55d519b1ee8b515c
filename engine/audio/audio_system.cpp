/*
 * Owns the mixer and one output device, and keeps the current instance reachable through a global
 * pointer. The mixer is built first because both kinds of device hold a reference to it; the
 * instance then makes itself current and remembers the one before. Once attached, a frame-end hook
 * runs EndFrame, which commits queued mixer commands.
 */
#include "engine/audio/audio_system.h"

#include <string>

#include "engine/audio/null_audio_device.h"
#include "engine/audio/sdl_audio_device.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace engine {

namespace {
AudioSystem* g_current = nullptr;
}

AudioSystem::AudioSystem() : AudioSystem(Options{}) {}

AudioSystem::AudioSystem(Options options) : _mixer(std::make_unique<AudioMixer>(std::move(options.mixer))) {
    if (options.device == DeviceKind::Sdl) {
        std::string error;
        _device = SdlAudioDevice::Open(*_mixer, error);
        if (!_device) {
            Log::Warning("Audio: could not open the sound device (" + error + "); playing without sound");
            _fellBack = true;
        }
    }
    // Reached both when the null device was asked for and when opening the sound card failed, so
    // _device is set from here on.
    if (!_device) {
        auto null = std::make_unique<NullAudioDevice>(*_mixer);
        _null = null.get();
        _device = std::move(null);
    }
    _self = std::make_shared<AudioSystem*>(this);
    _previous = g_current;
    g_current = this;
}

AudioSystem::~AudioSystem() {
    Detach();
    _self.reset();
    _device.reset();  // the audio thread stops before the mixer goes
    if (g_current == this) g_current = _previous;
}

AudioSystem* AudioSystem::Current() {
    return g_current;
}

void AudioSystem::AttachTo(Engine& engine) {
    Detach();
    _engine = &engine;
    std::weak_ptr<AudioSystem*> self = _self;
    _hook = engine.AddHook(LoopPhase::FrameEnd, [self] {
        if (auto system = self.lock()) (*system)->EndFrame(Time::UnscaledDelta());
    });
}

void AudioSystem::Detach() {
    // Only the current engine is known to be alive; a hook left elsewhere is inert (see _self).
    if (_engine && Engine::Current() == _engine) _engine->RemoveHook(_hook);
    _engine = nullptr;
    _hook = 0;
}

void AudioSystem::EndFrame(float unscaledDelta) {
    _mixer->Commit();
    // With no audio thread, mixing happens here: 1/60 s advances the sounds by 800 frames at 48
    // kHz.
    if (_null) _null->Advance(unscaledDelta);
}

}  // namespace engine

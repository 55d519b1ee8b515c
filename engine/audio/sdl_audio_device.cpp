/*
 * Opens the default sound output and lets SDL's audio thread pull samples from the mixer through
 * Callback. Open starts the audio subsystem, opens the device paused, fills in the object and only
 * then unpauses it; the destructor closes the device before it releases the subsystem.
 */
#include "engine/audio/sdl_audio_device.h"

#include <SDL.h>

#include "engine/audio/audio_mixer.h"

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(AudioMixer& mixer, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice(mixer));

    SDL_AudioSpec want{};
    want.freq = AudioMixer::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    // The callback gets this raw pointer, which stays valid when the unique_ptr is returned
    // because the object itself does not move.
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware takes.
    const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (id == 0) {
        error = SDL_GetError();
        // The device id is still 0, so the destructor will not balance the init; it is done here.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    device->_device = id;
    const char* driver = SDL_GetCurrentAudioDriver();
    device->_name = std::string("sdl:") + (driver ? driver : "unknown");
    SDL_PauseAudioDevice(id, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (_device != 0) {
        SDL_CloseAudioDevice(_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

long long SdlAudioDevice::FramesMixed() const {
    return _framesMixed.load(std::memory_order_relaxed);
}

void SdlAudioDevice::Callback(void* self, std::uint8_t* stream, int bytes) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    // The byte count covers both channels: 8192 bytes of float stereo are 1024 frames.
    const int frames = bytes / static_cast<int>(sizeof(float) * AudioMixer::kChannels);
    device->_mixer.Mix(reinterpret_cast<float*>(stream), frames);
    device->_framesMixed.fetch_add(frames, std::memory_order_relaxed);
}

}  // namespace engine

#pragma once
// AudioDevice: where the mixer's output goes.
//
//  - NullAudioDevice (engine/audio/null_audio_device.h): no sound; mixes on demand on the calling
//    thread (`quillo sim`, tests).
//  - SdlAudioDevice (engine/audio/sdl_audio_device.h): the sound card, through SDL2's audio thread.
#include <string_view>

namespace engine {

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // "null", or "sdl:" and the SDL driver name ("sdl:pulseaudio", "sdl:dummy").
    virtual std::string_view Name() const = 0;
    // True when the device pulls samples by itself in real time (on its own thread).
    virtual bool PullsInRealTime() const = 0;
};

}  // namespace engine

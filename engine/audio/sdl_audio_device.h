#pragma once
// SdlAudioDevice: the sound card through SDL2. SDL's audio thread calls the mixer for every
// buffer (48 kHz, float stereo, 1024 frames; SDL converts if the hardware wants another format).
//
// Opening can fail (no sound card, no audio server, SDL_AUDIODRIVER naming a missing driver):
// Open() then returns null and says why; the caller goes on with a NullAudioDevice.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/audio_device.h"

namespace engine {

class AudioMixer;

class SdlAudioDevice final : public AudioDevice {
public:
    // Opens the default output device and starts pulling from `mixer`, which must outlive the
    // device. Null on failure, with the reason in `error`.
    static std::unique_ptr<SdlAudioDevice> Open(AudioMixer& mixer, std::string& error);
    // Stops the audio thread (waits for a callback in progress) and closes the device.
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    std::string_view Name() const override { return _name; }
    bool PullsInRealTime() const override { return true; }

    // Frames the audio thread has mixed so far.
    long long FramesMixed() const;

private:
    explicit SdlAudioDevice(AudioMixer& mixer) : _mixer(mixer) {}
    static void Callback(void* self, std::uint8_t* stream, int bytes);

    AudioMixer& _mixer;
    std::uint32_t _device = 0;
    std::string _name;
    std::atomic<long long> _framesMixed{0};
};

}  // namespace engine

#pragma once
// AudioCommand: one message from the game thread to the audio thread (AudioMixer internals).
// Plain data, copied through a lock-free ring; pointers in it refer to sample buffers that the game
// side keeps alive until the audio thread has acknowledged that it no longer reads them.
#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

struct AudioCommand {
    enum class Kind : std::uint8_t {
        Play,           // start `voice` with every voice field below (replaces what it played)
        Stop,           // stop `voice` if it still plays `playId`
        StopAll,        // stop every voice
        SetVolume,      // voice volume = value
        SetPitch,       // voice pitch = value
        SetLoop,        // voice loop = flag
        SetPosition,    // voice position = position
        SetGroupGain,   // group `group` linear gain = value
        SetMasterGain,  // master linear gain = value
        SetListener,    // listener pose = position, rotation
    };

    Kind kind = Kind::Stop;
    bool flag = false;     // loop (Play, SetLoop)
    bool spatial = false;  // Play
    std::uint8_t channels = 1;
    std::uint8_t group = 0;  // Play, SetGroupGain
    std::uint32_t voice = 0;
    std::uint32_t playId = 0;
    std::uint32_t frames = 0;
    std::uint64_t sequence = 0;                  // posting order, acknowledged by the audio thread
    const float* samples = nullptr;              // Play: interleaved samples, `frames` * `channels`
    float value = 0.0f;                          // volume, pitch or gain
    float pitch = 1.0f;                          // Play
    float minDistance = 1.0f;                    // Play
    float maxDistance = 50.0f;                   // Play
    glm::vec3 position{0.0f};                    // Play, SetPosition, SetListener
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // SetListener
};

}  // namespace engine

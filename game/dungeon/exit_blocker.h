#pragma once
// ExitBlocker: the barrier that seals a connected exit of a room while its enemies fight. The
// level keeps a small pool of them (LevelPrefabSticher); the template's colliders keep the player
// from passing while it is active.
//
//  - BlockerStart: activates the object, plays every particle effect and the seal sound.
//  - BlockerStop: stops the effects, plays the open sound and fades out: the object deactivates
//    itself `timeToDisable` seconds (scaled time) later.
//
//     {"type": "ExitBlocker", "timeToDisable": 1, "particles": ["#Sparks"],
//      "sealSound": {"_clip": "sounds/door.json"}, "openSound": {"_clip": "sounds/door.json"}}
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_ref.h"
#include "engine/fx/particle_system.h"
#include "game/core/audio_data.h"

namespace LevelGeneration {

class ExitBlocker final : public engine::Component {
    QUILLO_COMPONENT(ExitBlocker)

public:
    ExitBlocker();
    void Fields(engine::Binder& b) override;

    void BlockerStart();
    void BlockerStop();

    // Seconds between BlockerStop and the deactivation. [Units: s] [Limit: >= 0] Default 1.
    float timeToDisable = 1.0f;
    std::vector<engine::ObjectRef<engine::ParticleSystem>> particles;
    // Played where the blocker stands (nothing without a clip).
    AudioData sealSound;
    AudioData openSound;

    // ---- runtime ----
    float timer = 0.0f;  // [Units: s] left until the deactivation
    bool isDisabling = false;

protected:
    void Update() override;
};

}  // namespace LevelGeneration

#pragma once
// AudioListener: the ear of spatial sounds, usually on the camera. While it is active and enabled
// it hands its object's position and rotation to the current AudioSystem's mixer when it is
// enabled and after every frame's updates. Keep one per scene; with several, the last one updated
// wins. Without a listener the ear stays where it was last put (the origin at first).
#include "engine/core/component.h"

namespace engine {

class AudioListener final : public Component {
    QUILLO_COMPONENT(AudioListener)

public:
    AudioListener();
    // Hands the pose to the mixer now (the frame's update does this by itself).
    void Publish() const;

protected:
    void OnEnable() override { Publish(); }
    void LateUpdate() override { Publish(); }
};

}  // namespace engine

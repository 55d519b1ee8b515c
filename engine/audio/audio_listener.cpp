/*
 * Sends the object's pose to the current audio system's mixer in the late update, or nothing when
 * system or transform is missing.
 */
#include "engine/audio/audio_listener.h"

#include "engine/audio/audio_system.h"
#include "engine/core/transform.h"

namespace engine {

AudioListener::AudioListener() {
    SetUpdatePhases(UpdatePhase::LateUpdate);
}

void AudioListener::Publish() const {
    AudioSystem* system = AudioSystem::Current();
    const Transform* t = transform();
    if (!system || !t) return;
    system->Mixer().SetListener(t->Position(), t->Rotation());
}

}  // namespace engine

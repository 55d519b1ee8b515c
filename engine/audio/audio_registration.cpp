/*
 * Registers AudioClip as the asset type of the sounds folder and adds the two audio components to
 * the component registry, in two separate calls.
 */
#include "engine/audio/audio_registration.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"

namespace engine {

void RegisterAudioAssets(AssetDatabase& database) {
    database.RegisterType<AudioClip>(kSoundsFolder);
}

void RegisterAudioComponents() {
    ComponentRegistry::Register<AudioSource, AudioListener>();
}

}  // namespace engine

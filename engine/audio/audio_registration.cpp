#include "engine/audio/audio_registration.h"

#include "engine/assets/asset_database.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/json_binder.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_definition.h"
#include "engine/audio/sound_synthesizer.h"

namespace engine {

void AudioClip::ReadContent(JsonReader& reader) {
    SoundDefinition definition;
    if (!reader.Read(definition)) return;
    *this = SynthesizeSound(definition, reader.File());
}

void RegisterAudioAssets(AssetDatabase& database) { database.RegisterType<AudioClip>(kSoundsFolder); }

void RegisterAudioComponents() { ComponentRegistry::Register<AudioSource, AudioListener>(); }

}  // namespace engine

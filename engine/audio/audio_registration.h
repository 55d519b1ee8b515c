#pragma once
// Registration of the audio types with the content layer, called once at start-up:
//  - RegisterAudioAssets: every file under sounds/ is a SoundDefinition, loaded as the AudioClip
//    it synthesizes, so `AssetRef<engine::AudioClip>` fields name a sound by its content path
//    ("sounds/hit.json");
//  - RegisterAudioComponents: AudioSource and AudioListener for templates and scene files.
namespace engine {

class AssetDatabase;

// Folder of the sound definitions in the content folder.
inline constexpr const char* kSoundsFolder = "sounds";

void RegisterAudioAssets(AssetDatabase& database);
void RegisterAudioComponents();

}  // namespace engine

#pragma once
// The sound cache: synthesized clips kept on disk, so a start-up does not synthesize again what
// an earlier one already did.
//
//     AudioClip clip = CachedSynthesizeSound(definition, "sounds/hit.json");
//
// A clip is stored under the cache folder (SoundCacheDir) as "<key>.snd", where the key is a hash
// of the definition's content (every field, as its JSON text) and of the synthesizer's version;
// a changed definition is a new key. A file that is missing, cut short, of another version or
// whose sample checksum does not match is ignored: the sound is synthesized and the file written
// again. Writes go to a temporary file that is renamed into place, so a reader never sees half a
// file; a failed write (read-only disk) only costs the next start-up the synthesis again.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/sound_definition.h"

namespace engine {

// The clip of `definition` (as SynthesizeSound), from the cache when it holds it.
AudioClip CachedSynthesizeSound(const SoundDefinition& definition, std::string name);

// The cache key of `definition` (what the file is named after).
std::uint64_t SoundCacheKey(const SoundDefinition& definition);

// The cache folder: the override when one is set, else $XDG_CACHE_HOME/quillo (when that
// variable holds an absolute path), else ~/.cache/quillo; empty when none can be found (no
// caching then).
std::filesystem::path SoundCacheDir();
// Uses `dir` as the cache folder (empty: back to the default).
void SetSoundCacheDirOverride(std::filesystem::path dir);
// Turns the cache off (true) or on again.
void SetSoundCacheDisabled(bool disabled);

// The file of `key` in the cache folder (empty without one).
std::filesystem::path SoundCacheFile(std::uint64_t key);

}  // namespace engine

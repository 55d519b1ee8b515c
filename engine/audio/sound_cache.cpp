/*
 * Serves a synthesized clip from disk when a matching file exists, and otherwise synthesizes it
 * and stores the samples for the next start. The definition is hashed into a key, the key names
 * the file, and the file counts only if its header and checksum agree. The folder settings are
 * shared state behind one mutex, held while they are read or set but not during file access. A
 * failed read or write still leaves the caller with a synthesized clip.
 */
#include "engine/audio/sound_cache.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <system_error>
#include <vector>

#include <unistd.h>

#include "engine/assets/json_binder.h"
#include "engine/audio/sound_synthesizer.h"

namespace engine {

namespace {

// Bump when the synthesizer's output changes for the same definition.
constexpr std::uint32_t kSynthesizerVersion = 2;
constexpr std::array<char, 4> kMagic = {'Q', 'S', 'N', 'D'};

// Guards g_override and g_disabled. g_writes is atomic instead, because WriteCached runs without
// the lock.
std::mutex g_mutex;
std::filesystem::path g_override;
bool g_disabled = false;
std::atomic<std::uint64_t> g_writes{0};

// Passing an earlier result as `h` continues that hash, which is how SoundCacheKey joins several
// blocks into one key.
std::uint64_t Fnv1a(const void* data, std::size_t size, std::uint64_t h = 0xcbf29ce484222325ull) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h;
}

// Written and read as raw memory, so the order and width of the fields are the file format, in the
// machine's own byte order. Changing them calls for a new version number.
struct Header {
    std::array<char, 4> magic = kMagic;
    std::uint32_t version = kSynthesizerVersion;
    std::uint64_t key = 0;
    std::uint64_t frames = 0;
    std::uint64_t checksum = 0;  // of the samples' bytes
};

std::optional<std::vector<float>> ReadCached(const std::filesystem::path& file, std::uint64_t key) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Header h;
    if (!in.read(reinterpret_cast<char*>(&h), sizeof h)) return std::nullopt;
    if (h.magic != kMagic || h.version != kSynthesizerVersion || h.key != key) return std::nullopt;
    // Checked before the allocation, so a damaged count cannot ask for a huge buffer. The limit is
    // 61 seconds of samples, one more than the longest sound.
    if (h.frames > static_cast<std::uint64_t>(kMaxSoundSeconds + 1.0f) * AudioClip::kSampleRate) return std::nullopt;
    std::vector<float> samples(static_cast<std::size_t>(h.frames));
    const auto bytes = static_cast<std::streamsize>(samples.size() * sizeof(float));
    if (bytes > 0 && !in.read(reinterpret_cast<char*>(samples.data()), bytes)) return std::nullopt;
    if (in.peek() != std::char_traits<char>::eof()) return std::nullopt;  // trailing bytes
    if (Fnv1a(samples.data(), samples.size() * sizeof(float)) != h.checksum) return std::nullopt;
    return samples;
}

void WriteCached(const std::filesystem::path& file, std::uint64_t key, const std::vector<float>& samples) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return;
    std::filesystem::path temp = file;
    // Unique per process and write: two programs (or threads) filling the cache never share one.
    temp += ".tmp" + std::to_string(static_cast<long long>(::getpid())) + "-" + std::to_string(g_writes++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return;
        Header h;
        h.key = key;
        h.frames = samples.size();
        h.checksum = Fnv1a(samples.data(), samples.size() * sizeof(float));
        out.write(reinterpret_cast<const char*>(&h), sizeof h);
        out.write(reinterpret_cast<const char*>(samples.data()),
                  static_cast<std::streamsize>(samples.size() * sizeof(float)));
        // Flushing brings a full disk to light in the stream state while the temporary file can
        // still be dropped instead of renamed.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(temp, ec);
            return;
        }
    }
    std::filesystem::rename(temp, file, ec);
    if (ec) std::filesystem::remove(temp, ec);
}

}  // namespace

std::uint64_t SoundCacheKey(const SoundDefinition& definition) {
    SoundDefinition copy = definition;  // Fields binds mutable references
    JsonWriter writer;
    writer.Write(copy);
    const std::string text = writer.Dump(-1);
    std::uint64_t h = Fnv1a(&kSynthesizerVersion, sizeof kSynthesizerVersion);
    const int rate = AudioClip::kSampleRate;
    h = Fnv1a(&rate, sizeof rate, h);
    return Fnv1a(text.data(), text.size(), h);
}

std::filesystem::path SoundCacheDir() {
    std::lock_guard lock(g_mutex);
    // Tested first, so switching the cache off wins over an override as well.
    if (g_disabled) return {};
    if (!g_override.empty()) return g_override;
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / "quillo";
    if (const char* home = std::getenv("HOME"); home && *home) return std::filesystem::path(home) / ".cache" / "quillo";
    return {};
}

void SetSoundCacheDirOverride(std::filesystem::path dir) {
    std::lock_guard lock(g_mutex);
    g_override = std::move(dir);
}

void SetSoundCacheDisabled(bool disabled) {
    std::lock_guard lock(g_mutex);
    g_disabled = disabled;
}

std::filesystem::path SoundCacheFile(std::uint64_t key) {
    const std::filesystem::path dir = SoundCacheDir();
    if (dir.empty()) return {};
    char name[32];
    // Zero-padded to 16 digits: key 255 becomes 00000000000000ff.snd.
    std::snprintf(name, sizeof name, "%016llx.snd", static_cast<unsigned long long>(key));
    return dir / name;
}

AudioClip CachedSynthesizeSound(const SoundDefinition& definition, std::string name) {
    const std::uint64_t key = SoundCacheKey(definition);
    const std::filesystem::path file = SoundCacheFile(key);
    if (file.empty()) return SynthesizeSound(definition, std::move(name));
    // The file records no channel count, so the 1 here has to match what SynthesizeSound produces.
    // `name` is moved only after a successful read and is still intact for the synthesis below.
    if (auto samples = ReadCached(file, key)) return AudioClip(std::move(name), 1, std::move(*samples));
    AudioClip clip = SynthesizeSound(definition, std::move(name));
    WriteCached(file, key, std::vector<float>(clip.Samples().begin(), clip.Samples().end()));
    return clip;
}

}  // namespace engine

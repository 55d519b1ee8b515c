// The settings store opening whatever is on disk: it never crashes; a file it cannot parse is kept
// aside byte for byte and the store starts empty; either way a save succeeds and reopening gives
// exactly the values that were in memory.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/platform/key_value_store.h"
#include "fuzz/fuzz_support.h"

namespace fs = std::filesystem;

namespace {

bool SameFloat(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every key of `a` has the same type and value in `b` and the key lists are equal.
bool SameStores(const engine::KeyValueStore& a, const engine::KeyValueStore& b) {
    if (a.Keys() != b.Keys()) return false;
    for (const std::string& key : a.Keys()) {
        // A value of one type reads as the default through the other getters: the two defaults
        // tell the types apart.
        if (a.GetInt(key, 1) != b.GetInt(key, 1) || a.GetInt(key, 2) != b.GetInt(key, 2)) return false;
        if (!SameFloat(a.GetFloat(key, 1.0f), b.GetFloat(key, 1.0f))) return false;
        if (!SameFloat(a.GetFloat(key, 2.0f), b.GetFloat(key, 2.0f))) return false;
        if (a.GetString(key, "\x01") != b.GetString(key, "\x01")) return false;
        if (a.GetString(key, "\x02") != b.GetString(key, "\x02")) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (fuzz::QuietLog(), true);
    (void)quiet;
    const fs::path file = fuzz::FreshFolder() / "settings.kv";
    fuzz::WriteFile(file, data, size);
    const std::string original(reinterpret_cast<const char*>(data), size);

    engine::KeyValueStore store(file);
    if (!store.CorruptCopy().empty()) {
        FUZZ_CHECK(fuzz::ReadFile(store.CorruptCopy()) == original);
        FUZZ_CHECK(store.Keys().empty());
    }
    store.SetInt("FuzzSaved", 1);
    FUZZ_CHECK(store.Save());
    engine::KeyValueStore again(file);
    FUZZ_CHECK(again.CorruptCopy().empty());
    FUZZ_CHECK(SameStores(store, again));
    return 0;
}

/*
 * Keeps a process-wide, mutex-guarded table that maps paths to ids through a hash map and ids back
 * to paths through a deque.
 */
#include "engine/render/texture_names.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace {
// The is_transparent tag lets find take a string_view without building a string.
struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
struct Names {
    std::mutex mutex;
    std::unordered_map<std::string, TextureId, Hash, std::equal_to<>> ids;
    std::deque<std::string> paths{""};  // index = id; deque keeps references stable
};
Names& N() {
    static Names names;
    return names;
}
}  // namespace

TextureId TextureNames::Intern(std::string_view path) {
    if (path.empty()) return 0;
    Names& n = N();
    std::lock_guard lock(n.mutex);
    if (auto it = n.ids.find(path); it != n.ids.end()) return it->second;
    // The deque starts with "" at index 0, so the first real path gets id 1.
    const auto id = static_cast<TextureId>(n.paths.size());
    n.paths.emplace_back(path);
    n.ids.emplace(std::string(path), id);
    return id;
}

const std::string& TextureNames::Path(TextureId id) {
    Names& n = N();
    std::lock_guard lock(n.mutex);
    // The reference stays usable after the lock is released, since entries are never removed or
    // changed.
    return id < n.paths.size() ? n.paths[id] : n.paths[0];
}

}  // namespace engine

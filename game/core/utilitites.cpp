/*
 * Gives names by reference for scene objects and templates. An object's name is copied into one
 * process-wide map on the first request and served from there afterwards, while templates bypass
 * the map.
 */
#include "game/core/utilitites.h"

#include <unordered_map>

#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/object_id.h"

namespace {
std::unordered_map<engine::ObjectId, std::string>& Cache() {
    static std::unordered_map<engine::ObjectId, std::string> cache;
    return cache;
}
}  // namespace

const std::string& Utilitites::GetObjectName(const engine::GameObject* object) {
    static const std::string none;
    if (!object) return none;
    auto& cache = Cache();
    auto it = cache.find(object->Id());
    // Map elements stay put when the table grows, so references returned earlier remain valid
    // until ClearCache().
    if (it == cache.end()) it = cache.emplace(object->Id(), object->Name()).first;
    return it->second;
}

const std::string& Utilitites::GetObjectName(const engine::Template& tmpl) { return tmpl.Name(); }

std::size_t Utilitites::CachedCount() { return Cache().size(); }

void Utilitites::ClearCache() { Cache().clear(); }

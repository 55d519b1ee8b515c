#pragma once
// Utilitites: the name cache. Pools are looked up by the name of what they hold, and reading a
// scene object's name each time would copy strings on every spawn; the cache keeps each object's
// name from the first request on (a later rename is not seen, by design: an object keeps the pool
// it started with).
//
// The cache lives for the whole process and is keyed by stable object ids, which are never reused,
// so a new object can never pick up the name of a dead one. Templates are immutable data assets
// that already hold their name: their form reads it directly.
#include <cstddef>
#include <string>

namespace engine {
class GameObject;
class Template;
}  // namespace engine

class Utilitites {
public:
    // The cached name of `object` (read and stored on the first request). Empty for null.
    static const std::string& GetObjectName(const engine::GameObject* object);
    // The name of a template (its root's name).
    static const std::string& GetObjectName(const engine::Template& tmpl);

    // Names cached so far.
    static std::size_t CachedCount();
    // Forgets every cached name (tests).
    static void ClearCache();
};

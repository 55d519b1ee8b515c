#pragma once
// SpawnPool: one named pool of template instances. Instances are scene objects that are never
// destroyed by the pool: a despawned instance is deactivated and kept, and the next spawn of the same
// template takes it again instead of instantiating a new copy.
//
//  - Spawn(tmpl, position, rotation) places the instance at a world pose at the scene root;
//    Spawn(tmpl, parent) puts it under `parent` (null: the root) at the template's local pose. A
//    despawned instance made from the same template is reused (the one despawned longest ago);
//    otherwise a new one is instantiated. Either way the instance is posed while inactive and then
//    activated, so its OnEnable callbacks see where it is. A spawn never fails for a live scene.
//  - Despawn(instance) returns a spawned instance now: it is deactivated (OnDisable runs under its
//    current parent) and then moved to the scene root, so a parent destroyed later does not take it
//    along. Despawn(instance, delay) does the same after `delay` seconds of scaled time, counted by
//    Tick. A delayed despawn is CANCELLED when the instance is despawned before it is due (also by
//    a later immediate despawn, and so also when the instance is respawned afterwards): a stale
//    timer never returns the instance's next use. A second delay replaces the first.
//  - IsSpawned(instance): the pool holds the instance and it is currently out of the pool.
//  - Instances destroyed by someone else (a scene load, game code) are noticed through weak
//    handles: they are never handed out again and are dropped from the pool.
//
// Steady state (every instance made) allocates nothing: spawn, despawn and Tick only walk the
// pool's fixed list. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/object_id.h"

namespace engine {

class Scene;
class Template;
class Transform;

class SpawnPool {
public:
    // A pool whose instances live in `scene` (which outlives the pool).
    SpawnPool(Scene& scene, std::string name);
    SpawnPool(const SpawnPool&) = delete;
    SpawnPool& operator=(const SpawnPool&) = delete;

    const std::string& Name() const { return _name; }

    // An instance of `tmpl` at a world pose, at the scene root. [Units: world units]
    Transform* Spawn(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation);
    // An instance of `tmpl` under `parent` (null: the scene root) at the template's local pose.
    Transform* Spawn(const Template& tmpl, Transform* parent);

    // Takes a live object into the pool: spawned when it is active in itself, despawned otherwise.
    // `source` is the template whose spawns may reuse it (null: no spawn reuses it, but it can be
    // despawned and asked about like any instance). False when the object is null, in another
    // scene, or already in the pool.
    bool Add(GameObject* instance, const Template* source = nullptr);

    // Returns a spawned instance to the pool now. False (nothing changes) when the pool does not hold
    // it or it is already despawned.
    bool Despawn(Transform* instance);
    // Returns it after `delay` seconds of scaled time. [Units: s] [Limit: > 0; 0 or less = now]
    // False (nothing changes) when the pool does not hold it spawned.
    bool Despawn(Transform* instance, float delay);
    bool IsSpawned(const Transform* instance) const;
    bool Contains(const Transform* instance) const;

    // Advances the delayed despawns by `dt` seconds of scaled time. [Units: s] [Limit: >= 0]
    void Tick(float dt);

    // Live instances held (spawned or not), and how many of them are spawned.
    std::size_t Count() const;
    std::size_t SpawnedCount() const;
    // Delayed despawns waiting.
    std::size_t PendingDespawns() const { return _pending; }

private:
    struct Entry {
        Handle<GameObject> object;
        const Template* source = nullptr;
        bool spawned = false;
        float despawnIn = 0.0f;  // time left of a delayed despawn [Units: s]
        bool delayed = false;
        std::uint64_t despawnedAt = 0;  // order of the last despawn (reuse takes the oldest)
    };

    Entry* Find(const Transform* instance);
    const Entry* Find(const Transform* instance) const;
    // A despawned live instance of `tmpl`, or null.
    Entry* Reusable(const Template& tmpl);
    Entry& Track(GameObject* object, const Template* source, bool spawned);
    void DespawnEntry(Entry& entry);
    void CancelDelay(Entry& entry);
    // Drops entries whose objects are gone (deferred while a Tick walks the list).
    void DropDead();

    Scene& _scene;
    std::string _name;
    std::vector<Entry> _entries;
    std::unordered_map<ObjectId, std::size_t> _index;  // instance transform id -> entry
    std::size_t _pending = 0;
    std::uint64_t _despawnCounter = 0;
    int _ticking = 0;
    bool _dropWanted = false;
};

}  // namespace engine

/*
 * Keeps template instances in a vector of entries, with a map from transform id to vector
 * position. Spawn first looks for a despawned entry of the same template and otherwise
 * instantiates and tracks a new copy; despawning stamps the entry from a counter that decides the
 * order of reuse. Activation callbacks may call back into the pool and grow the vector, so entry
 * references are not kept across them. Entries of destroyed objects are only flagged at first and
 * are removed when no Tick is walking the vector.
 */
#include "engine/pool/spawn_pool.h"

#include <cassert>
#include <utility>

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

namespace engine {

SpawnPool::SpawnPool(Scene& scene, std::string name) : _scene(scene), _name(std::move(name)) {}

// The index may still list a destroyed instance, so a hit counts only when the entry's weak handle
// resolves to this transform's own object.
SpawnPool::Entry* SpawnPool::Find(const Transform* instance) {
    if (!instance) return nullptr;
    auto it = _index.find(instance->Id());
    if (it == _index.end()) return nullptr;
    assert(it->second < _entries.size() && "pool index names no entry");
    Entry& entry = _entries[it->second];
    return entry.object.Get() == instance->gameObject() ? &entry : nullptr;
}

const SpawnPool::Entry* SpawnPool::Find(const Transform* instance) const {
    return const_cast<SpawnPool*>(this)->Find(instance);
}

// Scans all entries for the smallest despawn stamp: with stamps 4, 7 and 5 the entry stamped 4 is
// taken. Dead entries are only flagged here; Spawn or Tick removes them later.
SpawnPool::Entry* SpawnPool::Reusable(const Template& tmpl) {
    Entry* best = nullptr;
    for (Entry& entry : _entries) {
        if (entry.spawned || entry.source != &tmpl) continue;
        GameObject* object = entry.object.Get();
        if (!object) {
            _dropWanted = true;
            continue;
        }
        // Something is about to destroy it: never hand out an instance that dies at the frame's end.
        if (object->IsPendingDestroy()) continue;
        if (!best || entry.despawnedAt < best->despawnedAt) best = &entry;
    }
    return best;
}

// The reference returned lasts only until the next entry is added. An object tracked as despawned
// gets a fresh stamp, so it queues for reuse behind those already waiting.
SpawnPool::Entry& SpawnPool::Track(GameObject* object, const Template* source, bool spawned) {
    Entry entry;
    entry.object = object;
    entry.source = source;
    entry.spawned = spawned;
    if (!spawned) entry.despawnedAt = ++_despawnCounter;
    // The size before the push is the position the new entry is about to take.
    _index[object->transform()->Id()] = _entries.size();
    _entries.push_back(entry);
    return _entries.back();
}

Transform* SpawnPool::Spawn(const Template& tmpl, const glm::vec3& position, const glm::quat& rotation) {
    if (Entry* entry = Reusable(tmpl)) {
        GameObject* object = entry->object.Get();
        entry->spawned = true;  // before the activation, so its callbacks see it spawned
        Transform* t = object->transform();
        t->SetParent(nullptr, true);
        t->SetPositionAndRotation(position, rotation);
        // Callbacks run here and may spawn, which can move the entries; only the object's own
        // pointers are used afterwards.
        object->SetActive(true);
        return t;
    }
    // A spawn made from a callback inside Tick must not compact the vector, since that would shift
    // entries under Tick's index.
    if (_dropWanted && _ticking == 0) DropDead();
    GameObject* object = nullptr;
    {
        // The copy comes alive at the end of this batch, once the pool knows it as spawned.
        Scene::Construction batch(_scene);
        object = Instantiate(_scene, tmpl, position, rotation);
        Track(object, &tmpl, true);
        object->SetActive(true);
    }
    return object->transform();
}

Transform* SpawnPool::Spawn(const Template& tmpl, Transform* parent) {
    // A parent from another scene is treated as null, so the instance goes to this scene's root.
    if (parent && parent->gameObject()->Scene() != &_scene) parent = nullptr;
    if (Entry* entry = Reusable(tmpl)) {
        GameObject* object = entry->object.Get();
        entry->spawned = true;
        // The last use may have moved or scaled the instance, so the template's local pose and
        // scale are put back before activation.
        const Template::Node& pose = Template::PoseSource(tmpl.Root());
        Transform* t = object->transform();
        t->SetParent(parent, false);
        t->SetLocalPositionAndRotation(pose.position, pose.rotation);
        t->SetLocalScale(pose.scale);
        object->SetActive(true);
        return t;
    }
    if (_dropWanted && _ticking == 0) DropDead();
    GameObject* object = nullptr;
    {
        Scene::Construction batch(_scene);
        object = Instantiate(_scene, tmpl, parent);
        Track(object, &tmpl, true);
        object->SetActive(true);
    }
    return object->transform();
}

bool SpawnPool::Add(GameObject* instance, const Template* source) {
    if (!instance || instance->Scene() != &_scene || Find(instance->transform())) return false;
    Track(instance, source, instance->ActiveSelf());
    return true;
}

// Keeps `_pending` equal to the number of entries with `delayed` set; the early return makes a
// repeated call harmless.
void SpawnPool::CancelDelay(Entry& entry) {
    if (!entry.delayed) return;
    assert(_pending > 0);
    entry.delayed = false;
    entry.despawnIn = 0.0f;
    --_pending;
}

// The bookkeeping is finished before the callbacks run, so OnDisable already sees the instance as
// despawned and a nested Despawn of it returns false.
void SpawnPool::DespawnEntry(Entry& entry) {
    CancelDelay(entry);
    entry.spawned = false;
    entry.despawnedAt = ++_despawnCounter;
    GameObject* object = entry.object.Get();
    if (!object) return;
    // `entry` may move while the callbacks run (they may spawn): it is not used after this point.
    object->SetActive(false);
    object->transform()->SetParent(nullptr, true);
}

bool SpawnPool::Despawn(Transform* instance) {
    Entry* entry = Find(instance);
    if (!entry || !entry->spawned) return false;
    DespawnEntry(*entry);
    return true;
}

bool SpawnPool::Despawn(Transform* instance, float delay) {
    // Written as a negation so that a NaN delay also despawns at once.
    if (!(delay > 0.0f)) return Despawn(instance);
    Entry* entry = Find(instance);
    if (!entry || !entry->spawned) return false;
    // Counted only for the first delay: 2 s followed by 0.5 s leaves one pending despawn, due in
    // 0.5 s.
    if (!entry->delayed) ++_pending;
    entry->delayed = true;
    entry->despawnIn = delay;
    return true;
}

bool SpawnPool::IsSpawned(const Transform* instance) const {
    const Entry* entry = Find(instance);
    return entry && entry->spawned;
}

bool SpawnPool::Contains(const Transform* instance) const { return Find(instance) != nullptr; }

void SpawnPool::Tick(float dt) {
    if (_pending == 0 || !(dt > 0.0f)) return;
    // A counter rather than a flag, so that if a callback calls Tick again only the outermost call
    // compacts the vector.
    ++_ticking;
    // By index: a despawn's callbacks may add instances (appended; nothing is removed meanwhile).
    for (std::size_t i = 0; i < _entries.size() && _pending > 0; ++i) {
        if (!_entries[i].delayed) continue;
        if (!_entries[i].object) {
            CancelDelay(_entries[i]);
            _dropWanted = true;
            continue;
        }
        // A delay of 0.5 with steps of 0.2 goes to 0.3, 0.1 and then below zero, so the third Tick
        // despawns it.
        _entries[i].despawnIn -= dt;
        if (_entries[i].despawnIn <= 0.0f) DespawnEntry(_entries[i]);
    }
    --_ticking;
    if (_ticking == 0 && _dropWanted) DropDead();
}

// Moves live entries down in order, then rebuilds the index because positions have shifted. With
// A, a dead entry and C, C moves from position 2 to 1 and two entries are kept.
void SpawnPool::DropDead() {
    _dropWanted = false;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < _entries.size(); ++i) {
        if (!_entries[i].object) {
            // The timer of a dead entry is still counted, and would keep Tick walking the list for
            // nothing.
            if (_entries[i].delayed) --_pending;
            continue;
        }
        if (kept != i) _entries[kept] = _entries[i];
        ++kept;
    }
    if (kept == _entries.size()) return;
    _entries.resize(kept);
    _index.clear();
    for (std::size_t i = 0; i < _entries.size(); ++i)
        _index[_entries[i].object.Get()->transform()->Id()] = i;
}

// Dead entries stay in the vector until DropDead runs, so its size can be larger than this count.
std::size_t SpawnPool::Count() const {
    std::size_t n = 0;
    for (const Entry& entry : _entries)
        if (entry.object) ++n;
    return n;
}

std::size_t SpawnPool::SpawnedCount() const {
    std::size_t n = 0;
    for (const Entry& entry : _entries)
        if (entry.object && entry.spawned) ++n;
    return n;
}

}  // namespace engine

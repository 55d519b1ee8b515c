#pragma once
// ObjectRegistry<T>: a hash map from a scene object (a collider, a transform) to the game object it
// stands for (a Character, a Damageable, a PickableItem), keyed by stable object ids.
//
//  - Add(key, value): refused when `value` is already registered (under any key), or when `key`
//    already names another live value. A key whose value was destroyed is taken over.
//  - Get(key): the value, or null when the key is unknown or its value was destroyed.
//  - Remove(key): forgets the key.
// Values are held weakly (TrackedRef): a value destroyed without unregistering is never handed out.
// Lookups are O(1) and allocate nothing. Add needs T complete; Get and Remove do not.
#include <cstddef>
#include <unordered_map>

#include "engine/core/object.h"
#include "engine/core/object_id.h"
#include "game/core/tracked_ref.h"

template <typename T>
class ObjectRegistry {
public:
    bool Add(const engine::Object* key, T* value) {
        if (!key || !value || Contains(value)) return false;
        auto it = _entries.find(key->Id());
        if (it != _entries.end()) {
            if (it->second.value) return false;
            _keyOf.erase(it->second.valueId);
            _entries.erase(it);
        }
        const engine::ObjectId valueId = static_cast<const engine::Object*>(value)->Id();
        _entries.emplace(key->Id(), Entry{TrackedRef<T>(value), valueId});
        _keyOf[valueId] = key->Id();
        return true;
    }

    // True when `value` is registered under some key (and alive).
    bool Contains(const T* value) const {
        if (!value) return false;
        auto it = _keyOf.find(static_cast<const engine::Object*>(value)->Id());
        if (it == _keyOf.end()) return false;
        auto entry = _entries.find(it->second);
        return entry != _entries.end() && entry->second.value.Get() == value;
    }

    bool ContainsKey(const engine::Object* key) const { return key && _entries.count(key->Id()) > 0; }

    T* Get(const engine::Object* key) const {
        if (!key) return nullptr;
        auto it = _entries.find(key->Id());
        return it == _entries.end() ? nullptr : it->second.value.Get();
    }

    bool Remove(const engine::Object* key) {
        if (!key) return false;
        auto it = _entries.find(key->Id());
        if (it == _entries.end()) return false;
        auto back = _keyOf.find(it->second.valueId);
        if (back != _keyOf.end() && back->second == it->first) _keyOf.erase(back);
        _entries.erase(it);
        return true;
    }

    // Keys held, including those whose value was destroyed without unregistering.
    std::size_t Count() const { return _entries.size(); }
    void Clear() {
        _entries.clear();
        _keyOf.clear();
    }

private:
    struct Entry {
        TrackedRef<T> value;
        engine::ObjectId valueId = engine::kNoObjectId;
    };
    std::unordered_map<engine::ObjectId, Entry> _entries;      // key id -> value
    std::unordered_map<engine::ObjectId, engine::ObjectId> _keyOf;  // value id -> key id
};

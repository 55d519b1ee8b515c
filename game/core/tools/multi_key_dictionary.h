#pragma once
// MultiKeyDictionary<K1, K2, V>: a dictionary of dictionaries, addressed by two keys.
//
// Indexing by the first key gives that key's inner dictionary, creating and storing an empty one
// when it is missing; ContainsKey(k1, k2) is true when the inner dictionary of k1 exists and holds
// k2 (it never creates one).
#include <cstddef>
#include <unordered_map>

template <typename K1, typename K2, typename V>
class MultiKeyDictionary {
public:
    using Inner = std::unordered_map<K2, V>;
    using Outer = std::unordered_map<K1, Inner>;

    Inner& operator[](const K1& key) { return _dictionary[key]; }

    bool ContainsKey(const K1& key) const { return _dictionary.find(key) != _dictionary.end(); }
    bool ContainsKey(const K1& key1, const K2& key2) const {
        const auto outer = _dictionary.find(key1);
        return outer != _dictionary.end() && outer->second.find(key2) != outer->second.end();
    }

    // The value at (key1, key2), or null when there is none.
    V* Find(const K1& key1, const K2& key2) {
        const auto outer = _dictionary.find(key1);
        if (outer == _dictionary.end()) return nullptr;
        const auto inner = outer->second.find(key2);
        return inner == outer->second.end() ? nullptr : &inner->second;
    }
    const V* Find(const K1& key1, const K2& key2) const {
        return const_cast<MultiKeyDictionary*>(this)->Find(key1, key2);
    }

    // Removes the inner dictionary of `key`; true when there was one.
    bool Remove(const K1& key) { return _dictionary.erase(key) > 0; }
    // Removes the value at (key1, key2); an inner dictionary left empty stays. True when removed.
    bool Remove(const K1& key1, const K2& key2) {
        const auto outer = _dictionary.find(key1);
        return outer != _dictionary.end() && outer->second.erase(key2) > 0;
    }
    void Clear() { _dictionary.clear(); }

    // Number of first keys.
    std::size_t Count() const { return _dictionary.size(); }

    auto begin() { return _dictionary.begin(); }
    auto end() { return _dictionary.end(); }
    auto begin() const { return _dictionary.begin(); }
    auto end() const { return _dictionary.end(); }

private:
    Outer _dictionary;
};

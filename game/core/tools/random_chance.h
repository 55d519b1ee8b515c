#pragma once
// RandomChance: the base of the weighted random tables (loot, drops, allies, chests).
//
// A table first decides whether it yields anything at all (`_spawnChance`, 0..1), then picks one
// of its entries by weight (`_chances` of each entry). The draw, shared by every table:
//   1. r = a uniform float in [0.001, 1]; when r > _spawnChance, nothing.
//   2. a = a uniform integer in [0, sum of the weights], both ends included.
//   3. The first entry whose running total of weights is >= a wins. So the first entry wins with
//      (weight + 1) chances out of (sum + 1), every other entry with its weight out of (sum + 1).
// A table without entries yields nothing (it has nothing to give).
//
// Each concrete table maps "nothing" to its own empty value: no asset, 0, the empty string.
// JSON: {"_spawnChance": 1, "_chances": [{"_name": "gold", "_chances": 5, "_item": ...}, ...]}.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/asset_ref.h"
#include "engine/core/binder.h"
#include "engine/core/random.h"

namespace engine {
class Template;
}

class RandomChance {
public:
    class Item;
    template <typename T>
    class AssetItem;

    virtual ~RandomChance() = default;

    // Chance that the table yields anything at all. [Limit: 0..1]
    float SpawnChance() const { return _spawnChance; }

    // The shared draw over `entries` (each with a Chances() weight): the chosen index, or -1 for
    // nothing. Draws r, then (when the table yields) a, in their own statements.
    template <typename Entry>
    int GetRandomItem(const std::vector<Entry>& entries) const;

protected:
    RandomChance() = default;
    explicit RandomChance(float spawnChance) : _spawnChance(spawnChance) {}

    void Fields(engine::Binder& b) {
        b("_spawnChance", _spawnChance);
        b.RequireRange("_spawnChance", _spawnChance, 0.0f, 1.0f);
    }

private:
    float _spawnChance = 1.0f;
};

// One weighted entry. An entry whose weight is not authored counts once.
class RandomChance::Item {
public:
    class Int;
    class String;
    using Template = AssetItem<engine::Template>;

    Item() = default;
    Item(int chances, std::string name) : _name(std::move(name)), _chances(chances) {}

    const std::string& Name() const { return _name; }
    // The entry's weight. [Limit: >= 0]
    int Chances() const { return _chances; }

    void Fields(engine::Binder& b) {
        b("_name", _name);
        b("_chances", _chances);
        b.RequireRange("_chances", _chances, 0, INT_MAX);
    }

protected:
    std::string _name;  // authoring label only
    int _chances = 1;
};

class RandomChance::Item::Int : public RandomChance::Item {
public:
    Int() = default;
    Int(int item, int chances, std::string name = {}) : Item(chances, std::move(name)), _item(item) {}

    int Value() const { return _item; }

    void Fields(engine::Binder& b) {
        Item::Fields(b);
        b("_item", _item);
    }

private:
    int _item = 0;
};

class RandomChance::Item::String : public RandomChance::Item {
public:
    String() = default;
    String(std::string item, int chances, std::string name = {})
        : Item(chances, std::move(name)), _item(std::move(item)) {}

    const std::string& Value() const { return _item; }

    void Fields(engine::Binder& b) {
        Item::Fields(b);
        b("_item", _item);
    }

private:
    std::string _item;
};

// An entry naming a data asset or template by content path ("_item": "items/sword.json"); the
// asset type may be only declared where the entry is used.
template <typename T>
class RandomChance::AssetItem : public RandomChance::Item {
public:
    AssetItem() = default;
    AssetItem(engine::AssetRef<T> item, int chances, std::string name = {})
        : Item(chances, std::move(name)), _item(std::move(item)) {}

    const engine::AssetRef<T>& Value() const { return _item; }

    void Fields(engine::Binder& b) {
        Item::Fields(b);
        b("_item", _item);
    }

private:
    engine::AssetRef<T> _item;
};

template <typename Entry>
int RandomChance::GetRandomItem(const std::vector<Entry>& entries) const {
    const float r = engine::Random::Range(0.001f, 1.0f);
    if (r > _spawnChance) return -1;

    std::int64_t sum = 0;
    for (const Entry& entry : entries) sum += entry.Chances();
    // "+ 1": the draw includes the sum itself, and the integer draw excludes its upper bound.
    const int top = static_cast<int>(std::clamp<std::int64_t>(sum, -1, INT_MAX - 1));
    const int a = engine::Random::Range(0, top + 1);

    std::int64_t running = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        running += entries[i].Chances();
        if (running >= a) return static_cast<int>(i);
    }
    // Only reachable with negative weights (content problems) or without entries.
    return entries.empty() ? -1 : 0;
}

// A table of data assets or templates: GetRandomItem() gives the drawn asset, or null for nothing
// (also when the drawn entry names no asset, or its asset was not loaded).
template <typename T>
class RandomChanceAssets : public RandomChance {
public:
    using Entry = AssetItem<T>;

    RandomChanceAssets() = default;
    explicit RandomChanceAssets(std::vector<Entry> chances, float spawnChance = 1.0f)
        : RandomChance(spawnChance), _chances(std::move(chances)) {}

    const T* GetRandomItem() const {
        const int index = RandomChance::GetRandomItem(_chances);
        return index < 0 ? nullptr : _chances[static_cast<std::size_t>(index)].Value().Get();
    }

    const std::vector<Entry>& Entries() const { return _chances; }

    void Fields(engine::Binder& b) {
        RandomChance::Fields(b);
        b("_chances", _chances);
    }

private:
    std::vector<Entry> _chances;
};

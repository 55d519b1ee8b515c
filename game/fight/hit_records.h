#pragma once
// HitsRecord: how often one source has hit one target in the current window, and how long the
// target waits before that source may hit it again. HitRecords: a source's table of them, one per
// target, in a flat array with room reserved up front so that a fight allocates nothing per step
// (a new record only allocates when the table outgrows what was reserved).
#include <cstddef>
#include <vector>

namespace Tolvern::FightSystem {

class IHitTarget;

struct HitsRecord {
    int Hits = 0;
    // Runs down by the physics step, also below zero. [Units: s]
    float Cooldown = 0.0f;
};

class HitRecords {
public:
    explicit HitRecords(std::size_t reserve = 16) { _entries.reserve(reserve); }

    // The target's record; null when there is none.
    HitsRecord* Find(const IHitTarget* target);
    // The target's record, made with zeros when missing.
    HitsRecord& FindOrAdd(const IHitTarget* target);
    std::size_t Size() const { return _entries.size(); }
    // Removes every record (the reserved room stays).
    void Clear() { _entries.clear(); }
    // Sets every record's Hits and Cooldown to 0.
    void ResetAll();
    // Decreases every Cooldown by `seconds`. [Units: s]
    void Tick(float seconds);

private:
    struct Entry {
        const IHitTarget* target;
        HitsRecord record;
    };
    std::vector<Entry> _entries;
};

}  // namespace Tolvern::FightSystem

/*
 * Keeps one record per target in an unsorted array, searched linearly by pointer.
 */
#include "game/fight/hit_records.h"

namespace Tolvern::FightSystem {

HitsRecord* HitRecords::Find(const IHitTarget* target) {
    for (auto& e : _entries)
        if (e.target == target) return &e.record;
    return nullptr;
}

HitsRecord& HitRecords::FindOrAdd(const IHitTarget* target) {
    if (HitsRecord* r = Find(target)) return *r;
    // Growing may move the array, so references and pointers handed out earlier can dangle after
    // this.
    _entries.push_back({target, HitsRecord{}});
    return _entries.back().record;
}

void HitRecords::ResetAll() {
    for (auto& e : _entries) e.record = HitsRecord{};
}

void HitRecords::Tick(float seconds) {
    for (auto& e : _entries) e.record.Cooldown -= seconds;
}

}  // namespace Tolvern::FightSystem

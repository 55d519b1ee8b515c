/*
 * Stores the offered skill ids in a fixed row of slots, where -1 marks an empty one. Reserve must
 * run first, since no other method changes the number of slots.
 */
#include "game/progression/skill_offer.h"

#include <algorithm>

void SkillOffer::Reserve(int slots, int skillCount) {
    _slots.assign(static_cast<std::size_t>(std::max(slots, 0)), -1);
    // Draw can append shown skills to the candidates, hence the extra room: 20 skills and 3 slots
    // reserve 23.
    const std::size_t room = static_cast<std::size_t>(std::max(skillCount, 0)) + _slots.size();
    _candidates.reserve(room);
    _refill.reserve(_slots.size());
}

int SkillOffer::At(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= _slots.size()) return -1;
    return _slots[static_cast<std::size_t>(slot)];
}

bool SkillOffer::Contains(int id) const {
    // Without the sign test, -1 would match an empty slot.
    return id >= 0 && std::find(_slots.begin(), _slots.end(), id) != _slots.end();
}

void SkillOffer::Set(std::span<const int> ids) {
    for (std::size_t i = 0; i < _slots.size(); ++i) _slots[i] = i < ids.size() ? ids[i] : -1;
}

void SkillOffer::Clear() { std::fill(_slots.begin(), _slots.end(), -1); }

bool SkillOffer::Shown(int id) const { return std::find(_refill.begin(), _refill.end(), id) != _refill.end(); }

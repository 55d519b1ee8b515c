#pragma once
// SkillOffer: the row of skills offered to unlock, one skill id per offer slot (-1: empty), and
// the draw that fills it.
//
// Draw(skillCount, available), with n offer slots:
//  1. shown = the skills in the slots now, in slot order;
//  2. candidates = the ids 0 .. skillCount - 1, in order, for which `available(id)` holds (the
//     skills the hero can use and has not unlocked), less those on show;
//  3. while fewer than n candidates remain and shown ones are left, a uniformly drawn shown skill
//     moves to the end of the candidates (the offer falls back to showing a skill again only when
//     too few others remain);
//  4. each slot in turn takes a uniformly drawn candidate, which leaves the candidates; a slot for
//     which none is left stays empty.
// So no skill is offered twice in one draw, and a skill on show is offered again only when fewer
// than n others are available. Draws use engine::Random, each in its own statement.
//
// Nothing allocates once Reserve has made room for the database: the candidates and the refill
// list are kept between draws.
#include <cstddef>
#include <span>
#include <vector>

#include "engine/core/random.h"

class SkillOffer {
public:
    // `slots` offer slots, all empty, and room for draws over `skillCount` skills.
    void Reserve(int slots, int skillCount);
    int SlotCount() const { return static_cast<int>(_slots.size()); }
    std::span<const int> Slots() const { return _slots; }
    // The id in slot `slot` (-1: empty, or no such slot).
    int At(int slot) const;
    bool Contains(int id) const;

    // A fixed offer: slot i shows ids[i] (slots beyond the list are emptied, extra ids dropped).
    void Set(std::span<const int> ids);
    void Clear();

    // The draw above; `available(int id) -> bool`.
    template <typename Available>
    void Draw(int skillCount, Available&& available) {
        _refill.clear();
        for (int id : _slots)
            if (id >= 0) _refill.push_back(id);
        _candidates.clear();
        for (int id = 0; id < skillCount; ++id) {
            if (!available(id)) continue;
            if (Shown(id)) continue;
            _candidates.push_back(id);
        }
        const std::size_t wanted = _slots.size();
        while (!_refill.empty() && _candidates.size() < wanted) {
            const int pick = engine::Random::Range(0, static_cast<int>(_refill.size()));
            _candidates.push_back(_refill[static_cast<std::size_t>(pick)]);
            _refill.erase(_refill.begin() + pick);
        }
        for (int& slot : _slots) {
            if (_candidates.empty()) {
                slot = -1;
                continue;
            }
            const int pick = engine::Random::Range(0, static_cast<int>(_candidates.size()));
            slot = _candidates[static_cast<std::size_t>(pick)];
            _candidates.erase(_candidates.begin() + pick);
        }
    }

private:
    // Whether `id` is among the skills on show before this draw (the refill list holds them).
    bool Shown(int id) const;

    std::vector<int> _slots;
    std::vector<int> _candidates;
    std::vector<int> _refill;
};

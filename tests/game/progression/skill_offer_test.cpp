// The offer draw: no skill twice in one offer, a skill on show comes back only when too few others
// are available (the refill), and slots stay empty when even the refill runs out.
#include "game/progression/skill_offer.h"

#include <algorithm>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/random.h"

namespace {

std::set<int> Shown(const SkillOffer& offer) {
    std::set<int> ids;
    for (int id : offer.Slots())
        if (id >= 0) ids.insert(id);
    return ids;
}

TEST(SkillOfferTest, EachDrawShowsDistinctAvailableSkillsAndRefillsFromTheLastOfferOnlyWhenShort) {
    struct Case {
        const char* name;
        int skills;
        int slots;
        std::vector<int> previous;     // the offer before the draw
        std::vector<int> unavailable;  // unlocked (or of no use to the hero)
        std::set<int> mustShow;        // shown by every draw
        std::set<int> mayShow;         // the only others a draw may show
        int empty;                     // slots left empty
    };
    const Case cases[] = {
        // 8 of 10 unlocked, 3 slots: the 2 locked skills not on show, and 1 of the last offer.
        {"refill one", 10, 3, {0, 1, 2}, {0, 1, 2, 5, 6, 7, 8, 9}, {3, 4}, {0, 1, 2}, 0},
        // Plenty left: nothing of the last offer comes back.
        {"no refill", 10, 4, {0, 1, 2, 3}, {}, {}, {4, 5, 6, 7, 8, 9}, 0},
        // Nothing on show and too few available: the rest of the slots stay empty.
        {"too few", 5, 4, {}, {0, 1, 2}, {3, 4}, {}, 2},
        // Exactly enough: all of them.
        {"exact", 6, 3, {0, 1, 2}, {0, 1, 2}, {3, 4, 5}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (unsigned seed = 1; seed <= 40; ++seed) {
            engine::Random::Seed(seed);
            SkillOffer offer;
            offer.Reserve(c.slots, c.skills);
            offer.Set(c.previous);
            offer.Draw(c.skills, [&c](int id) {
                return std::find(c.unavailable.begin(), c.unavailable.end(), id) == c.unavailable.end();
            });
            const std::set<int> shown = Shown(offer);
            EXPECT_EQ(static_cast<int>(shown.size()), c.slots - c.empty) << "seed " << seed << ": no skill twice";
            EXPECT_EQ(static_cast<int>(std::count(offer.Slots().begin(), offer.Slots().end(), -1)), c.empty);
            for (int id : c.mustShow) EXPECT_TRUE(shown.count(id)) << "seed " << seed << ": " << id;
            for (int id : shown)
                EXPECT_TRUE(c.mustShow.count(id) || c.mayShow.count(id)) << "seed " << seed << ": " << id;
        }
    }
}

TEST(SkillOfferTest, RerollsSpreadOverTheAvailableSkills) {
    engine::Random::Seed(7);
    SkillOffer offer;
    offer.Reserve(3, 9);
    std::set<int> seen;
    for (int draw = 0; draw < 30; ++draw) {
        const std::set<int> before = Shown(offer);
        offer.Draw(9, [](int id) { return id != 4; });
        for (int id : Shown(offer)) {
            EXPECT_FALSE(before.count(id)) << "enough others: a reroll shows none of the last offer";
            seen.insert(id);
        }
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 5, 6, 7, 8}));
}

TEST(SkillOfferTest, AFixedOfferFillsTheSlotsInOrder) {
    SkillOffer offer;
    offer.Reserve(3, 10);
    offer.Set(std::vector<int>{7, 2});
    EXPECT_EQ(std::vector<int>(offer.Slots().begin(), offer.Slots().end()), (std::vector<int>{7, 2, -1}));
    EXPECT_EQ(offer.At(0), 7);
    EXPECT_EQ(offer.At(5), -1);
    EXPECT_TRUE(offer.Contains(2));
    EXPECT_FALSE(offer.Contains(-1));
}

}  // namespace

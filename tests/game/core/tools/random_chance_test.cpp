/*
 * Draws from weighted tables under a fixed seed and compares the results with the expected shares
 * or items. A draw first decides by the spawn chance whether anything comes out, then picks an
 * entry by weight, and the table turns that entry into its number, string, level or asset. The
 * value for nothing depends on the table: 0, an empty string, -1 or null.
 */
#include "game/core/tools/random_chance.h"

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/random.h"
#include "game/core/tools/random_chance_character.h"
#include "game/core/tools/random_chance_item.h"
#include "game/core/tools/random_chance_item_class.h"
#include "game/core/tools/random_chance_number.h"
#include "game/core/tools/random_chance_string.h"
#include "game/core/tools/random_chance_template.h"

namespace {

// The asset tables only need their asset type where they are built.
struct Prize {
    int id = 0;
};

using Int = RandomChance::Item::Int;

constexpr int kDraws = 60000;

class RandomChanceTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Random::Seed(20240611); }

    // How often each value comes out of `table` (value -> count), over kDraws draws.
    static std::vector<int> Histogram(const RandomChanceNumber& table, int values) {
        // The drawn value is the index, unchecked, so `values` must be greater than the largest
        // number the table can give.
        std::vector<int> counts(static_cast<std::size_t>(values), 0);
        for (int i = 0; i < kDraws; ++i) ++counts[static_cast<std::size_t>(table.GetRandomItem())];
        return counts;
    }
};

TEST_F(RandomChanceTest, FirstEntryGetsOneExtraChance) {
    struct Case {
        std::vector<int> weights;
        std::vector<double> expected;  // share of the draws per entry
    };
    // The first weight counts as one more than written. For 2, 3, 5 that makes 3 + 3 + 5 = 11
    // chances, so the first entry gets 3/11. A weight of 0 can thus still be drawn in first place,
    // but not further down, as 1, 0, 1 shows.
    const Case cases[] = {
        {{0, 5}, {1.0 / 6, 5.0 / 6}},
        {{2, 3, 5}, {3.0 / 11, 3.0 / 11, 5.0 / 11}},
        {{1, 0, 1}, {2.0 / 3, 0.0, 1.0 / 3}},
        {{4}, {1.0}},
    };
    for (const Case& c : cases) {
        std::vector<Int> entries;
        // Values 1..n so that 0 ("nothing") would show up in slot 0.
        for (std::size_t i = 0; i < c.weights.size(); ++i)
            entries.emplace_back(static_cast<int>(i) + 1, c.weights[i]);
        const RandomChanceNumber table(entries);
        const std::vector<int> counts = Histogram(table, static_cast<int>(entries.size()) + 1);
        EXPECT_EQ(counts[0], 0) << "a spawn chance of 1 always yields";
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_NEAR(counts[i + 1] / double(kDraws), c.expected[i], 0.01)
                << "entry " << i << " of " << c.weights.size();
    }
}

TEST_F(RandomChanceTest, SpawnChanceDecidesWhetherAnythingComesOut) {
    struct Case {
        float spawnChance;
        double nothing;
    };
    // r is drawn from [0.001, 1]: "nothing" when r > spawn chance.
    const Case cases[] = {{0.5f, 0.5 / 0.999}, {0.0f, 1.0}, {0.0005f, 1.0}, {1.0f, 0.0}, {0.9f, 0.1 / 0.999}};
    // For 0.5 the part of the interval above the chance is 0.5 long out of 0.999. A chance of
    // 0.0005 lies below the smallest r and so acts like 0.
    for (const Case& c : cases) {
        const RandomChanceNumber table({Int(1, 1)}, c.spawnChance);
        const std::vector<int> counts = Histogram(table, 2);
        EXPECT_NEAR(counts[0] / double(kDraws), c.nothing, 0.01) << c.spawnChance;
    }
}

TEST_F(RandomChanceTest, EmptyTablesYieldNothing) {
    const RandomChanceNumber numbers;
    const RandomChance& base = numbers;
    // The base class works on a list of entries and gives an index, so -1 means that no entry was
    // picked.
    EXPECT_EQ(base.GetRandomItem(std::vector<Int>{}), -1);
    const RandomChanceString strings;
    const RandomChanceItemClass levels;
    const RandomChanceAssets<Prize> prizes;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(numbers.GetRandomItem(), 0);
        EXPECT_EQ(strings.GetRandomItem(), "");
        EXPECT_EQ(levels.GetRandomLevel(), -1);
        EXPECT_EQ(prizes.GetRandomItem(), nullptr);
    }
}

TEST_F(RandomChanceTest, TablesMapTheDrawnEntryToItsItem) {
    using String = RandomChance::Item::String;
    // The first weight of 0 still counts as 1, so a sword has one chance in four. Missing it in
    // 200 draws is practically impossible.
    const RandomChanceString strings({String("sword", 0), String("shield", 3)}, 1.0f);
    bool sword = false;
    bool shield = false;
    for (int i = 0; i < 200; ++i) {
        const std::string& s = strings.GetRandomItem();
        sword |= s == "sword";
        shield |= s == "shield";
        ASSERT_TRUE(s == "sword" || s == "shield") << s;
    }
    EXPECT_TRUE(sword && shield);

    const RandomChanceItemClass levels({RandomChanceItemClass::ItemLevel(EquipmentLevelReference(3), 2)});
    EXPECT_EQ(levels.GetRandomLevel(), 3);

    // Asset entries give the loaded asset; an entry whose asset is not loaded gives none.
    const Prize gold{7};
    engine::AssetRef<Prize> loaded;
    loaded.Set(&gold, "items/gold.json");
    using PrizeItem = RandomChance::AssetItem<Prize>;
    const RandomChanceAssets<Prize> prizes({PrizeItem(loaded, 5)});
    EXPECT_EQ(prizes.GetRandomItem(), &gold);
    // This reference is built from a path alone and never Set. The entry is still drawn, so null
    // here means a missing asset and not an empty draw.
    const RandomChanceAssets<Prize> missing({PrizeItem(engine::AssetRef<Prize>("items/none.json"), 5)});
    EXPECT_EQ(missing.GetRandomItem(), nullptr);
}

// The game's asset tables give their asset type, which their header only declares.
static_assert(std::is_same_v<decltype(std::declval<const RandomChanceCharacter&>().GetRandomItem()),
                             const CharacterData*>);
// These checks run at compile time and declval creates no object, so the asset types need not be
// complete here.
static_assert(std::is_same_v<RandomChanceCharacter::CharacterItem, RandomChance::AssetItem<CharacterData>>);
static_assert(
    std::is_same_v<decltype(std::declval<const RandomChanceItem&>().GetRandomItem()), const InventoryItem*>);
static_assert(std::is_same_v<RandomChanceItem::InventoryItemItem, RandomChance::AssetItem<InventoryItem>>);
static_assert(std::is_same_v<decltype(std::declval<const RandomChanceTemplate&>().GetRandomItem()),
                             const engine::Template*>);
// Template tables have an entry type of their own instead of the AssetItem the two tables above
// use.
static_assert(std::is_same_v<RandomChanceTemplate::Entry, RandomChance::Item::Template>);

}  // namespace

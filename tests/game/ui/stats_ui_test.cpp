// The progression readouts: an item counter that hides while empty and follows the inventory it
// watches (and only that one), and the whole-number stat readout.
#include "game/ui/stats_ui.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/progression/inventory.h"
#include "game/progression/inventory_item.h"
#include "tests/support/scene_fixture.h"

namespace {

using StatsUiTest = SceneFixture;

TEST_F(StatsUiTest, AKeyCounterHidesWhileEmptyAndFollowsTheInventoryItWatches) {
    engine::GameObject* counter = Create("Keys");
    auto* amount = Create("Amount", counter)->AddComponent<engine::Text>();
    auto* ui = counter->AddComponent<InventoryItemUI>();
    const InventoryItem key("Iron key"), other("Potion");
    ui->SetItem(&key);
    ui->SetAmountText(amount);
    ui->SetHideIfEmpty(true);
    Inventory first, second;

    ui->Setup(&first);
    EXPECT_FALSE(counter->ActiveSelf()) << "no keys: hidden";
    first.AddItem(&other);
    EXPECT_FALSE(counter->ActiveSelf()) << "another item is no key";
    first.AddItem(&key);
    EXPECT_TRUE(counter->ActiveSelf());
    EXPECT_EQ(amount->String(), "1");
    first.AddItem(&key);
    EXPECT_EQ(amount->String(), "2");
    first.TakeItem(&key);
    first.TakeItem(&key);
    EXPECT_FALSE(counter->ActiveSelf());
    EXPECT_EQ(amount->String(), "1") << "hiding changes nothing else";

    // Watching another inventory: the first one is let go (it may die before the counter does).
    second.AddItem(&key);
    ui->Setup(&second);
    EXPECT_FALSE(first.OnInventoryChange.HasSubscribers());
    EXPECT_TRUE(counter->ActiveSelf());
    EXPECT_EQ(amount->String(), "1");
    first.AddItem(&key);
    first.AddItem(&key);
    EXPECT_EQ(amount->String(), "1");

    // Without hiding, an empty count reads 0.
    ui->SetHideIfEmpty(false);
    second.TakeItem(&key);
    EXPECT_TRUE(counter->ActiveSelf());
    EXPECT_EQ(amount->String(), "0");
}

TEST_F(StatsUiTest, StatsAreShownTruncatedTowardZero) {
    const struct {
        float value;
        const char* shown;
    } cases[] = {{99.9f, "99"}, {100.0f, "100"}, {0.99f, "0"}, {-0.5f, "0"}, {-2.7f, "-2"},
                 {3.0e9f, "2147483647"}, {NAN, "0"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(CharacterStatsInfo::Whole(c.value), c.shown);
    }
}

}  // namespace

/*
 * Checks that CharacterStats sums in place and that RemoveStats undoes the sum, and pins the exact
 * ToString text, whose order follows the constructor arguments.
 */
#include "game/characters/character_stats.h"

#include <gtest/gtest.h>

TEST(CharacterStatsTest, PlusAccumulatesIntoItsLeftOperand) {
    CharacterStats overall(1, 1, 1, 1, 1, 1, 1, 1, 1);
    const CharacterStats base(100, 50, 2, 10, 5, 720, 8, 0.5f, 7);
    // The sum lands in overall itself and + returns a reference to it, so such an expression
    // changes its left side; copy first if the old totals are needed.
    CharacterStats& result = overall + base;
    EXPECT_EQ(&result, &overall);
    EXPECT_EQ(overall, CharacterStats(101, 51, 3, 11, 6, 721, 9, 1.5f, 8));
    EXPECT_EQ(base, CharacterStats(100, 50, 2, 10, 5, 720, 8, 0.5f, 7));

    overall.RemoveStats(base);
    EXPECT_EQ(overall, CharacterStats(1, 1, 1, 1, 1, 1, 1, 1, 1));
    overall.ResetStats();
    EXPECT_EQ(overall, CharacterStats());
}

TEST(CharacterStatsTest, ToStringListsTheNineStatsInOrder) {
    EXPECT_EQ(CharacterStats().ToString(),
              "Health: 0, Shield: 0, Shield Rec Delay: 0, Shield Rec Speed: 0, Forward Speed: 0, "
              "Rotation Speed: 0, Drag: 0, Ground Rec: 0, Damage: 0");
    EXPECT_EQ(CharacterStats(100, 50, 2, 10, 5, 720, 8, 0.5f, 1.25f).ToString(),
              "Health: 100, Shield: 50, Shield Rec Delay: 2, Shield Rec Speed: 10, Forward Speed: 5, "
              "Rotation Speed: 720, Drag: 8, Ground Rec: 0.5, Damage: 1.25");
}

/*
 * Checks that a saved number outside its range is replaced by the nearest allowed one and logged,
 * while a number in range passes silently.
 */
#include "game/persistence/saved_value_guard.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/core/log.h"

TEST(SavedValueGuardTest, ClampsIndicesAndLevelsAndSaysSo) {
    struct Case {
        std::int32_t value;
        std::size_t count;
        std::int32_t index;
        bool reported;
    };
    // With a count of 0 no index is valid, yet the result is 0, and a saved 0 is not even
    // reported. Callers must check for an empty list themselves.
    const Case cases[] = {
        {0, 3, 0, false},
        {2, 3, 2, false},
        {3, 3, 2, true},
        {-1, 3, 0, true},
        {std::numeric_limits<std::int32_t>::max(), 3, 2, true},
        {5, 0, 0, true},
        {0, 0, 0, false},
    };
    for (const Case& c : cases) {
        engine::LogCapture log;
        EXPECT_EQ(SavedValueGuard::Index("SelectedCharacter", c.value, c.count), c.index) << c.value;
        EXPECT_EQ(log.Contains("Saved \"SelectedCharacter\" value"), c.reported) << c.value;
    }
    engine::LogCapture log;
    EXPECT_EQ(SavedValueGuard::Clamp("UpgradeLevels", 9, -1, 4), 4);
    EXPECT_TRUE(log.Contains("Saved \"UpgradeLevels\" value 9 is outside -1..4; using 4"));
}

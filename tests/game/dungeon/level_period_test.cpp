// The "every Nth level" rule of special rooms is plain arithmetic on two authored or typed-in
// ints: it must hold for every pair, the extremes included (INT_MIN % -1 traps on x86).
#include <climits>

#include <gtest/gtest.h>

#include "game/dungeon/special_room.h"

namespace {

TEST(LevelPeriodTest, EveryLevelAndPeriodGiveAnAnswerWithoutTrapping) {
    struct Case {
        int level, period;
        bool multiple;
    };
    const Case cases[] = {
        {INT_MIN, -1, true},      {INT_MIN, 1, true},       {INT_MIN, INT_MIN, true},
        {INT_MAX, -1, true},      {INT_MAX, INT_MIN, false}, {INT_MIN, INT_MAX, false},
        {INT_MAX, INT_MAX, true}, {6, 3, true},             {7, 3, false},
        {6, -3, true},            {-6, 3, true},            {5, 0, false},
        {0, 0, false},            {INT_MIN, 0, false},      {1, INT_MAX, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " % " + std::to_string(c.period));
        EXPECT_EQ(LevelGeneration::IsMultipleOfPeriod(c.level, c.period), c.multiple);
    }
}

}  // namespace

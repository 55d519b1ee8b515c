// Level curves: the requirement per level of every kind, and the walk from experience to level and
// to skill points, as tables.
#include "game/progression/level_progress.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "game/progression/level_progress_additive.h"
#include "game/progression/level_progress_exponential.h"
#include "game/progression/player_stats.h"

namespace {

using Round = LevelProgress::levelRound;

// Base 100, scaling 10, 10 levels: 0, 100, 210, 330, 460, 600, 750, 910, 1080, 1260.
const LevelProgressAdditive kAdditive(100, 10, 10);
// Power 1.25 * 2 = 2.5 (the multiplier scales the power, not the result): 0, 51, 55, 65, 82, 105.
const LevelProgressExponential kExponential(50, 6, 1.25f, 2.0f);
// Every level needs 0.
const LevelProgress kFlat(100, 5);

struct RequirementCase {
    const char* name;
    const LevelProgress* curve;
    int level;
    int experience;
};

TEST(LevelProgressTest, ExperienceByLevel) {
    const LevelProgressExponential defaults(10, 5, 0.0f, 0.0f);  // power 0: x^0 = 1
    const LevelProgressExponential huge(0, 5, 10.0f, 1.0f);      // 10^10 does not fit
    const LevelProgressAdditive steep(1'000'000'000, 10, 1'000'000'000);
    const std::vector<RequirementCase> cases = {
        {"additive below 0", &kAdditive, -1, 0},
        {"additive 0", &kAdditive, 0, 0},
        {"additive 1", &kAdditive, 1, 100},
        {"additive 2", &kAdditive, 2, 210},
        {"additive 3", &kAdditive, 3, 330},
        {"additive 4", &kAdditive, 4, 460},
        {"additive past 32 bits holds", &steep, 3, INT_MAX},
        {"exponential 0", &kExponential, 0, 0},
        {"exponential 1", &kExponential, 1, 51},
        {"exponential 2 truncates 5.66", &kExponential, 2, 55},
        {"exponential 5 truncates 55.9", &kExponential, 5, 105},
        {"exponential power 0 at level 0", &defaults, 0, 1},
        {"exponential power 0 at level 3", &defaults, 3, 11},
        {"exponential negative level is not a number", &kExponential, -2, 0},
        {"exponential past 32 bits holds", &huge, 10, INT_MAX},
        {"flat", &kFlat, 7, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.curve->GetExperienceByLevel(c.level), c.experience) << c.name;
}

struct WalkCase {
    const LevelProgress* curve;
    int experience;
    int floorMatch, floorNoMatch, ceilingMatch, ceilingNoMatch;
    int levelsFromZero;  // GetLevelIncrease(0, experience)
};

// Experience -> level under both roundings, and the levels (so the skill points) gained from 0.
TEST(LevelProgressTest, LevelsAndSkillPointsByExperience) {
    const std::vector<WalkCase> cases = {
        // additive: meeting a requirement exactly counts only with matchExp
        {&kAdditive, 0, 0, 0, 1, 0, 0},
        {&kAdditive, 99, 0, 0, 1, 1, 0},
        {&kAdditive, 100, 1, 0, 2, 1, 1},
        {&kAdditive, 101, 1, 1, 2, 2, 1},
        {&kAdditive, 250, 2, 2, 3, 3, 2},
        {&kAdditive, 1260, 9, 8, 9, 9, 8},  // the last requirement
        {&kAdditive, 5000, 9, 9, 9, 9, 8},  // past the cap
        // exponential
        {&kExponential, 0, 0, 0, 1, 0, 0},
        {&kExponential, 55, 2, 1, 3, 2, 2},
        {&kExponential, 104, 4, 4, 5, 5, 4},
        {&kExponential, 105, 5, 4, 5, 5, 4},
        // flat: every level is met at once (or, without matchExp, never passed)
        {&kFlat, 0, 4, 0, 4, 0, 0},
        {&kFlat, 50, 4, 4, 4, 4, 0},
    };
    constexpr int kPointsPerLevel = 3;
    for (const auto& c : cases) {
        const std::string at = "experience " + std::to_string(c.experience) + " on a curve of cap " +
                               std::to_string(c.curve->LevelCap());
        EXPECT_EQ(c.curve->GetLevelByExperience(c.experience, Round::Floor, true), c.floorMatch) << at;
        EXPECT_EQ(c.curve->GetLevelByExperience(c.experience, Round::Floor, false), c.floorNoMatch) << at;
        EXPECT_EQ(c.curve->GetLevelByExperience(c.experience, Round::Ceiling, true), c.ceilingMatch) << at;
        EXPECT_EQ(c.curve->GetLevelByExperience(c.experience, Round::Ceiling, false), c.ceilingNoMatch) << at;
        EXPECT_EQ(c.curve->GetLevelIncrease(0, c.experience), c.levelsFromZero) << at;

        // The player's record grants the points of those levels and reports the same level.
        PlayerStats stats(0, 0, {c.curve, kPointsPerLevel, nullptr, nullptr});
        stats.AddExperience(c.experience);
        EXPECT_EQ(stats.SkillPoints(), kPointsPerLevel * c.levelsFromZero) << at;
        EXPECT_EQ(stats.Level(), c.ceilingNoMatch) << at;
    }
}

TEST(LevelProgressTest, LevelIncreaseAcrossThresholdsAndLimits) {
    struct Case {
        const char* name;
        const LevelProgress* curve;
        int from, to, levels;
    };
    const LevelProgressAdditive noLevels(100, 0, 10);
    const std::vector<Case> cases = {
        {"0 -> 100 reaches level 1 exactly", &kAdditive, 0, 100, 1},
        {"99 -> 100", &kAdditive, 99, 100, 1},
        {"100 -> 101 stays", &kAdditive, 100, 101, 0},
        {"experience lost", &kAdditive, 250, 0, -2},
        {"both past the cap", &kAdditive, 1300, 9000, 0},
        {"cap 0", &noLevels, 0, 1000, 0},
        {"negative start on a flat curve", &kFlat, -10, 50, 4},
    };
    for (const auto& c : cases) EXPECT_EQ(c.curve->GetLevelIncrease(c.from, c.to), c.levels) << c.name;
}

TEST(LevelProgressTest, NoLevelsOrUnknownRoundingGiveLevelZero) {
    const LevelProgressAdditive noLevels(100, 0, 10);
    EXPECT_EQ(noLevels.GetLevelByExperience(1000, Round::Floor, true), 0);
    EXPECT_EQ(noLevels.GetLevelByExperience(1000, Round::Ceiling, false), 0);
    EXPECT_EQ(kAdditive.GetLevelByExperience(1000, static_cast<Round>(7), true), 0);
}

}  // namespace

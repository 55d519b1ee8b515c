/*
 * Walks a curve upward from level 0 to turn experience into a level or into a number of levels
 * gained. The walks ask the virtual GetExperienceByLevel, so a derived curve changes the
 * requirements and reuses the search. They stop at the first level that is not reached, which is
 * why Validate reports a curve whose requirements fall.
 */
#include "game/progression/level_progress.h"

#include <string>

#include "engine/core/binder.h"

int LevelProgress::GetExperienceByLevel(int level) const {
    (void)level;
    return 0;
}

int LevelProgress::GetLevelByExperience(int experience, levelRound round, bool matchExp) const {
    if (_levelCap < 1) return 0;
    if (round != levelRound::Ceiling && round != levelRound::Floor) return 0;
    for (int level = 0; level < _levelCap; ++level) {
        const int required = GetExperienceByLevel(level);
        // With requirements 0, 100, 210, 330 and experience 210, matchExp true stops at level 3
        // (Ceiling 3, Floor 2), while matchExp false already stops at level 2 (Ceiling 2, Floor
        // 1).
        const bool notReached = matchExp ? experience < required : experience <= required;
        if (!notReached) continue;
        if (round == levelRound::Ceiling) return level;
        return level > 0 ? level - 1 : 0;
    }
    return _levelCap - 1;
}

int LevelProgress::FirstLevelAbove(int experience) const {
    for (int level = 0; level < _levelCap; ++level)
        if (GetExperienceByLevel(level) > experience) return level;
    return _levelCap - 1;
}

int LevelProgress::GetLevelIncrease(int previousExperience, int newExperience) const {
    if (_levelCap <= 0) return 0;
    // A requirement met exactly counts as reached here. With requirements 0, 100, 210, 330, going
    // from 90 to 210 moves the first level above from 1 to 3, a gain of 2.
    return FirstLevelAbove(newExperience) - FirstLevelAbove(previousExperience);
}

void LevelProgress::Fields(engine::Binder& b) {
    b("_baseExperience", _baseExperience);
    b("_levelCap", _levelCap);
    b.RequireRange("_baseExperience", _baseExperience, 0, 2147483647);
    b.RequireRange("_levelCap", _levelCap, 1, kMaxLevelCap);
}

void LevelProgress::Validate(engine::Binder& b) const {
    // Only a curve whose requirements never fall can be walked level by level.
    for (int level = 1; level < _levelCap; ++level) {
        const int before = GetExperienceByLevel(level - 1);
        const int at = GetExperienceByLevel(level);
        if (at < before) {
            b.Problem("_levelCap", "the experience required falls from " + std::to_string(before) +
                                       " at level " + std::to_string(level - 1) + " to " +
                                       std::to_string(at) + " at level " + std::to_string(level));
            // One report is enough, so later falls are not listed; equal neighbours pass.
            return;
        }
    }
}

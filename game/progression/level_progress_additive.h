#pragma once
// LevelProgressAdditive: each level costs `_scaling` more experience than the one before.
//
// GetExperienceByLevel(level) = sum over i = 0 .. level - 1 of (base + scaling * i)
//                             = level * base + scaling * level * (level - 1) / 2, and 0 for level <= 0.
// With base 100 and scaling 10: level 1 -> 100, 2 -> 210, 3 -> 330, 4 -> 460.
// A requirement beyond the 32-bit range is held at the largest (or smallest) 32-bit value instead
// of wrapping round, so the curve never turns negative.
#include "game/progression/level_progress.h"

class LevelProgressAdditive : public LevelProgress {
public:
    LevelProgressAdditive() = default;
    // `scaling`: extra experience each further level costs [Units: experience per level].
    LevelProgressAdditive(int baseExperience, int levelCap, int scaling)
        : LevelProgress(baseExperience, levelCap), _scaling(scaling) {}

    int Scaling() const { return _scaling; }

    int GetExperienceByLevel(int level) const override;

    void Fields(engine::Binder& b);

private:
    int _scaling = 10;
};

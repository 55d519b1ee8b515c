#pragma once
// LevelProgressExponential: requirements that grow as a power of the level.
//
// GetExperienceByLevel(level) = (base if level >= 1, else 0)
//                             + the integer part (toward zero) of level ^ (exponent * multiplier),
// in 32-bit floats. The product of the two fields is the power; the multiplier does not scale the
// result. With both fields 0 (their defaults) the power is 0, so every level from 1 on needs
// base + 1 and level 0 needs 1.
// A power that is not a number (a negative level raised to a fractional power) counts as 0, and a
// result beyond the 32-bit range is held at the largest (or smallest) 32-bit value.
#include "game/progression/level_progress.h"

class LevelProgressExponential : public LevelProgress {
public:
    LevelProgressExponential() = default;
    LevelProgressExponential(int baseExperience, int levelCap, float exponent, float multiplier)
        : LevelProgress(baseExperience, levelCap), _exponent(exponent), _multiplier(multiplier) {}

    float Exponent() const { return _exponent; }
    float Multiplier() const { return _multiplier; }

    int GetExperienceByLevel(int level) const override;

    void Fields(engine::Binder& b);

private:
    float _exponent = 0.0f;
    float _multiplier = 0.0f;
};

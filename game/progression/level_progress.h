#pragma once
// LevelProgress: the data asset that turns experience into levels and back.
//
// A curve has `_levelCap` levels, numbered 0 to LevelCap() - 1. GetExperienceByLevel(level) is the
// total experience at which `level` is reached; each kind of curve (additive, exponential) defines
// it, and this base returns 0 for every level. The walk from experience to level is the same for
// every kind and lives here.
//
// Content: files under progress/ with a "type" of "LevelProgress", "LevelProgressAdditive" or
// "LevelProgressExponential":
//     {"type": "LevelProgressAdditive", "_baseExperience": 100, "_levelCap": 20, "_scaling": 10}
// Loading reports a cap below 1, a negative base and a requirement that falls from one level to the
// next (the walk below assumes requirements only grow).
#include <span>

namespace engine {
class Binder;
}

class LevelProgress {
public:
    // How a level between two requirements is rounded by GetLevelByExperience.
    enum class levelRound { Ceiling = 0, Floor = 1 };

    // Largest level cap content may set: the level queries walk the levels one by one.
    static constexpr int kMaxLevelCap = 10000;

    LevelProgress() = default;
    // `baseExperience`: experience unit of the curve [Limit: >= 0]; `levelCap`: number of levels
    // [Limit: 1 .. kMaxLevelCap in content; below 1 every level query gives 0].
    LevelProgress(int baseExperience, int levelCap) : _baseExperience(baseExperience), _levelCap(levelCap) {}
    virtual ~LevelProgress() = default;

    int BaseExperience() const { return _baseExperience; }
    int LevelCap() const { return _levelCap; }
    void SetLevelCap(int levelCap) { _levelCap = levelCap; }

    // Total experience at which `level` is reached. The base curve: 0 for every level.
    virtual int GetExperienceByLevel(int level) const;

    // The level that `experience` stands at, walking levels 0 .. LevelCap() - 1. A level is not
    // yet reached when experience < its requirement (`matchExp` true: meeting it exactly counts)
    // or experience <= its requirement (`matchExp` false).
    //   Floor:   the level before the first one not reached (0 if that is level 0);
    //   Ceiling: the first level not reached.
    // Either way LevelCap() - 1 when every level is reached, and 0 when LevelCap() < 1 or `round`
    // is no known rounding.
    int GetLevelByExperience(int experience, levelRound round, bool matchExp) const;

    // Levels gained going from `previousExperience` to `newExperience` (negative when experience
    // went down; 0 once both are past the last level, and 0 when LevelCap() <= 0).
    int GetLevelIncrease(int previousExperience, int newExperience) const;

    void Fields(engine::Binder& b);
    void Validate(engine::Binder& b) const;

protected:
    int _baseExperience = 0;
    int _levelCap = 0;

private:
    // The first level whose requirement is above `experience`, or LevelCap() - 1 when none is.
    int FirstLevelAbove(int experience) const;
};

inline std::span<const char* const> EnumNames(LevelProgress::levelRound*) {
    static constexpr const char* names[] = {"Ceiling", "Floor"};
    return names;
}

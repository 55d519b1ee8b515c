#pragma once
// AdvanceRange: a range to draw random values from (a pitch range, an amount of gold).
namespace engine {
class Binder;
}

namespace Tolvern::Tools {

class AdvanceRange {
public:
    AdvanceRange() = default;
    AdvanceRange(float min, float max) : _minRange(min), _maxRange(max) {}

    float MinRange() const { return _minRange; }
    float MaxRange() const { return _maxRange; }

    // A uniform float in [min, max], both ends included.
    float GetRandom() const;
    // A uniform integer from min to max, both truncated toward zero and both included.
    // A range whose truncated max is below its min gives the min.
    int GetRandomInt() const;

    void Fields(engine::Binder& b);

private:
    float _minRange = 0.0f;
    float _maxRange = 0.0f;
};

}  // namespace Tolvern::Tools

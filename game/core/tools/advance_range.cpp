#include "game/core/tools/advance_range.h"

#include <algorithm>
#include <cmath>

#include "engine/core/binder.h"
#include "engine/core/random.h"

namespace Tolvern::Tools {
namespace {

// Truncates toward zero. Values are kept inside the floats nearest to the int limits, so that
// "max + 1" below still fits in an int.
int TruncateToInt(float v) {
    constexpr float kLimit = 2147483520.0f;
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

}  // namespace

float AdvanceRange::GetRandom() const {
    return engine::Random::Range(_minRange, _maxRange);
}

int AdvanceRange::GetRandomInt() const {
    const int min = TruncateToInt(_minRange);
    const int max = TruncateToInt(_maxRange);
    return engine::Random::Range(min, max + 1);
}

void AdvanceRange::Fields(engine::Binder& b) {
    b("_minRange", _minRange);
    b("_maxRange", _maxRange);
}

}  // namespace Tolvern::Tools

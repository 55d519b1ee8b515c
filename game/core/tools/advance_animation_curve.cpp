#include "game/core/tools/advance_animation_curve.h"

#include "engine/core/binder.h"
#include "game/core/tools/curve_asset.h"

namespace Tolvern::Tools {
namespace {

// Longest chain of assets followed; content could close a loop, which must not hang the game.
constexpr int kMaxAssetChain = 16;

}  // namespace

AdvanceAnimationCurve::AdvanceAnimationCurve() = default;

AdvanceAnimationCurve::AdvanceAnimationCurve(engine::AnimationCurve curve, float multiplier)
    : _curve(std::move(curve)), _multiplier(multiplier) {}

float AdvanceAnimationCurve::Evaluate(float t) const {
    const AdvanceAnimationCurve* record = this;
    for (int depth = 0; depth < kMaxAssetChain && record->_curveAsset.Get() != nullptr; ++depth)
        record = &record->_curveAsset.Get()->Curve();
    return record->_curve.Evaluate(t) * record->_multiplier;
}

void AdvanceAnimationCurve::Fields(engine::Binder& b) {
    b("_curve", _curve);
    b("_multiplier", _multiplier);
    b("_curveAsset", _curveAsset);
}

}  // namespace Tolvern::Tools

#pragma once
// CurveAsset: a curve shared by content, referenced by path from AdvanceAnimationCurve records.
#include <utility>

#include "engine/core/binder.h"
#include "game/core/tools/advance_animation_curve.h"

namespace Tolvern::Tools {

class CurveAsset {
public:
    CurveAsset() = default;
    explicit CurveAsset(AdvanceAnimationCurve curve) : _curve(std::move(curve)) {}

    float Evaluate(float t) const { return _curve.Evaluate(t); }
    const AdvanceAnimationCurve& Curve() const { return _curve; }

    void Fields(engine::Binder& b) { b("_curve", _curve); }

private:
    AdvanceAnimationCurve _curve;
};

}  // namespace Tolvern::Tools

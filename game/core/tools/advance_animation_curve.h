#pragma once
// AdvanceAnimationCurve: an animation curve with a multiplier, or a shared CurveAsset instead.
//
// Evaluate(t): while a curve asset is set, the asset's value at t (this record's own multiplier
// is not applied; an asset whose record names another asset resolves along the chain); otherwise
// the curve at t times the multiplier.
#include <string>
#include <utility>

#include "engine/core/animation_curve.h"
#include "engine/core/asset_ref.h"

namespace engine {
class Binder;
}

namespace Tolvern::Tools {

class CurveAsset;

class AdvanceAnimationCurve {
public:
    // An empty curve (0 everywhere) with multiplier 1.
    AdvanceAnimationCurve();
    AdvanceAnimationCurve(engine::AnimationCurve curve, float multiplier);

    float Evaluate(float t) const;

    const engine::AnimationCurve& Curve() const { return _curve; }
    float Multiplier() const { return _multiplier; }
    const CurveAsset* Asset() const { return _curveAsset.Get(); }
    void SetAsset(const CurveAsset* asset, std::string path) { _curveAsset.Set(asset, std::move(path)); }

    void Fields(engine::Binder& b);

private:
    engine::AnimationCurve _curve;
    float _multiplier = 1.0f;
    engine::AssetRef<CurveAsset> _curveAsset;
};

}  // namespace Tolvern::Tools

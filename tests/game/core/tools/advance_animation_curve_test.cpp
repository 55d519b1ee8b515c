#include "game/core/tools/advance_animation_curve.h"

#include <gtest/gtest.h>

#include "game/core/tools/curve_asset.h"

namespace Tolvern::Tools {
namespace {

AdvanceAnimationCurve Line(float slope, float multiplier) {
    return AdvanceAnimationCurve(engine::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, slope), multiplier);
}

AdvanceAnimationCurve Using(const CurveAsset* asset, float ownMultiplier) {
    AdvanceAnimationCurve record = Line(100.0f, ownMultiplier);
    record.SetAsset(asset, "curves/shared.json");
    return record;
}

TEST(AdvanceAnimationCurveTest, OwnCurveTimesTheMultiplier) {
    EXPECT_FLOAT_EQ(Line(2.0f, 3.0f).Evaluate(0.5f), 3.0f);
    EXPECT_FLOAT_EQ(Line(2.0f, 3.0f).Evaluate(5.0f), 6.0f);   // the curve clamps
    EXPECT_EQ(AdvanceAnimationCurve().Evaluate(0.5f), 0.0f);  // empty curve
    EXPECT_EQ(AdvanceAnimationCurve().Multiplier(), 1.0f);
}

TEST(AdvanceAnimationCurveTest, AnAssetReplacesTheRecordWithoutItsMultiplier) {
    const CurveAsset shared(Line(2.0f, 10.0f));
    EXPECT_FLOAT_EQ(shared.Evaluate(0.5f), 10.0f);
    // The record's own curve and multiplier (x 7) are not used.
    EXPECT_FLOAT_EQ(Using(&shared, 7.0f).Evaluate(0.5f), 10.0f);

    // Chains resolve to the last asset.
    const CurveAsset middle(Using(&shared, 5.0f));
    EXPECT_FLOAT_EQ(Using(&middle, 3.0f).Evaluate(0.25f), 5.0f);

    // A path that was never resolved falls back to the record itself.
    EXPECT_FLOAT_EQ(Using(nullptr, 2.0f).Evaluate(0.5f), 100.0f);
}

TEST(AdvanceAnimationCurveTest, AnAssetLoopDoesNotHang) {
    CurveAsset loop;
    loop = CurveAsset(Using(&loop, 1.0f));
    EXPECT_FLOAT_EQ(loop.Evaluate(0.5f), 50.0f);
}

}  // namespace
}  // namespace Tolvern::Tools

// Dynamic bars as content makes them: the fill bar's glide and lingering trace, the units bar's
// unit count and rounding.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/ui/image.h"
#include "game/ui/dynamic_bar.h"
#include "game/ui/ui_content.h"
#include "tests/support/world_fixture.h"

namespace {

using Tolvern::UI::DynamicFillBar;
using Tolvern::UI::DynamicUnitsBar;

class DynamicBarTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        RegisterUiGameComponents();
    }
    // The name becomes the path of the memory file, so two templates in one test need different
    // names. The result is null when the template does not load.
    engine::GameObject* Make(const std::string& name, const std::string& json) {
        Content().AddMemoryFile("templates/test/" + name + ".json", json);
        const engine::Template* t = Load("templates/test/" + name + ".json");
        return t ? engine::Instantiate(Scene(), *t) : nullptr;
    }
    // The speeds differ in unit: fillSpeed and emptySpeed are in value per second, so 40 on a bar
    // of 100 moves the fill by 0.4 of its length, while traceSpeed is already a fraction of the
    // bar per second.
    DynamicFillBar* FillBar(float max, float value, float fillSpeed, float emptySpeed, float traceDelay,
                            float traceSpeed) {
        const std::string json = R"({"name": "Bar", "components": [{"type": "DynamicFillBar", "_maxValue": )" +
                                 std::to_string(max) + R"(, "_value": )" + std::to_string(value) +
                                 R"(, "_fillSpeed": )" + std::to_string(fillSpeed) + R"(, "_emptySpeed": )" +
                                 std::to_string(emptySpeed) + R"(, "_emptyTraceDelay": )" +
                                 std::to_string(traceDelay) + R"(, "_emptyTraceSpeed": )" +
                                 std::to_string(traceSpeed) + R"(, "_fillBar": "#Fill", "_emptyTrace": "#Trace"}],
          "children": [{"name": "Trace", "components": [{"type": "Image", "imageType": "Filled"}]},
                       {"name": "Fill", "components": [{"type": "Image", "imageType": "Filled"}]}]})";
        engine::GameObject* o = Make("fill_bar_" + std::to_string(_made++), json);
        return o ? o->GetComponent<DynamicFillBar>() : nullptr;
    }
    int _made = 0;
};

TEST_F(DynamicBarTest, TheFillGlidesAtItsSpeedsAndTheTraceLingersThenShrinks) {
    struct Sample {
        float time;  // seconds after the change [Units: s]
        float fill, trace;
    };
    // In "loss" the trace at 1.6 s would stand at 1 - 1.1 × 0.5 = 0.45 but is held at 0.6. In
    // "heal" the fill at 0.4 s is 0.4 + 0.25 × 0.4 = 0.5, and by 2.5 s it has stopped at 0.9. In
    // "frozen drain" the trace needs 0.6 s to go from 0.8 to 0.2, passing below the fill that
    // stays.
    const struct {
        const char* name;
        float from, to, fillSpeed, emptySpeed, traceDelay, traceSpeed;
        std::vector<Sample> samples;
    } cases[] = {
        // 100 -> 60 at 40/s: the fill reaches 0.6 after 1 s; the trace waits 0.5 s at 1.0, then
        // shrinks 0.5 per second and stops exactly at the value.
        {"loss", 100, 60, 10, 40, 0.25f, 0.5f,
         {{0.25f, 0.9f, 1.0f}, {0.5f, 0.8f, 1.0f}, {0.75f, 0.7f, 0.875f}, {1.0f, 0.6f, 0.75f}, {1.6f, 0.6f, 0.6f}}},
        // 40 -> 90 at 25/s: the fill rises; the trace never shows more than the fill.
        {"heal", 40, 90, 25, 40, 0.5f, 1.0f, {{0.4f, 0.5f, 0.5f}, {1.0f, 0.65f, 0.65f}, {2.5f, 0.9f, 0.9f}}},
        // A speed of 0 on the way down leaves the fill where it was.
        {"frozen drain", 80, 20, 10, 0, 0, 1, {{1.0f, 0.8f, 0.2f}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DynamicFillBar* bar = FillBar(100, c.from, c.fillSpeed, c.emptySpeed, c.traceDelay, c.traceSpeed);
        ASSERT_NE(bar, nullptr);
        bar->Init();
        bar->SetValue(c.to);
        EXPECT_FLOAT_EQ(bar->Value(), c.to) << "the value changes at once";
        EXPECT_FLOAT_EQ(bar->PreviousValue(), c.from);
        float t = 0.0f;
        const float dt = 0.01f;
        for (const Sample& s : c.samples) {
            // The half step absorbs rounding in the running sum, so 0.25 s takes 25 steps, not 26.
            // Time runs on from sample to sample, since t is not reset.
            while (t + dt * 0.5f < s.time) {
                bar->Step(dt);
                t += dt;
                // The trace may not pass both the displayed and the previous value: after a loss
                // the old value is the limit, after a heal the rising fill.
                EXPECT_LE(bar->TraceImage()->FillAmount(), std::max(bar->VisualValuePercent(), bar->PreviousValuePercent()) + 1e-4f);
            }
            SCOPED_TRACE(s.time);
            EXPECT_NEAR(bar->FillImage()->FillAmount(), s.fill, 2e-3f);
            // The frame that ends the wait only ends it: the trace may lag one frame's shrink.
            EXPECT_NEAR(bar->TraceImage()->FillAmount(), s.trace, 6e-3f);
        }
    }
}

TEST_F(DynamicBarTest, AValueOutsideTheRangeStoresTheNearestBound) {
    DynamicFillBar* bar = FillBar(100, 50, 1, 1, 0, 1);
    ASSERT_NE(bar, nullptr);
    const struct {
        float set, stored;
    } cases[] = {{150, 100}, {-5, 0}, {42, 42}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        bar->SetValue(c.set);
        EXPECT_FLOAT_EQ(bar->Value(), c.stored);
    }
}

TEST_F(DynamicBarTest, UnitsFollowTheMaximumAndTheDisplayedValueRoundsDown) {
    engine::GameObject* o = Make("units_bar", R"({"name": "Units", "components": [
        {"type": "DynamicUnitsBar", "_maxValue": 5.5, "_value": 5.5, "_fillSpeed": 1000, "_emptySpeed": 1000,
         "_unitsPerValue": 1, "_unitTemplate": {"_fill": "#Row/Full", "_empty": "#Row/Empty"}}],
      "children": [{"name": "Row", "children": [{"name": "Full"}, {"name": "Empty"}]}]})");
    ASSERT_NE(o, nullptr);
    auto* bar = o->GetComponent<DynamicUnitsBar>();
    ASSERT_NE(bar, nullptr);
    bar->Init();
    // One bar goes through the cases in order, so the made count never falls: once 8 units exist,
    // a maximum of 3 hides five of them. The full count is the value rounded down, so 2.7 gives 2.
    const struct {
        const char* name;
        float max, value;
        int made, shown, full;
    } cases[] = {
        {"5.5 allows 5", 5.5f, 5.5f, 5, 5, 5},
        {"a partial unit shows empty", 5.5f, 2.7f, 5, 5, 2},
        {"raised to 8", 8, 8, 8, 8, 8},
        {"lowered to 3: the others stay for later", 3, 1, 8, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The maximum goes first, so that a value of 8 is not measured against the old maximum of
        // 5.5.
        bar->SetMaxValue(c.max);
        bar->SetValue(c.value);
        // At speeds of 1000 a step of one second covers any of these changes, so the display has
        // reached the value when the units are counted.
        bar->Step(1.0f);
        EXPECT_EQ(bar->MadeUnits(), c.made);
        int shown = 0, full = 0;
        for (int i = 0; i < bar->MadeUnits(); ++i) {
            shown += bar->UnitShown(i) ? 1 : 0;
            full += bar->UnitFull(i) ? 1 : 0;
            // Together with the total below, this pins down which units show: the first c.shown of
            // them, with no gap.
            if (i >= c.shown) EXPECT_FALSE(bar->UnitShown(i)) << i;
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(full, c.full);
    }
    // The template itself never shows.
    EXPECT_FALSE(o->transform()->Find("Row/Full")->gameObject()->ActiveSelf());
}

}  // namespace

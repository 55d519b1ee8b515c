// Slider: values clamp to the range and round for whole numbers; presses and drags along the
// track set the value; the fill follows it.
#include "engine/ui/slider.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/engine/ui/ui_fixture.h"

namespace {

class SliderTest : public UiFixture {};

TEST_F(SliderTest, ValuesClampToTheRangeAndRoundForWholeNumbers) {
    struct Case {
        float min, max;
        bool whole;
        float set;
        float value;
        bool changed;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {0, 10, false, 5, 5, true},     {0, 10, false, -3, 0, false},  // starts at 0: no change
        {0, 10, false, 12, 10, true},   {0, 10, true, 3.4f, 3, true},
        {0, 10, true, 3.6f, 4, true},   {10, 0, false, 12, 10, true},  // bounds the wrong way round
        {-1, 2, true, -5, -1, true},    {0, 10, false, nan, 0, false},
    };
    for (const auto& c : cases) {
        auto* slider = Panel(_canvas, 0, 0, 100, 20, "Slider")->AddComponent<engine::Slider>();
        slider->SetMinValue(c.min);
        slider->SetMaxValue(c.max);
        slider->SetWholeNumbers(c.whole);
        std::vector<float> events;
        slider->OnValueChanged().Subscribe([&](float v) { events.push_back(v); });
        slider->SetValue(c.set);
        EXPECT_EQ(slider->Value(), c.value) << c.min << ".." << c.max << " set " << c.set;
        EXPECT_EQ(events.size(), c.changed ? 1u : 0u) << c.min << ".." << c.max << " set " << c.set;
        Scene().DestroyImmediate(slider->gameObject());
    }

    // Narrowing the range moves the value in and says so.
    auto* slider = Panel(_canvas, 0, 0, 100, 20, "Slider")->AddComponent<engine::Slider>();
    slider->SetMaxValue(10.0f);
    slider->SetValue(8.0f);
    std::vector<float> events;
    slider->OnValueChanged().Subscribe([&](float v) { events.push_back(v); });
    slider->SetMaxValue(6.0f);
    EXPECT_EQ(slider->Value(), 6.0f);
    EXPECT_EQ(events, std::vector<float>{6.0f});
    slider->SetValueWithoutNotify(2.0f);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(SliderTest, PressAndDragAlongTheTrackSetTheValueAndMoveTheFill) {
    // Track (100, 100)..(500, 120) holding a fill that stretches to the value.
    engine::GameObject* go = Panel(_canvas, 100, 100, 400, 20, "Slider");
    engine::GameObject* area = Widget(go, 0, 0, 0, 0, "Fill Area");
    area->GetComponent<engine::RectTransform>()->Set({0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* fill = Panel(area, 0, 0, 0, 0, "Fill")->GetComponent<engine::RectTransform>();
    fill->Set({0, 0}, {0, 1}, {0, 0}, {0, 0});
    auto* slider = go->AddComponent<engine::Slider>();
    slider->SetMaxValue(8.0f);
    slider->SetWholeNumbers(true);
    slider->SetFillRect(fill);
    RunFrames(1);

    Down(200, 110);  // a quarter of the way: no drag threshold for a slider
    EXPECT_EQ(slider->Value(), 2.0f);
    EXPECT_EQ(fill->AnchorMax(), glm::vec2(0.25f, 1.0f));
    EXPECT_NEAR(fill->ScreenRect().size.x, 100.0f, 1e-3f);
    MoveTo(210, 110);
    EXPECT_EQ(slider->Value(), 2.0f);  // 2.2 rounds to 2
    MoveTo(450, 50);  // off the track vertically still drags along it
    EXPECT_EQ(slider->Value(), 7.0f);
    MoveTo(900, 110);
    Up(900, 110);
    EXPECT_EQ(slider->Value(), 8.0f);
    EXPECT_NEAR(fill->ScreenRect().size.x, 400.0f, 1e-3f);
}

}  // namespace

// The animated number of the gold counter: how it counts toward each new value, at any frame rate.
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/ui/progressive_number_text.h"
#include "tests/support/world_fixture.h"

namespace {

class ProgressiveNumberTextTest : public WorldFixture {
protected:
    ProgressiveNumberText* Make(const std::string& fields) {
        const std::string path = "templates/test/number_" + std::to_string(_made++) + ".json";
        Content().AddMemoryFile(path, R"({"name": "Number", "components": [{"type": "Text"},
            {"type": "ProgressiveNumberText")" + fields + "}]}");
        const engine::Template* t = Load(path);
        engine::GameObject* o = t ? engine::Instantiate(Scene(), *t) : nullptr;
        return o ? o->GetComponent<ProgressiveNumberText>() : nullptr;
    }
    static std::string Label(const ProgressiveNumberText& n) {
        return n.gameObject()->GetComponent<engine::Text>()->String();
    }
    int _made = 0;
};

// With an acceleration, a count from 0 to 500 takes the same time at 30, 60 and 240 frames per
// second (about 1.32 s with these speeds: 50 t + 250 t^2 = 500).
TEST_F(ProgressiveNumberTextTest, CountingTakesTheSameTimeAtAnyFrameRate) {
    for (const float fps : {30.0f, 60.0f, 240.0f}) {
        SCOPED_TRACE(fps);
        ProgressiveNumberText* number = Make(R"(, "_speed": 50, "_extraSpeedByTime": 500)");
        ASSERT_NE(number, nullptr);
        number->SetValue(500);
        float t = 0.0f;
        while (number->Counting() && t < 10.0f) {
            number->Advance(1.0f / fps);
            t += 1.0f / fps;
        }
        EXPECT_NEAR(t, 1.32f, 0.06f);
        EXPECT_EQ(Label(*number), "500");
    }
}

TEST_F(ProgressiveNumberTextTest, ValuesCountStepByStepUnlessTheFirstIsInstant) {
    struct Case {
        const char* name;
        const char* fields;
        std::vector<int> values;  // set one after the other, each counted to its end
        std::string shownAtOnce;  // the label right after the first SetValue
        std::string last;
        int changes;  // changes of the shown number (each plays the change sound)
    };
    const Case cases[] = {
        {"first value instant, then down by 20", R"(, "_speed": 10, "_firstValueInstant": true)", {120, 100},
         "120", "100", 20},
        {"first value counted", R"(, "_speed": 30)", {5}, "", "5", 5},
        {"up, then down again", R"(, "_speed": 10, "_firstValueInstant": true)", {10, 13, 11}, "10", "11", 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressiveNumberText* number = Make(c.fields);
        ASSERT_NE(number, nullptr);
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            number->SetValue(c.values[i]);
            if (i == 0) EXPECT_EQ(Label(*number), c.shownAtOnce);
            for (int frame = 0; frame < 2000 && number->Counting(); ++frame) {
                number->Advance(1.0f / 60.0f);
                if (shown.empty() || shown.back() != Label(*number)) shown.push_back(Label(*number));
            }
        }
        EXPECT_EQ(Label(*number), c.last);
        EXPECT_EQ(number->Changes(), c.changes);
        // Whole numbers, each shown number one step from the one before.
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_EQ(std::abs(std::stoi(shown[i]) - std::stoi(shown[i - 1])), 1) << shown[i - 1] << " -> " << shown[i];
    }
}

TEST_F(ProgressiveNumberTextTest, TextThatIsNoWholeNumberIsShownAsItIs) {
    ProgressiveNumberText* number = Make(R"(, "_firstValueInstant": true)");
    ASSERT_NE(number, nullptr);
    number->SetText("42");
    EXPECT_EQ(Label(*number), "42");
    number->SetText("no gold");
    EXPECT_EQ(Label(*number), "no gold");
    EXPECT_FALSE(number->Counting());
}

}  // namespace

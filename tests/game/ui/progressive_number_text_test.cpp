// The counting number of the run summary: the first value at once or counted, later values counted
// up or down at the authored speed, one whole number at a time.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/assets/instantiate.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/ui/progressive_number_text.h"
#include "game/ui/ui_content.h"
#include "tests/support/world_fixture.h"

namespace {

class ProgressiveNumberTextTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        RegisterUiGameComponents();
    }
    ProgressiveNumberText* Make(float speed, float extra, bool instant) {
        const std::string name = "templates/test/number_" + std::to_string(_made++) + ".json";
        Content().AddMemoryFile(name, R"({"name": "Number", "components": [{"type": "Text"},
            {"type": "ProgressiveNumberText", "_speed": )" + std::to_string(speed) +
                                          R"(, "_extraSpeedByTime": )" + std::to_string(extra) +
                                          R"(, "_firstValueInstant": )" + (instant ? "true" : "false") + "}]}");
        const engine::Template* t = Load(name);
        engine::GameObject* o = t ? engine::Instantiate(Scene(), *t) : nullptr;
        return o ? o->GetComponent<ProgressiveNumberText>() : nullptr;
    }
    static std::string Shown(const ProgressiveNumberText* n) {
        return n->gameObject()->GetComponent<engine::Text>()->String();
    }
    int _made = 0;
};

}  // namespace

TEST_F(ProgressiveNumberTextTest, ValuesAreShownAtOnceOrCountedOneWholeNumberAtATime) {
    const struct {
        const char* name;
        float speed, extra;
        bool instant;
        int first, second;          // the second is set once the first is shown
        float seconds;              // how long the second may take to be reached [Units: s]
        float notBefore;            // it is not reached before this [Units: s]
    } cases[] = {
        {"down from an instant first value", 10, 0, true, 120, 100, 2.1f, 1.9f},
        {"up from an instant first value", 10, 0, true, 0, 30, 3.1f, 2.9f},
        {"an acceleration shortens the count", 10, 20, true, 0, 30, 1.5f, 1.0f},
        {"a counted first value", 40, 0, false, 80, 80, 2.1f, 1.9f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgressiveNumberText* number = Make(c.speed, c.extra, c.instant);
        ASSERT_NE(number, nullptr);
        number->SetValue(c.first);
        RunFrames(1);
        if (c.instant) {
            EXPECT_EQ(Shown(number), std::to_string(c.first));
        }
        if (c.instant) number->SetValue(c.second);
        // Every frame the shown number moves toward the target by at most one whole step per
        // frame at these speeds, never jumps past it, and each number is a whole one.
        const int from = c.instant ? c.first : 0;
        std::vector<int> seen = {from};
        float reachedAt = -1.0f;
        for (int frame = 1; frame <= static_cast<int>(c.seconds * 60.0f) + 2 && reachedAt < 0; ++frame) {
            RunFrames(1);
            const int shown = std::stoi(Shown(number));
            if (seen.empty() || seen.back() != shown) seen.push_back(shown);
            if (shown == c.second && !number->Counting()) reachedAt = frame / 60.0f;
        }
        ASSERT_GE(reachedAt, 0.0f) << "not reached";
        EXPECT_GE(reachedAt, c.notBefore);
        const int direction = c.second > from ? 1 : -1;
        for (std::size_t i = 1; i < seen.size(); ++i) {
            EXPECT_GT((seen[i] - seen[i - 1]) * direction, 0) << "shown " << seen[i - 1] << " then " << seen[i];
            EXPECT_LE((seen[i] - seen[i - 1]) * direction, c.speed + c.extra * c.seconds);
        }
        if (c.extra == 0 && c.speed <= 10) {
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(std::abs(c.second - from)) + 1);
        }
    }
}

// A text that is a whole number is counted toward; any other text is shown as it is.
TEST_F(ProgressiveNumberTextTest, TextThatIsNoNumberIsShownAsItIs) {
    ProgressiveNumberText* number = Make(1000, 0, true);
    ASSERT_NE(number, nullptr);
    number->SetText("42");
    RunFrames(1);
    EXPECT_EQ(Shown(number), "42");
    number->SetText("-");
    RunFrames(2);
    EXPECT_EQ(Shown(number), "-");
}

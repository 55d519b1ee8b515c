// Toggle and ToggleGroup: clicks switch toggles with the group's rules, and the check mark
// follows the value.
#include "engine/ui/toggle.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/toggle_group.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

// Builds a row of three grouped toggles, clicks them or sets them from code, and compares the
// states and the order of events that result. MakeGroup has to run first in a test, since it fills
// the list States reads and hooks up the listeners that record events and clicks. The table test
// rebuilds the scene after each row, while the other test walks one group through successive
// changes.
class ToggleTest : public UiFixture {
protected:
    // Three toggles in a row at x = 100, 200, 300 (80 × 40 each), in one group.
    void MakeGroup(bool allowSwitchOff, int on) {
        _group = Create("Group", _canvas)->AddComponent<engine::ToggleGroup>();
        _group->SetAllowSwitchOff(allowSwitchOff);
        for (int i = 0; i < 3; ++i) {
            engine::GameObject* go = Panel(_canvas, 100.0f + 100.0f * i, 100, 80, 40, "Toggle" + std::to_string(i));
            auto* check = Panel(go, 20, 10, 20, 20, "Check")->GetComponent<engine::Image>();
            check->SetRaycastTarget(false);
            auto* t = go->AddComponent<engine::Toggle>();
            t->SetCheckGraphic(check);
            // Set before the toggle joins the group and before the listener is attached, so this
            // first value is not recorded. With on = -1 no index matches and all three start off.
            t->SetIsOn(i == on);
            t->SetGroup(_group);
            t->OnValueChanged().Subscribe([this, i](bool v) { _events.push_back(std::to_string(i) + (v ? ":on" : ":off")); });
            t->OnClick().Subscribe([this] { ++_clicks; });
            _toggles.push_back(t);
        }
        RunFrames(1);
        // Drops whatever the first frame raised, so a test sees just the events of its own
        // actions.
        _events.clear();
    }
    std::vector<bool> States() const {
        std::vector<bool> s;
        for (auto* t : _toggles) s.push_back(t->IsOn());
        return s;
    }

    engine::ToggleGroup* _group = nullptr;
    std::vector<engine::Toggle*> _toggles;
    std::vector<std::string> _events;
    int _clicks = 0;
};

TEST_F(ToggleTest, ClicksFollowTheGroupsRules) {
    struct Case {
        const char* label;
        bool allowSwitchOff;
        int on;     // the toggle on at the start (-1: none)
        int click;  // the toggle clicked
        std::vector<bool> states;
        // Index and new state, in the order raised: a switch-over reports the old toggle's off
        // before the new one's on.
        std::vector<std::string> events;
    };
    const Case cases[] = {
        {"reselect keeps it on", false, 0, 0, {true, false, false}, {}},
        {"another switches over", false, 0, 1, {false, true, false}, {"0:off", "1:on"}},
        {"switch-off allowed", true, 0, 0, {false, false, false}, {"0:off"}},
        {"none on, switch-off allowed", true, -1, 2, {false, false, true}, {"2:on"}},
    };
    for (const auto& c : cases) {
        MakeGroup(c.allowSwitchOff, c.on);
        // For click = 1 this is (260, 120), inside that toggle's 200..280 and to the right of its
        // mark at 220..240.
        Click(100.0f + 100.0f * c.click + 60.0f, 120.0f);  // beside the check mark
        EXPECT_EQ(States(), c.states) << c.label;
        EXPECT_EQ(_events, c.events) << c.label;
        EXPECT_EQ(_clicks, 1) << c.label;  // raised for a reselect too
        for (std::size_t i = 0; i < _toggles.size(); ++i)
            EXPECT_EQ(_toggles[i]->CheckGraphic()->Enabled(), c.states[i]) << c.label << " check " << i;
        // The canvas and the event system go too, so the stale toggle pointers are dropped and
        // both objects are made anew for the next row. MakeGroup overwrites _group itself.
        Scene().DestroyAllImmediate();
        _toggles.clear();
        _events.clear();
        _clicks = 0;
        _canvas = MakeCanvas("Canvas");
        Create("EventSystem")->AddComponent<engine::EventSystem>();
    }
}

TEST_F(ToggleTest, AGroupThatMayNotBeEmptySwitchesItsFirstToggleOnAndCodeKeepsOneOn) {
    MakeGroup(false, -1);
    EXPECT_EQ(States(), (std::vector<bool>{true, false, false}));  // made valid at start, silently
    EXPECT_TRUE(_events.empty());
    _toggles[2]->SetIsOn(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    _toggles[2]->SetIsOn(false);  // the last one on stays on
    EXPECT_EQ(States(), (std::vector<bool>{false, false, true}));
    // Silent for the toggle that gives way as well: 2 goes off without an event, so the list below
    // still ends with "2:on".
    _toggles[1]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(States(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(_events, (std::vector<std::string>{"0:off", "2:on"}));
    EXPECT_EQ(_group->ActiveToggle(), _toggles[1]);
}

}  // namespace

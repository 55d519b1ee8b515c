// EventSystem: clicks, CanvasGroup gating, drag and drop order, focus navigation and scrolling,
// driven by mouse events and scripted navigation through the Input.
#include "engine/ui/event_system.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/pointer_event_data.h"
#include "engine/ui/rect_mask.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

using engine::Button;

// Records the pointer events it gets as "name:event".
class Recorder final : public engine::Component,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerClickHandler,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler,
                       public engine::IDropHandler {
    QUILLO_COMPONENT(Recorder)
public:
    Recorder() = default;
    Recorder(std::vector<std::string>* log, bool dragSource) : _log(log), _dragSource(dragSource) {}

    void OnPointerDown(engine::PointerEventData&) override { Add("down"); }
    void OnPointerUp(engine::PointerEventData&) override { Add("up"); }
    void OnPointerClick(engine::PointerEventData&) override { Add("click"); }
    void OnBeginDrag(engine::PointerEventData&) override { Add("begin"); }
    void OnDrag(engine::PointerEventData&) override {
        if (_log->empty() || _log->back() != Name() + ":drag") Add("drag");  // once per run
    }
    void OnEndDrag(engine::PointerEventData&) override { Add("end"); }
    void OnDrop(engine::PointerEventData& data) override {
        Add("drop from " + (data.PointerDrag() ? data.PointerDrag()->Name() : std::string("nothing")));
    }

private:
    std::string Name() const { return gameObject()->Name(); }
    void Add(const std::string& what) {
        // Only a drag source takes part in drags; a target only receives drops.
        if (!_dragSource && (what == "begin" || what == "drag" || what == "end")) return;
        _log->push_back(Name() + ":" + what);
    }
    std::vector<std::string>* _log = nullptr;
    bool _dragSource = false;
};

class EventSystemTest : public UiFixture {
protected:
    Button* MakeButton(engine::GameObject* parent, float x, float y, float w, float h, int* clicks,
                       const std::string& name = "Button") {
        auto* b = Panel(parent, x, y, w, h, name)->AddComponent<Button>();
        if (clicks) b->OnClick().Subscribe([clicks] { ++*clicks; });
        return b;
    }
};

TEST_F(EventSystemTest, AClickFiresOnClickOnceOnlyWhenPressAndReleaseAreOnTheButton) {
    struct Case {
        const char* label;
        glm::vec2 press, release;
        bool interactable;
        int clicks;
    };
    // The button covers (100, 100)..(300, 160).
    const Case cases[] = {
        {"press and release inside", {150, 130}, {150, 130}, true, 1},
        {"moved but still inside", {110, 110}, {290, 150}, true, 1},
        {"released outside", {150, 130}, {400, 130}, true, 0},
        {"pressed outside", {400, 130}, {150, 130}, true, 0},
        {"not interactable", {150, 130}, {150, 130}, false, 0},
    };
    for (const auto& c : cases) {
        int clicks = 0;
        Button* button = MakeButton(_canvas, 100, 100, 200, 60, &clicks);
        button->SetInteractable(c.interactable);
        Down(c.press.x, c.press.y);
        MoveTo(c.release.x, c.release.y);
        Up(c.release.x, c.release.y);
        RunFrames(2);
        EXPECT_EQ(clicks, c.clicks) << c.label;
        Scene().DestroyImmediate(button->gameObject());
    }
}

TEST_F(EventSystemTest, TheTopMostTargetTakesTheClickAndAButtonsLabelClicksTheButton) {
    int below = 0, above = 0;
    MakeButton(_canvas, 100, 100, 200, 100, &below, "Below");
    Button* top = MakeButton(_canvas, 150, 120, 100, 60, &above, "Above");
    Panel(top->gameObject(), 10, 10, 30, 30, "Label");  // a raycast target without handlers
    Click(160, 130);  // on the label
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    Click(110, 110);
    EXPECT_EQ(below, 1);

    // A canvas with a higher sorting order is on top, wherever it is in the scene.
    engine::GameObject* overlay = MakeCanvas("Overlay", 5);
    int covered = 0;
    MakeButton(overlay, 0, 0, 800, 600, &covered, "Cover");
    Click(110, 110);
    EXPECT_EQ(covered, 1);
    EXPECT_EQ(below, 1);
    // Its input receiver off: the canvas stays visible but the click falls through.
    overlay->GetComponent<engine::CanvasRaycaster>()->SetEnabled(false);
    Click(110, 110);
    EXPECT_EQ(covered, 1);
    EXPECT_EQ(below, 2);
}

TEST_F(EventSystemTest, CanvasGroupsGateClicksAndRaycastsDownTheTree) {
    int under = 0, clicks = 0;
    MakeButton(_canvas, 100, 100, 200, 100, &under, "Under");
    engine::GameObject* panel = Widget(_canvas, 0, 0, 800, 600, "Panel");
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    engine::GameObject* inner = Widget(panel, 0, 0, 800, 600, "Inner");
    Button* button = MakeButton(inner, 100, 100, 200, 100, &clicks);

    Click(150, 150);
    EXPECT_EQ(clicks, 1);

    group->SetInteractable(false);  // two levels up: the button greys out and ignores clicks
    Click(150, 150);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(under, 0);  // it still blocks what lies beneath
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(button->CurrentState(), engine::Selectable::State::Disabled);

    group->SetInteractable(true);
    group->SetBlocksRaycasts(false);  // the raycast passes through to the button underneath
    Click(150, 150);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(under, 1);

    // A group that ignores its parents starts afresh.
    inner->AddComponent<engine::CanvasGroup>()->SetIgnoreParentGroups(true);
    group->SetInteractable(false);
    Click(150, 150);
    EXPECT_EQ(clicks, 2);

    // Alpha multiplies down the tree.
    group->SetAlpha(0.5f);
    inner->GetComponent<engine::CanvasGroup>()->SetIgnoreParentGroups(false);
    inner->GetComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
    engine::Canvas::UpdateAll();
    const auto& items = _canvas->GetComponent<engine::Canvas>()->Items();
    auto it = std::find_if(items.begin(), items.end(), [&](const engine::CanvasItem& i) {
        return i.graphic->gameObject() == button->gameObject();
    });
    ASSERT_NE(it, items.end());
    EXPECT_FLOAT_EQ(it->alpha, 0.25f);
}

TEST_F(EventSystemTest, ADropReachesItsTargetBeforeTheSourceEndsItsDrag) {
    std::vector<std::string> log;
    Panel(_canvas, 100, 100, 80, 80, "Source")->AddComponent<Recorder>(&log, true);
    Panel(_canvas, 500, 100, 80, 80, "Target")->AddComponent<Recorder>(&log, false);

    Down(140, 140);
    MoveTo(145, 140);  // within the drag threshold: no drag yet
    EXPECT_EQ(log, (std::vector<std::string>{"Source:down"}));
    MoveTo(300, 140);
    MoveTo(540, 140);
    Up(540, 140);
    EXPECT_EQ(log, (std::vector<std::string>{"Source:down", "Source:begin", "Source:drag", "Source:up",
                                             "Target:drop from Source", "Source:end"}));

    // Released over nothing: no drop, the drag still ends; a small move is a click, not a drag.
    log.clear();
    Down(140, 140);
    MoveTo(300, 300);
    Up(300, 300);
    EXPECT_EQ(log, (std::vector<std::string>{"Source:down", "Source:begin", "Source:drag", "Source:up", "Source:end"}));
    log.clear();
    Down(140, 140);
    MoveTo(146, 144);
    Up(146, 144);
    EXPECT_EQ(log, (std::vector<std::string>{"Source:down", "Source:up", "Source:click"}));
}

TEST_F(EventSystemTest, FocusNavigationReachesEveryWidgetOfAGridAndSubmitPressesIt) {
    // Two rows of three (buttons and toggles) placed by a grid, and a slider under them.
    engine::GameObject* grid = Widget(_canvas, 100, 300, 330, 210, "Grid");
    auto* layout = grid->AddComponent<engine::GridLayoutGroup>();
    layout->SetCellSize({100, 100});
    layout->SetSpacing({15, 10});
    layout->SetConstraint(engine::GridConstraint::FixedColumnCount, 3);
    int clicks = 0;
    std::vector<engine::Toggle*> toggles;
    for (int i = 0; i < 6; ++i) {
        engine::GameObject* cell = Panel(grid, 0, 0, 10, 10, "Cell" + std::to_string(i));
        if (i % 2 == 0) cell->AddComponent<Button>()->OnClick().Subscribe([&clicks] { ++clicks; });
        else toggles.push_back(cell->AddComponent<engine::Toggle>());
    }
    auto* slider = Panel(_canvas, 100, 200, 330, 40, "Slider")->AddComponent<engine::Slider>();
    slider->SetWholeNumbers(true);
    slider->SetMaxValue(10.0f);
    auto* es = engine::EventSystem::Current();

    auto step = [&](float h, float v) {
        _input.Script().SetAxis("Horizontal", h);
        _input.Script().SetAxis("Vertical", v);
        RunFrames(1);
        _input.Script().SetAxis("Horizontal", 0.0f);
        _input.Script().SetAxis("Vertical", 0.0f);
        RunFrames(1);
        return es->Selected() ? es->Selected()->Name() : std::string("nothing");
    };
    // The first step selects the top-left widget; then a snake through the grid, down to the
    // slider (whose left and right change its value), and back up to the nearest cell.
    std::vector<std::string> path;
    const std::pair<float, float> moves[] = {{1, 0}, {1, 0}, {1, 0}, {0, -1}, {-1, 0}, {-1, 0},
                                             {0, -1}, {1, 0}, {1, 0}, {0, 1}};
    for (const auto& [h, v] : moves) path.push_back(step(h, v));
    EXPECT_EQ(path, (std::vector<std::string>{"Cell0", "Cell1", "Cell2", "Cell5", "Cell4", "Cell3", "Slider",
                                              "Slider", "Slider", "Cell4"}));
    EXPECT_EQ(slider->Value(), 2.0f);
    const std::set<std::string> reached(path.begin(), path.end());
    EXPECT_EQ(reached.size(), 7u);

    // Submit presses the selected widget: a button clicks, a toggle switches.
    _input.Script().Tap("Submit");
    RunFrames(1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(step(-1, 0), "Cell3");
    _input.Script().Tap("Submit");
    RunFrames(1);
    EXPECT_TRUE(toggles[1]->IsOn());
    EXPECT_TRUE(_input.MenuFocus());

    // A widget that turns non-interactable is skipped.
    toggles[0]->SetInteractable(false);  // Cell1
    EXPECT_EQ(step(0, 1), "Cell0");
    EXPECT_EQ(step(1, 0), "Cell2");
}

TEST_F(EventSystemTest, AScrollViewDragsAndWheelsItsContentWithinItsLimits) {
    // A 200 × 200 viewport at (100, 100) with a 200 × 600 content pinned to its top.
    engine::GameObject* view = Panel(_canvas, 100, 100, 200, 200, "View");
    view->AddComponent<engine::RectMask>();
    engine::GameObject* content = Widget(view, 0, 0, 200, 600, "Content");
    auto* contentRect = content->GetComponent<engine::RectTransform>();
    contentRect->Set({0, 1}, {0, 1}, {0, 0}, {200, 600});
    contentRect->SetPivot({0, 1});
    auto* scroll = view->AddComponent<engine::ScrollRect>();
    scroll->SetContent(contentRect);
    int clicks = 0;
    MakeButton(content, 20, 500, 160, 60, &clicks, "Item");  // visible at first (y 200..260)
    RunFrames(1);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);

    // A press on the item that turns into a drag scrolls and does not click.
    Down(150, 230);
    MoveTo(150, 260);
    MoveTo(150, 330);
    Up(150, 330);
    EXPECT_EQ(clicks, 0);
    EXPECT_FLOAT_EQ(contentRect->AnchoredPosition().y, 100.0f);

    // Dragging far past the end stops at the bottom of the content.
    Down(150, 150);
    MoveTo(150, 400);
    MoveTo(150, 590);
    Up(150, 590);
    EXPECT_FLOAT_EQ(contentRect->AnchoredPosition().y, 400.0f);
    EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 0.0f);

    // The wheel away from the user goes back up (40 units a step), clamped at the top.
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    _input.HandleEvent(wheel);
    MoveTo(150, 150);
    EXPECT_FLOAT_EQ(contentRect->AnchoredPosition().y, 320.0f);
    wheel.wheel.y = 50;
    _input.HandleEvent(wheel);
    MoveTo(150, 150);
    EXPECT_FLOAT_EQ(contentRect->AnchoredPosition().y, 0.0f);

    // Outside the viewport the item is clipped: no click on the part that is scrolled away.
    scroll->SetVerticalNormalizedPosition(0.5f);  // content 200 up: the item sits at y 400..460
    RunFrames(1);
    Click(150, 430);
    EXPECT_EQ(clicks, 0);

    // Reached by navigation, the item is scrolled into sight.
    _input.Script().SetAxis("Vertical", -1.0f);
    RunFrames(1);
    ASSERT_NE(engine::EventSystem::Current()->Selected(), nullptr);
    EXPECT_EQ(engine::EventSystem::Current()->Selected()->Name(), "Item");
    const engine::UiRect item =
        engine::EventSystem::Current()->Selected()->GetComponent<engine::RectTransform>()->ScreenRect();
    EXPECT_NEAR(item.Max().y, 300.0f, 1e-3f);
}

}  // namespace

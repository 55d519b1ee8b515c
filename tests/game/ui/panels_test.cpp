// The panel stack (overlay modes, parents, the back button, pause applied on every show) and
// keyboard / gamepad focus inside panels, on panels authored as content.
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_raycaster.h"
#include "engine/ui/event_system.h"
#include "engine/ui/focus_mark.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_content.h"
#include "game/ui/ui_panel.h"
#include "tests/game/characters/character_test_fixture.h"

namespace {

using character_test::CharacterFixture;

// A panel object: a canvas with its input receiver, and one container "View".
std::string PanelJson(const std::string& name, const std::string& panelFields) {
    // Extra fields are passed as bare JSON without a leading comma. One is put in only when there
    // are some, since a comma before the closing brace would break the text. The "#" paths start
    // below the root of the whole template, so "#Menu/View" is the View inside the panel named
    // Menu.
    return R"({"name": ")" + name + R"(", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
      {"type": "CanvasRaycaster"}, {"type": "UIPanel", "_containers": ["#)" + name + R"(/View"], "_canvases": ["#)" +
           name + R"("])" + (panelFields.empty() ? "" : ", " + panelFields) + R"(}],
      "children": [{"name": "View", "components": [{"type": "RectTransform"}]}]})";
}

// One set of panels serves these tests: Play is the root and opens by itself, Menu is what the
// back button opens, and the others vary the fields a test looks at. Which panel lies on which
// comes from the order of the TryOpen calls and not from the order in the JSON.
class PanelsTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        if (HasFatalFailure()) return;
        RegisterUiGameComponents();
        const std::string json = R"({"name": "Stack", "components": [
            {"type": "UIPanelsManager", "_backPanel": "#Menu", "_rootPanel": "#Play"}], "children": [)" +
            PanelJson("Play", R"("_openByDefault": true, "_autoPause": "UnPause", "_ignoreBackButton": true)") + ", " +
            PanelJson("Menu", R"("_autoPause": "Pause", "_overlayMode": "Visible")") + ", " +
            PanelJson("Under Close", R"("_overlayMode": "Close")") + ", " +
            PanelJson("Under Visible", R"("_overlayMode": "Visible")") + ", " +
            PanelJson("Under Interactable", R"("_overlayMode": "Interactable")") + ", " +
            PanelJson("Top", "") + ", " +
            PanelJson("Sticky", R"("_ignoreBackButton": true)") + ", " +
            PanelJson("Options", R"("_childPanels": ["#Sub", "#Dialog"])") + ", " +
            PanelJson("Sub", "") + ", " +
            PanelJson("Dialog", R"("_closeMethod": "CloseParent")") + "]}";
        Content().AddMemoryFile("templates/test/panel_stack.json", json);
        const engine::Template* stack = Load("templates/test/panel_stack.json");
        ASSERT_NE(stack, nullptr);
        root = engine::Instantiate(Scene(), *stack);
        panels = root->GetComponent<UIPanelsManager>();
        ASSERT_EQ(UIPanelsManager::Instance(), panels);
        // The frame lets the panel marked as open by default open. The check below makes sure that
        // each test starts with Play on top.
        RunFrames(1);
        ASSERT_EQ(panels->LastPanel(), Panel("Play"));
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        CharacterFixture::TearDown();
    }

    UIPanel* Panel(const std::string& name) {
        engine::Transform* t = root->transform()->Find(name);
        return t ? t->gameObject()->GetComponent<UIPanel>() : nullptr;
    }
    // Takes for granted that the panel exists, as InputOn does: a name missing from the JSON would
    // be followed through a null pointer. Panel, in contrast, returns null for it.
    bool ViewActive(const std::string& name) {
        return root->transform()->Find(name + "/View")->gameObject()->ActiveInHierarchy();
    }
    bool InputOn(const std::string& name) {
        return root->transform()->Find(name)->gameObject()->GetComponent<engine::CanvasRaycaster>()->Enabled();
    }
    // An empty stack gives an empty string, which is the name of no panel here.
    std::string Top() {
        UIPanel* top = panels->LastPanel();
        return top ? top->gameObject()->Name() : "";
    }
    bool Paused() { return manager->GamePaused(); }

    engine::GameObject* root = nullptr;
    UIPanelsManager* panels = nullptr;
};

// Open and InStack are two different things: a covered "Under Close" panel is no longer open but
// keeps its place in the stack, so it can come back. "Visible" leaves the panel open and in view
// but takes its input away, and "Interactable" leaves the input too. Each round ends with Play on
// top, so the next begins from the same stack.
TEST_F(PanelsTest, ThePanelBeneathIsTreatedByItsOverlayModeAndComesBackWhenUncovered) {
    const struct {
        const char* under;
        bool open, view, input;  // the panel beneath while "Top" covers it
    } cases[] = {
        {"Under Close", false, false, false},
        {"Under Visible", true, true, false},
        {"Under Interactable", true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.under);
        Panel(c.under)->TryOpen();
        ASSERT_EQ(Top(), c.under);
        Panel("Top")->TryOpen();
        EXPECT_EQ(Top(), "Top");
        EXPECT_TRUE(panels->InStack(Panel(c.under)));
        EXPECT_EQ(Panel(c.under)->Open(), c.open);
        EXPECT_EQ(ViewActive(c.under), c.view);
        EXPECT_EQ(InputOn(c.under), c.input);

        // A covered panel asked to open again: refused, nothing changes.
        Panel(c.under)->TryOpen();
        EXPECT_EQ(Top(), "Top");
        EXPECT_EQ(Panel(c.under)->Open(), c.open);

        Panel("Top")->TryClose();
        EXPECT_FALSE(Panel("Top")->Open());
        EXPECT_FALSE(ViewActive("Top"));
        EXPECT_EQ(Top(), c.under);
        EXPECT_TRUE(Panel(c.under)->Open());
        EXPECT_TRUE(ViewActive(c.under));
        EXPECT_TRUE(InputOn(c.under));
        Panel(c.under)->TryClose();
        EXPECT_EQ(Top(), "Play");
    }
}

// The parent comes from the _childPanels of Options. Dialog has the close method CloseParent, so
// closing it takes Options along and leaves Play on top, unless TryClose is given true. Sub has no
// such setting and closes alone. When Options is asked to close beneath a child, the child goes as
// well, so it does not stay in the stack without its parent.
TEST_F(PanelsTest, ParentsAndChildrenCloseTogether) {
    ASSERT_EQ(Panel("Dialog")->Parent(), Panel("Options"));
    ASSERT_EQ(Panel("Sub")->Parent(), Panel("Options"));
    const struct {
        const char* name;
        const char* child;    // opened on top of "Options"
        const char* closing;  // the panel asked to close
        bool keepParent;
        const char* top;  // the top afterwards
        bool optionsOpen;
    } cases[] = {
        {"a dialog that closes its parent closes both", "Dialog", "Dialog", false, "Play", false},
        {"keeping the parent", "Dialog", "Dialog", true, "Options", true},
        {"a child that closes only itself", "Sub", "Sub", false, "Options", true},
        {"closing the parent closes its child on top first", "Sub", "Options", false, "Play", false},
        {"a parent under a closing dialog", "Dialog", "Options", false, "Play", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Panel("Options")->TryOpen();
        Panel(c.child)->TryOpen();
        ASSERT_EQ(Top(), c.child);
        Panel(c.closing)->TryClose(c.keepParent);
        EXPECT_EQ(Top(), c.top);
        EXPECT_FALSE(Panel(c.child)->Open());
        EXPECT_FALSE(panels->InStack(Panel(c.child)));
        EXPECT_EQ(Panel("Options")->Open(), c.optionsOpen);
        EXPECT_EQ(panels->InStack(Panel("Options")), c.optionsOpen);
        // Needed after the cases that keep Options open: the next round must begin with Play on
        // top.
        if (c.optionsOpen) Panel("Options")->TryClose();
        ASSERT_EQ(Top(), "Play");
    }

    // Tabs: a sibling replaces the top child; the parent stays beneath.
    Panel("Options")->TryOpen();
    Panel("Sub")->TryOpen();
    Panel("Top")->TrySwitch();  // not a sibling: nothing
    EXPECT_EQ(Top(), "Sub");
    Panel("Dialog")->TrySwitch();
    EXPECT_EQ(Top(), "Dialog");
    EXPECT_FALSE(Panel("Sub")->Open());
    EXPECT_TRUE(panels->InStack(Panel("Options")));
    // The three are Play, Options and Dialog: Dialog has taken Sub's place and was not laid on top
    // of it.
    EXPECT_EQ(panels->Depth(), 3u);
}

TEST_F(PanelsTest, BackOpensThePauseMenuClosesTheTopAndEveryShowAppliesItsPause) {
    EXPECT_FALSE(Paused());
    // Nothing but the play panel: back opens the menu, which pauses.
    panels->PressBack();
    EXPECT_EQ(Top(), "Menu");
    EXPECT_TRUE(Paused());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);

    // A dialog over the menu, and the game unpaused meanwhile: closing the dialog shows the menu
    // again, and the menu pauses again.
    Panel("Top")->TryOpen();
    // Unpauses without going through the panels. If the menu paused only when first opened, the
    // game would run on after the dialog closes, so this tells the two apart.
    manager->Pause(false);
    ASSERT_FALSE(Paused());
    panels->PressBack();
    EXPECT_EQ(Top(), "Menu");
    EXPECT_TRUE(Paused());

    // Back on the menu closes it; the play panel is shown again and unpauses.
    panels->PressBack();
    EXPECT_EQ(Top(), "Play");
    EXPECT_TRUE(Panel("Play")->Open());
    EXPECT_FALSE(Paused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    // A panel that ignores the back button stays.
    Panel("Sticky")->TryOpen();
    // Sticky and Play both ignore the back button, yet the menu opens over Play and not over
    // Sticky: Play is the root panel.
    panels->PressBack();
    EXPECT_EQ(Top(), "Sticky");
    Panel("Sticky")->TryClose();

    // An empty stack: Back does nothing, the back button opens the menu.
    Panel("Play")->TryClose();
    ASSERT_EQ(panels->LastPanel(), nullptr);
    panels->Back();
    EXPECT_EQ(panels->LastPanel(), nullptr);
    panels->PressBack();
    EXPECT_EQ(Top(), "Menu");
    EXPECT_TRUE(Paused());
}

// A 3 × 2 grid of buttons in a panel that selects "B00" when shown, with the focus mark over the
// canvas. "B20" (right end of the top row) leads right back to "B00" and nowhere down.
class FocusTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        if (HasFatalFailure()) return;
        RegisterUiGameComponents();
        // The canvas and the input get the same size, so that layout and pointer positions agree.
        // The canvas size is set through a static call, so TearDown sets it back to zero.
        engine::Canvas::SetScreenSize({800.0f, 600.0f});
        input.SetScreenSize({800.0f, 600.0f});
        input.AttachTo(Engine());
        std::string buttons;
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) {
                const std::string name = "B" + std::to_string(col) + std::to_string(row);
                // B20 names a right neighbour and nothing else, so its other directions lead
                // nowhere. This binds only the way out of B20: Up from B21 still finds it.
                const std::string nav = name == "B20"
                                            ? R"(, "navigation": "Explicit", "selectOnRight": "#Grid/Window/B00")"
                                            : "";
                // The columns stand at -150, 0 and 150 and the rows at 60 and -60. With buttons of
                // 100 by 80 that leaves gaps of 50 and 40, so no two overlap and the neighbour in
                // each direction is unambiguous.
                buttons += (buttons.empty() ? "" : ", ") + std::string(R"({"name": ")") + name +
                           R"(", "components": [{"type": "RectTransform", "anchoredPosition": [)" +
                           std::to_string(-150 + 150 * col) + ", " + std::to_string(60 - 120 * row) +
                           R"(], "sizeDelta": [100, 80]}, {"type": "Image"}, {"type": "Button")" + nav + "}]}";
            }
        // Over needs no canvas or container here, as it only has to lie on Grid in the stack.
        Content().AddMemoryFile("templates/test/focus.json", R"({"name": "Interface", "components": [
            {"type": "UIPanelsManager", "_rootPanel": "#Play"}], "children": [
          {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
          {"name": "Play", "components": [{"type": "UIPanel", "_openByDefault": true, "_ignoreBackButton": true}]},
          {"name": "Over", "components": [{"type": "UIPanel"}]},
          {"name": "Grid", "components": [{"type": "RectTransform"},
             {"type": "Canvas", "scaleMode": "ConstantPixelSize"}, {"type": "CanvasRaycaster"},
             {"type": "UIPanel", "_containers": ["#Grid/Window"], "_canvases": ["#Grid"],
              "_firstSelected": "#Grid/Window/B00"}],
           "children": [{"name": "Window", "components": [{"type": "RectTransform", "sizeDelta": [500, 300]}],
                         "children": [)" + buttons + R"(]},
                        {"name": "Mark", "components": [{"type": "RectTransform"}, {"type": "FocusMark", "padding": 5}],
                         "children": [{"name": "Edge", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]})");
        const engine::Template* t = Load("templates/test/focus.json");
        ASSERT_NE(t, nullptr);
        root = engine::Instantiate(Scene(), *t);
        RunFrames(1);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) {
                const std::string name = "B" + std::to_string(col) + std::to_string(row);
                // The name is captured by value because the loop's string is gone by the time a
                // click arrives. Each click adds its name and a space, so pressed records both the
                // order and the repeats.
                Button(name)->OnClick().Subscribe([this, name] { pressed += name + " "; });
            }
    }
    void TearDown() override {
        engine::Canvas::SetScreenSize({0.0f, 0.0f});
        CharacterFixture::TearDown();
    }

    engine::Button* Button(const std::string& name) {
        return root->transform()->Find("Grid/Window/" + name)->gameObject()->GetComponent<engine::Button>();
    }
    UIPanel* Grid() { return root->transform()->Find("Grid")->gameObject()->GetComponent<UIPanel>(); }
    std::string Selected() {
        const engine::EventSystem* es = engine::EventSystem::Current();
        return es && es->Selected() ? es->Selected()->Name() : "";
    }
    // One press of a key, as the window delivers it.
    void Key(const char* name) {
        // Down and up get a frame each, so the press is seen and the key is free again before the
        // next one. Without the release, a second press of the same key could pass for one held
        // down.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_GetScancodeFromName(name);
        input.HandleEvent(e);
        RunFrames(1);
        e.type = SDL_KEYUP;
        input.HandleEvent(e);
        RunFrames(1);
    }

    engine::Input input;
    engine::GameObject* root = nullptr;
    std::string pressed;
};

TEST_F(FocusTest, ArrowsMoveTheFocusInTheGridEnterPressesItAndEscapeClosesThePanel) {
    Grid()->TryOpen();
    RunFrames(1);
    ASSERT_EQ(Selected(), "B00") << "the panel gives its first widget the focus";

    // Each step starts from the widget the last one left. From B20, Down stays although B21 lies
    // below, because explicit navigation names nothing there, and Right goes round to B00 because
    // it is named. At B00, Left finds no neighbour and stays, so the grid does not wrap by itself.
    const struct {
        const char* key;
        const char* selected;
    } steps[] = {
        {"Right", "B10"}, {"Down", "B11"}, {"Right", "B21"}, {"Up", "B20"},
        {"Down", "B20"},   // an explicit widget without a neighbour below keeps the focus
        {"Right", "B00"},  // its explicit right neighbour
        {"Left", "B00"},   // nothing further left
        {"Down", "B01"},
    };
    const engine::FocusMark* mark = root->transform()->Find("Grid/Mark")->gameObject()->GetComponent<engine::FocusMark>();
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.key) + " to " + s.selected);
        Key(s.key);
        EXPECT_EQ(Selected(), s.selected);
        // The mark covers the focused widget, grown by its padding.
        ASSERT_TRUE(mark->Showing());
        // The canvas uses a constant pixel size, so the padding of 5 is 5 pixels on screen: a
        // button of 100 by 80 gets a mark of 110 by 90, with its min corner moved out by 5 on both
        // axes.
        const engine::UiRect target = Button(s.selected)->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
        const engine::UiRect frame = mark->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect();
        EXPECT_NEAR(frame.min.x, target.min.x - 5.0f, 0.01f);
        EXPECT_NEAR(frame.min.y, target.min.y - 5.0f, 0.01f);
        EXPECT_NEAR(frame.size.x, target.size.x + 10.0f, 0.01f);
        EXPECT_NEAR(frame.size.y, target.size.y + 10.0f, 0.01f);
    }

    // Covered by another panel the grid lets the focus go; uncovered, it gets it back.
    UIPanel* over = root->transform()->Find("Over")->gameObject()->GetComponent<UIPanel>();
    // No frame is run in between, so the focus goes and returns within TryOpen and TryClose
    // themselves. It returns to B01, the last widget in focus, and not to B00, the panel's first
    // one.
    over->TryOpen();
    EXPECT_EQ(Selected(), "");
    over->TryClose();
    EXPECT_EQ(Selected(), "B01");

    // Return and Space both press the focused widget, once a stroke: if the release counted as
    // well, the name would appear twice.
    Key("Return");
    EXPECT_EQ(pressed, "B01 ");
    Key("Space");
    EXPECT_EQ(pressed, "B01 B01 ");

    // Escape is the back button: the panel closes, the focus and its mark go.
    Key("Escape");
    EXPECT_FALSE(Grid()->Open());
    EXPECT_EQ(UIPanelsManager::Instance()->LastPanel()->gameObject()->Name(), "Play");
    EXPECT_EQ(Selected(), "");
    EXPECT_FALSE(mark->Showing());
    Key("Return");
    EXPECT_EQ(pressed, "B01 B01 ") << "nothing is pressed once the panel is closed";
}

}  // namespace

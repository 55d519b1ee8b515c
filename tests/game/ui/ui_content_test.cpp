// The shipped interface layouts (content/ui) load cleanly and work: pointer and gamepad reach
// their widgets. The layouts hold game components (click sounds, the pause menu's commands), so
// every content type is registered.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/ui/button.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "game/content_registration.h"
#include "game/ui/ui_panel.h"
#include "tests/engine/ui/ui_fixture.h"

namespace {

class UiContentTest : public UiFixture {
protected:
    UiContentTest() : _db(QUILLO_TEST_CONTENT) { RegisterAllContent(_db); }
    engine::GameObject* Place(const std::string& path) {
        const auto* t = _db.Load<engine::Template>(path);
        for (const auto& p : _db.Problems()) ADD_FAILURE() << p.ToString();
        if (!t) return nullptr;
        return engine::Instantiate(Scene(), *t);
    }
    static glm::vec2 CentreOf(engine::GameObject* root, const std::string& path) {
        engine::Transform* t = root->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? t->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect().Center() : glm::vec2(0.0f);
    }

    engine::AssetDatabase _db;
};

TEST_F(UiContentTest, EveryLayoutLoadsWithoutProblems) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(QUILLO_TEST_CONTENT) + "/ui")) {
        const std::string path = "ui/" + entry.path().filename().string();
        EXPECT_NE(_db.Load<engine::Template>(path), nullptr) << path;
    }
    for (const auto& p : _db.Problems()) ADD_FAILURE() << p.ToString();
}

TEST_F(UiContentTest, TheSandboxHudTakesClicksDragsAndTheGamepad) {
    engine::GameObject* hud = Place("ui/sandbox_hud.json");
    ASSERT_NE(hud, nullptr);
    RunFrames(1);
    int fights = 0;
    hud->transform()->Find("Panel/Fight Button")->gameObject()->GetComponent<engine::Button>()->OnClick().Subscribe(
        [&] { ++fights; });
    auto* toggle = hud->transform()->Find("Panel/Shadows Toggle")->gameObject()->GetComponent<engine::Toggle>();
    auto* slider = hud->transform()->Find("Panel/Volume Slider")->gameObject()->GetComponent<engine::Slider>();
    ASSERT_TRUE(toggle->IsOn());
    ASSERT_EQ(slider->Value(), 7.0f);
    EXPECT_EQ(slider->FillRect()->AnchorMax().x, 0.7f);

    const glm::vec2 fight = CentreOf(hud, "Panel/Fight Button/Label");  // the label passes clicks on
    Click(fight.x, fight.y);
    EXPECT_EQ(fights, 1);
    const glm::vec2 box = CentreOf(hud, "Panel/Shadows Toggle/Box");
    Click(box.x, box.y);
    EXPECT_FALSE(toggle->IsOn());
    const engine::UiRect track = hud->transform()->Find("Panel/Volume Slider")->gameObject()
                                     ->GetComponent<engine::RectTransform>()->ScreenRect();
    Down(track.min.x + 2.0f, track.Center().y);
    Up(track.min.x + 2.0f, track.Center().y);
    EXPECT_EQ(slider->Value(), 0.0f);

    // With a gamepad alone: down from the fight button to the toggle, submit switches it back on.
    auto pad = [&](SDL_GameControllerButton button) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERBUTTONDOWN;
        e.cbutton.button = static_cast<Uint8>(button);
        _input.HandleEvent(e);
        RunFrames(1);
        e.type = SDL_CONTROLLERBUTTONUP;
        _input.HandleEvent(e);
        RunFrames(1);
    };
    auto* es = engine::EventSystem::Current();
    es->SetSelected(nullptr);
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);  // selects the first widget
    EXPECT_EQ(es->Selected()->Name(), "Fight Button");
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(es->Selected()->Name(), "Shadows Toggle");
    pad(SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(toggle->IsOn());
    pad(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // the slider takes left and right
    EXPECT_EQ(slider->Value(), 1.0f);
    EXPECT_FALSE(_input.RigVisible());
}

TEST_F(UiContentTest, ThePauseMenuCoversTheHudAndItsJournalScrolls) {
    engine::GameObject* hud = Place("ui/sandbox_hud.json");
    engine::GameObject* menu = Place("ui/pause_menu.json");
    ASSERT_TRUE(hud && menu);
    UIPanel* panel = menu->GetComponent<UIPanel>();
    ASSERT_NE(panel, nullptr);
    panel->TryOpen();
    RunFrames(20);  // its window has come in
    int fights = 0;
    hud->transform()->Find("Panel/Fight Button")->gameObject()->GetComponent<engine::Button>()->OnClick().Subscribe(
        [&] { ++fights; });
    const glm::vec2 fight = CentreOf(hud, "Panel/Fight Button");
    Click(fight.x, fight.y);
    EXPECT_EQ(fights, 0);  // under the menu's dimmed backdrop

    // Navigation starts in the top-most canvas.
    _input.Script().SetAxis("Vertical", -1.0f);
    RunFrames(1);
    _input.Script().SetAxis("Vertical", 0.0f);
    RunFrames(1);
    EXPECT_EQ(engine::EventSystem::Current()->Selected()->Name(), "Resume");

    // The journal's content is taller than its view; the wheel scrolls it to the end.
    auto* scroll = menu->transform()->Find("Window/Journal")->gameObject()->GetComponent<engine::ScrollRect>();
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 1.0f, 1e-4f);
    const glm::vec2 journal = CentreOf(menu, "Window/Journal");
    MoveTo(journal.x, journal.y);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -100;
    _input.HandleEvent(wheel);
    RunFrames(1);
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), 0.0f, 1e-4f);

    // Closed, the menu lets the HUD have its clicks again (at once, while its window fades out).
    panel->TryClose();
    Click(fight.x, fight.y);
    EXPECT_EQ(fights, 1);
}

}  // namespace

// The home scene's settings screens, driven only through the player's input as `quillo play` sets
// it up: the settings panel's button opens a screen, a binding is changed with the keyboard alone
// and with the gamepad alone, a video choice with the keyboard and with the mouse, Escape cancels a wait for a key without leaving the screen, and every
// change reaches the settings file and the game's input at once.
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/core/game_manager.h"
#include "game/home/settings_screens.h"
#include "game/home/settings_ui.h"
#include "game/settings/game_settings.h"
#include "tests/game/tutorial/passed_tutorial.h"
#include "tests/support/input/device_event.h"
#include "engine/platform/paths.h"

namespace {

class SettingsScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::Seed(7);
        GameManager::ClearPlayerData();
        std::filesystem::remove(GameSettings::DefaultPath());
        app.contentRoot = QUILLO_TEST_CONTENT;
        MarkTutorialPassed(engine::Paths::SaveDir());  // a returning player: Home stays
        runtime = std::make_unique<GameRuntime>(app, /*soundDevice=*/false);
        engine::Canvas::SetScreenSize({1280.0f, 720.0f});
        runtime->Input().SetScreenSize({1280.0f, 720.0f});
        std::string error;
        ASSERT_TRUE(runtime->LoadScene("Home", error)) << error;
        Frames(10);
    }
    void TearDown() override {
        runtime.reset();
        engine::Canvas::SetScreenSize({0.0f, 0.0f});
        GameManager::ClearPlayerData();
        std::filesystem::remove(GameSettings::DefaultPath());
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Engine().Frame(1.0f / 60.0f);
    }
    engine::Scene& Scene() { return runtime->Engine().ActiveScene(); }
    SettingsScreen* Screen(const std::string& name) {
        for (SettingsScreen* s : Scene().FindObjectsOfType<SettingsScreen>(true))
            if (s->Screen() == name) return s;
        return nullptr;
    }
    std::string Selected() {
        engine::EventSystem* es = engine::EventSystem::Current();
        return es && es->Selected() ? es->Selected()->Name() : "";
    }
    // One press of a key ("key:J") or pad button ("pad:y"), as the window delivers it.
    void Press(const std::string& device) {
        runtime->Input().HandleEvent(DeviceEvent(device, true));
        Frames(1);
        runtime->Input().HandleEvent(DeviceEvent(device, false));
        Frames(1);
    }

    void Mouse(Uint32 type, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        const Sint32 x = static_cast<Sint32>(at.x), y = static_cast<Sint32>(720.0f - at.y);  // SDL: y down
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        runtime->Input().HandleEvent(e);
    }
    // A left click at a point of the screen (pixels, bottom-left origin), as the window delivers it.
    void Click(glm::vec2 at) {
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            const Sint32 x = static_cast<Sint32>(at.x), y = static_cast<Sint32>(720.0f - at.y);  // SDL: y down
            if (type == SDL_MOUSEMOTION) {
                e.motion.x = x;
                e.motion.y = y;
            } else {
                e.button.button = SDL_BUTTON_LEFT;
                e.button.x = x;
                e.button.y = y;
            }
            runtime->Input().HandleEvent(e);
            Frames(1);
        }
    }

    AppContext app;
    std::unique_ptr<GameRuntime> runtime;
};

TEST_F(SettingsScreensTest, ABindingIsChangedWithTheKeyboardOrTheGamepadAloneAndAppliedAtOnce) {
    SettingsUI* ui = Scene().FindObjectOfType<SettingsUI>(true);
    ASSERT_NE(ui, nullptr);
    ui->ShowScreen("controls");
    Frames(30);
    SettingsScreen* controls = Screen("controls");
    ASSERT_NE(controls, nullptr);
    ASSERT_EQ(controls->RowCount(), 12);
    GameSettings& settings = runtime->Settings();

    // Keyboard alone: down from the first action to the third ("Fire3"), Return, then the new key.
    EXPECT_EQ(Selected(), "Value");
    Press("key:Down");
    Press("key:Down");
    EXPECT_EQ(Selected(), "Value");
    Press("key:Return");
    ASSERT_TRUE(controls->Capturing());
    EXPECT_EQ(controls->ValueText(2, false), "press a key...");
    // Escape only cancels the wait: the screen stays open and nothing changed.
    Press("key:Escape");
    EXPECT_FALSE(controls->Capturing());
    EXPECT_TRUE(controls->gameObject()->GetComponent<UIPanel>()->Open());
    EXPECT_EQ(*settings.Bindings().Inputs("Fire3", engine::BindingDevice::Keyboard), std::vector<std::string>{"L"});
    Frames(2);
    Press("key:Return");
    ASSERT_TRUE(controls->Capturing());
    Press("key:K");
    EXPECT_FALSE(controls->Capturing());
    EXPECT_EQ(controls->ValueText(2, false), "[K]");
    EXPECT_NE(controls->WarningText().find("are on [K]"), std::string::npos) << controls->WarningText();
    // Saved, and the game's input follows at once: K now drives the third button.
    GameSettings reread(GameSettings::DefaultPath());
    reread.Load(false);
    EXPECT_EQ(*reread.Bindings().Inputs("Fire3", engine::BindingDevice::Keyboard), std::vector<std::string>{"K"});
    EXPECT_EQ(runtime->Input().Bindings().buttons[2].keys, std::vector<std::string>{"K"});

    // Gamepad alone: right onto the gamepad column, (A), then the new button.
    Press("pad:dpright");
    EXPECT_EQ(Selected(), "Second");
    Press("pad:a");
    ASSERT_TRUE(controls->Capturing());
    Press("pad:leftstick");
    EXPECT_FALSE(controls->Capturing());
    EXPECT_EQ(controls->ValueText(2, true), "L3");
    EXPECT_EQ(*settings.Bindings().Inputs("Fire3", engine::BindingDevice::Gamepad),
              std::vector<std::string>{"leftstick"});

    controls->ResetBindings();
    EXPECT_EQ(controls->WarningText(), "");
    EXPECT_EQ(controls->ValueText(2, false), "[L]");
}

TEST_F(SettingsScreensTest, AVideoChoiceIsStoredAndTheInterfaceScaleFollowsAtOnce) {
    Scene().FindObjectOfType<SettingsUI>(true)->ShowScreen("video");
    Frames(30);
    SettingsScreen* video = Screen("video");
    ASSERT_NE(video, nullptr);
    // The fifth row is the interface scale: 1.00 -> 1.25.
    for (int i = 0; i < 4; ++i) Press("key:Down");
    Press("key:Return");
    EXPECT_EQ(video->ValueText(4, false), "1.25");
    EXPECT_FLOAT_EQ(engine::Canvas::InterfaceScale(), 1.25f);
    GameSettings reread(GameSettings::DefaultPath());
    reread.Load(false);
    EXPECT_FLOAT_EQ(reread.Video().uiScale, 1.25f);

    // The mouse alone: a click on the vertical sync's value turns it off.
    engine::Transform* vsync = video->gameObject()->transform()->FindDescendant("vsync");
    ASSERT_NE(vsync, nullptr);
    const glm::vec2 at =
        vsync->Find("Value")->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect().Center();
    Click(at);
    EXPECT_EQ(video->ValueText(2, false), "Off");
    EXPECT_FALSE(runtime->Settings().Video().vsync);
}

// The touch layout: a control dragged with the mouse is saved where it was let go, and the
// game's rigs take it; the keyboard picks one up and moves it; Reset forgets every change.
TEST_F(SettingsScreensTest, ATouchControlIsDraggedOrNudgedSavedAndReset) {
    Scene().FindObjectOfType<SettingsUI>(true)->ShowScreen("touch");
    Frames(30);
    TouchLayoutEditor* editor = Scene().FindObjectOfType<TouchLayoutEditor>(true);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->ControlCount(), 7);  // the joystick and six buttons
    GameSettings& settings = runtime->Settings();

    // Control 1 is "Fire1": dragged from its centre to (700, 300).
    const glm::vec2 from = editor->CenterPixels(1);
    Mouse(SDL_MOUSEMOTION, from);
    Mouse(SDL_MOUSEBUTTONDOWN, from);
    Frames(1);
    for (int i = 1; i <= 10; ++i) {
        Mouse(SDL_MOUSEMOTION, from + (glm::vec2(700.0f, 300.0f) - from) * (static_cast<float>(i) / 10.0f));
        Frames(1);
    }
    Mouse(SDL_MOUSEBUTTONUP, {700.0f, 300.0f});
    Frames(2);
    EXPECT_NEAR(editor->CenterPixels(1).x, 700.0f, 1.0f);
    EXPECT_NEAR(editor->CenterPixels(1).y, 300.0f, 1.0f);
    ASSERT_EQ(settings.TouchOverrides().size(), 1u);
    EXPECT_EQ(settings.TouchOverrides()[0].name, "Fire1");
    engine::TouchRigLayout layout;  // the engine's own layout has "Fire1" first, at the same corner
    settings.ApplyTo(layout);
    EXPECT_NEAR(layout.buttons.front().position.x * 1280.0f + layout.buttons.front().offset.x * 720.0f, 700.0f, 1.0f);

    // The keyboard: the joystick's handle (control 0, selected) picked up, one step right, put down.
    const glm::vec2 stick = editor->CenterPixels(0);
    for (TouchSpotHandle* handle : Scene().FindObjectsOfType<TouchSpotHandle>())
        if (handle->Index() == 0) handle->Select();
    Press("key:Return");
    Press("key:Right");
    Press("key:Return");
    EXPECT_GT(editor->CenterPixels(0).x, stick.x + 5.0f);
    EXPECT_EQ(settings.TouchOverrides().size(), 2u);
    editor->Bigger();
    EXPECT_GT(editor->RadiusPixels(0), 0.11f * 720.0f * 1.1f);

    editor->ResetLayout();
    EXPECT_TRUE(settings.TouchOverrides().empty());
    EXPECT_EQ(editor->CenterPixels(1), from);
}

// In a run the pause menu leads to the same screens, and Back walks out again to the pause menu.
TEST_F(SettingsScreensTest, ThePauseMenuLeadsToTheSettingsScreensAndBackOutAgain) {
    std::string error;
    ASSERT_TRUE(runtime->LoadScene("Dungeon", error)) << error;
    Frames(10);
    Press("key:Escape");
    Frames(30);
    const auto open = [this](const char* name) {
        for (UIPanel* panel : Scene().FindObjectsOfType<UIPanel>(true))
            if (panel->gameObject()->Name() == name) return panel->Open();
        return false;
    };
    ASSERT_TRUE(open("Pause Overlay"));
    // The first step selects Resume; the Settings button sits in the window's corner above it.
    Press("key:Down");
    ASSERT_EQ(Selected(), "Resume");
    Press("key:Up");
    ASSERT_EQ(Selected(), "Settings");
    Press("key:Return");
    Frames(30);
    ASSERT_TRUE(open("Settings Menu"));
    EXPECT_EQ(Selected(), "Video");
    Press("key:Down");
    Press("key:Return");
    Frames(30);
    EXPECT_TRUE(open("Controls"));
    Press("key:Escape");
    Frames(30);
    EXPECT_FALSE(open("Controls"));
    EXPECT_TRUE(open("Settings Menu"));
    Press("key:Escape");
    Frames(30);
    EXPECT_TRUE(open("Pause Overlay"));
}

}  // namespace

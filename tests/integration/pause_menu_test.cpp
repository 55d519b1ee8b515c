// The pause menu of a real dungeon run, set up as `quillo play` sets it up, driven only through the
// player's input: Back opens it, keyboard navigation and submit press its buttons, the mouse clicks
// them. Resume, Restart and Quit are the buttons' authored click events; every click sounds.
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/audio_manager.h"
#include "game/core/game_manager.h"
#include "game/ui/messages_manager.h"
#include "game/ui/pause_control.h"
#include "game/ui/popup_manager.h"
#include "game/ui/ui_panel.h"
#include "tests/support/input/device_event.h"

namespace {

constexpr float kWidth = 1280.0f, kHeight = 720.0f;

class PauseMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::Seed(7);
        GameManager::ClearPlayerData();
        app.contentRoot = QUILLO_TEST_CONTENT;
        runtime = std::make_unique<GameRuntime>(app, /*soundDevice=*/false);
        engine::Canvas::SetScreenSize({kWidth, kHeight});
        runtime->Input().SetScreenSize({kWidth, kHeight});
        std::string error;
        ASSERT_TRUE(runtime->LoadScene("Dungeon", error)) << error;
        Frames(10);
        ASSERT_NE(GameManager::Instance(), nullptr);
        ASSERT_NE(AudioManager::Instance(), nullptr);
        click = runtime->Content().Load<engine::AudioClip>("sounds/click.json");
        ASSERT_NE(click, nullptr);
    }
    void TearDown() override {
        runtime.reset();
        engine::Canvas::SetScreenSize({0.0f, 0.0f});
        engine::Time::SetTimeScale(1.0f);
        GameManager::ClearPlayerData();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Engine().Frame(1.0f / 60.0f);
    }
    engine::Scene& Scene() { return runtime->Engine().ActiveScene(); }
    bool Paused() { return GameManager::Instance() && GameManager::Instance()->GamePaused(); }
    engine::GameObject* Menu() {
        engine::GameObject* hud = Scene().Find("HUD");
        engine::Transform* t = hud ? hud->transform()->Find("Pause Overlay") : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // The menu's panel is open and its window is up.
    bool MenuShown() {
        const UIPanel* panel = Menu() ? Menu()->GetComponent<UIPanel>() : nullptr;
        engine::Transform* window = Menu() ? Menu()->transform()->Find("Window") : nullptr;
        return panel && panel->Open() && window && window->gameObject()->ActiveInHierarchy();
    }
    std::string Selected() {
        engine::EventSystem* es = engine::EventSystem::Current();
        return es && es->Selected() ? es->Selected()->Name() : "";
    }

    void Tap(const char* button) {
        runtime->Input().Script().Tap(button);
        Frames(1);
    }
    // One push of the stick or arrows down: one navigation step.
    void NavigateDown() {
        runtime->Input().Script().SetAxis("Vertical", -1.0f);
        Frames(1);
        runtime->Input().Script().SetAxis("Vertical", 0.0f);
        Frames(1);
    }
    // A left click at the centre of the menu's part `path`, through the SDL events of the window.
    void ClickOn(const std::string& path) { ClickOnPart(Menu(), path); }
    // The same on a part of the HUD (the message box: "Messages/Message/Window/Buttons/Confirm").
    void ClickOnHud(const std::string& path) { ClickOnPart(Scene().Find("HUD"), path); }
    void ClickOnPart(engine::GameObject* root, const std::string& path) {
        engine::Transform* t = root->transform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        const glm::vec2 c = t->gameObject()->GetComponent<engine::RectTransform>()->ScreenRect().Center();
        for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN}) Mouse(type, c);
        Frames(1);
        Mouse(SDL_MOUSEBUTTONUP, c);
        Frames(1);
    }
    // One press of a key or pad button, as the window delivers it.
    void Press(const std::string& device) {
        runtime->Input().HandleEvent(DeviceEvent(device, true));
        Frames(1);
        runtime->Input().HandleEvent(DeviceEvent(device, false));
        Frames(1);
    }
    bool QuitAsked() {
        const MessagesManager* messages = MessagesManager::Instance();
        return messages && messages->MessageOpen() &&
               Scene().Find("HUD")->transform()->Find("Messages/Message/Window/Text")->gameObject()
                       ->GetComponent<engine::Text>()->String() == PauseControl::kQuitQuestion;
    }
    void Mouse(Uint32 type, glm::vec2 at) {
        SDL_Event e{};
        e.type = type;
        const Sint32 x = static_cast<Sint32>(at.x), y = static_cast<Sint32>(kHeight - at.y);  // SDL: y down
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
    // The click sound is the last one the sound manager's effects channel started, and it plays.
    bool ClickSounded() {
        const AudioManager::AudioChannel& channel = AudioManager::Instance()->GlobalChannel();
        const engine::AudioSource* source = channel.Source(channel.CurrentSource());
        return source && source->Clip() == click && source->IsPlaying();
    }
    void StopSounds() {
        const AudioManager::AudioChannel& channel = AudioManager::Instance()->GlobalChannel();
        for (int i = 0; i < channel.Capacity(); ++i)
            if (engine::AudioSource* s = channel.Source(i)) s->Stop();
    }

    AppContext app;
    std::unique_ptr<GameRuntime> runtime;
    const engine::AudioClip* click = nullptr;
};

TEST_F(PauseMenuTest, TheKeyboardResumesAndRestartsAndTheMouseQuits) {
    // Back pauses and opens the menu; the first step down selects its first button.
    Tap("Back");
    ASSERT_TRUE(Paused());
    ASSERT_TRUE(MenuShown());
    NavigateDown();
    EXPECT_EQ(Selected(), "Resume");

    // Submit presses it: the game runs again, the menu hides, the click sounds.
    StopSounds();
    Tap("Submit");
    EXPECT_FALSE(Paused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(MenuShown());
    EXPECT_TRUE(ClickSounded());

    // Restart: the second button; the scene is built again at the end of the frame, running.
    Tap("Back");
    ASSERT_TRUE(MenuShown());
    NavigateDown();
    NavigateDown();
    EXPECT_EQ(Selected(), "Restart");
    const int loads = runtime->Engine().Scenes().LoadCount();
    const engine::ObjectId before = GameManager::Instance()->Id();
    Tap("Submit");
    EXPECT_EQ(runtime->Engine().Scenes().LoadCount(), loads + 1);
    EXPECT_EQ(runtime->Engine().Scenes().ActiveSceneName(), "Dungeon");
    Frames(2);
    ASSERT_NE(GameManager::Instance(), nullptr);
    EXPECT_NE(GameManager::Instance()->Id(), before) << "the scene was not built again";
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(MenuShown());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    // Quit, clicked with the mouse, asks first, with the focus on the confirm button; confirmed,
    // the program stops after this frame.
    Tap("Back");
    ASSERT_TRUE(MenuShown());
    EXPECT_FALSE(runtime->Engine().QuitRequested());
    StopSounds();
    ClickOn("Window/Quit");
    EXPECT_FALSE(runtime->Engine().QuitRequested());
    EXPECT_TRUE(ClickSounded());
    ASSERT_TRUE(QuitAsked());
    EXPECT_EQ(Selected(), "Confirm");
    StopSounds();
    ClickOnHud("Messages/Message/Window/Buttons/Confirm");
    EXPECT_TRUE(runtime->Engine().QuitRequested());
    EXPECT_TRUE(ClickSounded());
}

TEST_F(PauseMenuTest, AClickBesideTheWindowResumesAndOneOnItsTitleDoesNot) {
    Tap("Back");
    ASSERT_TRUE(MenuShown());
    ClickOn("Window/Title");
    EXPECT_TRUE(Paused()) << "the window is not a way out";
    StopSounds();
    ClickOn("Dim");  // its centre is under the window (on its quit button): a corner of the backdrop instead
    EXPECT_TRUE(Paused());
    // Answered "cancel", the question leaves the menu as it was.
    ASSERT_TRUE(QuitAsked());
    ClickOnHud("Messages/Message/Window/Buttons/Cancel");
    EXPECT_FALSE(QuitAsked());
    EXPECT_TRUE(MenuShown());
    EXPECT_TRUE(Paused());
    EXPECT_FALSE(runtime->Engine().QuitRequested());
    Frames(30);  // the message's window has faded out
    StopSounds();
    const engine::UiRect screen = Menu()->transform()->Find("Dim")->gameObject()
                                      ->GetComponent<engine::RectTransform>()->ScreenRect();
    const glm::vec2 corner = screen.min + glm::vec2(40.0f, 40.0f);
    for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN}) Mouse(type, corner);
    Frames(1);
    Mouse(SDL_MOUSEBUTTONUP, corner);
    Frames(1);
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(MenuShown());
    EXPECT_TRUE(ClickSounded());
}

TEST_F(PauseMenuTest, EscapeAndTheGamepadsBackOpenTheMenuAndCloseIt) {
    const struct {
        const char* opens;
        const char* closes;
        bool focus;  // a step of navigation in the menu first
    } cases[] = {
        {"key:Escape", "key:Escape", false},
        {"pad:back", "pad:back", false},
        {"pad:start", "key:Escape", false},
        {"pad:back", "pad:b", true},  // b is back while a menu has the focus
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.opens) + " then " + c.closes);
        Press(c.opens);
        EXPECT_TRUE(MenuShown());
        EXPECT_TRUE(Paused());
        if (c.focus) {
            NavigateDown();
            EXPECT_EQ(Selected(), "Resume");
        }
        Press(c.closes);
        EXPECT_FALSE(MenuShown());
        EXPECT_FALSE(Paused());
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_EQ(Selected(), "");
    }
}

TEST_F(PauseMenuTest, TheFirstLevelIsAnnouncedInItsBanner) {
    engine::Transform* banner = Scene().Find("HUD")->transform()->Find("Popups/Level Banner");
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->gameObject()->ActiveInHierarchy());
    EXPECT_EQ(banner->Find("Label")->gameObject()->GetComponent<engine::Text>()->String(), "Dungeon level 1");
    const PopupWindow* loading =
        Scene().Find("HUD")->transform()->Find("Popups/Loading")->gameObject()->GetComponent<PopupWindow>();
    EXPECT_TRUE(!loading->Active() || loading->Hiding()) << "the loading window goes once the level stands";
    Frames(30);
    EXPECT_FALSE(loading->gameObject()->ActiveInHierarchy());
    EXPECT_TRUE(banner->gameObject()->ActiveInHierarchy());
    Frames(170);  // its lifetime is 2.5 s
    EXPECT_FALSE(banner->gameObject()->ActiveInHierarchy());
}

}  // namespace

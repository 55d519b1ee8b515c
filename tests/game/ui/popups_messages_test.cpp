// The shipped popup windows and message box (content/ui/popups.json, messages.json) on a panel
// stack: popups time out in real time, messages answer through their three buttons and keep the
// focus on confirm, notifications time out in game time.
#include <functional>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/assets/content_problem.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "game/ui/interface_calls.h"
#include "game/ui/messages_manager.h"
#include "game/ui/popup_manager.h"
#include "game/ui/ui_content.h"
#include "game/ui/ui_panel.h"
#include "tests/game/characters/character_test_fixture.h"

namespace {

using character_test::CharacterFixture;
using Types = PopupManager::PopupTypes;

// Drives the shipped popup and message windows on a small interface with one default panel, and
// checks what they show, how long they stay and which panel ends up on top. SetUp builds the
// interface from an in-memory template and fetches the two manager singletons that it creates. The
// tests call those managers, or the ui:: functions in front of them, then advance frames and look
// objects up by path. Time scale and canvas size are global state, so TearDown puts them back for
// the tests that follow.
class PopupsMessagesTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so this check stops the
        // rest from running on a half-built fixture.
        if (HasFatalFailure()) return;
        // The template below names its components by type string, so they have to be registered
        // before it is loaded.
        RegisterUiGameComponents();
        engine::Canvas::SetScreenSize({1280.0f, 720.0f});
        input.SetScreenSize({1280.0f, 720.0f});
        input.AttachTo(Engine());
        Content().AddMemoryFile("templates/test/interface.json", R"({"name": "Interface", "components": [
            {"type": "RectTransform"}, {"type": "Canvas"},
            {"type": "UIPanelsManager", "_rootPanel": "#Play"}], "children": [
          {"name": "Play", "components": [{"type": "UIPanel", "_openByDefault": true, "_autoPause": "UnPause",
                                           "_ignoreBackButton": true}]},
          {"template": "ui/popups.json"}, {"template": "ui/messages.json"}, {"template": "ui/event_system.json"}]})");
        const engine::Template* t = Load("templates/test/interface.json");
        ASSERT_NE(t, nullptr);
        root = engine::Instantiate(Scene(), *t);
        // Both singletons come from components in the template, so they can be fetched only after
        // Instantiate.
        popups = PopupManager::Instance();
        messages = MessagesManager::Instance();
        ASSERT_NE(popups, nullptr);
        ASSERT_NE(messages, nullptr);
        RunFrames(1);
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        engine::Canvas::SetScreenSize({0.0f, 0.0f});
        CharacterFixture::TearDown();
    }

    // The path starts below the root, so "Popups/Loading" and not "Interface/Popups/Loading". The
    // result is null when a step of the path is missing.
    engine::GameObject* Part(const std::string& path) {
        engine::Transform* t = root->transform()->Find(path);
        return t ? t->gameObject() : nullptr;
    }
    // False for a missing object as well as for one that is inactive itself or under an inactive
    // parent.
    bool Up(const std::string& path) { return Part(path) && Part(path)->ActiveInHierarchy(); }
    std::string Selected() {
        const engine::EventSystem* es = engine::EventSystem::Current();
        return es && es->Selected() ? es->Selected()->Name() : "";
    }
    // Takes an SDL scancode name such as "Escape" or "Return". Press and release are sent a frame
    // apart, so the interface sees the key held for one frame; the second event reuses the first
    // one's scancode.
    void Key(const char* name) {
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
    PopupManager* popups = nullptr;
    MessagesManager* messages = nullptr;
};

TEST_F(PopupsMessagesTest, PopupsLiveInRealTimeThroughAPauseAndUnknownTypesShowNothing) {
    {
        engine::LogCapture log;
        EXPECT_EQ(popups->ShowPopup(Types::disabled, "x", false, 1), nullptr);
        EXPECT_EQ(popups->ShowPopup(Types::boss_3, "x", false, 1), nullptr) << "no window serves it";
        // One warning for each of the two refused calls.
        EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2);
        EXPECT_TRUE(log.Contains("Unable to find preset for chosen type of popup"));
    }

    // Lifetime 1 s, the game paused (time scale 0), then slowed (0.05): gone after one real second
    // and its hide animation.
    const struct {
        const char* name;
        float timeScale;
    } cases[] = {{"paused", 0.0f}, {"slowed", 0.05f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The paused case goes through the game manager's own pause, the slowed one sets the scale
        // directly. The exact comparison works because the table holds the literal 0.0f.
        if (c.timeScale == 0.0f) manager->Pause(true);
        else engine::Time::SetTimeScale(c.timeScale);
        PopupWindow* banner = popups->ShowPopup(Types::level_load_finish, "Dungeon level 2", false, 1.0f);
        ASSERT_NE(banner, nullptr);
        EXPECT_EQ(banner->Text(), "Dungeon level 2");
        EXPECT_TRUE(Up("Popups/Level Banner"));
        // Real time adds up as 0.9 s (still showing), 1.05 s (past the lifetime, hide animation
        // running, still active) and 1.45 s (gone). At scale 0.05 those 1.45 s are only about 0.07
        // s of game time, so a lifetime counted in game time would fail here.
        RunSeconds(0.9f);
        EXPECT_TRUE(banner->Active());
        EXPECT_FALSE(banner->Hiding());
        RunSeconds(0.15f);
        EXPECT_TRUE(banner->Hiding());
        RunSeconds(0.4f);
        EXPECT_FALSE(banner->Active());
        EXPECT_FALSE(Up("Popups/Level Banner"));
        manager->Pause(false);
    }

    // Persistent: stays until hidden (the loading window), or until its close button (a hint).
    PopupWindow* loading = popups->ShowPopup(Types::level_load, "Descending...", true, 1.0f);
    // A lifetime of 0 means no timeout for this call. It returns only success or failure, so the
    // window is fetched through Preset.
    ASSERT_TRUE(ui::ShowPopup(Types::tutorial, "Press A to attack", 0.0f));
    PopupWindow* hint = popups->Preset(Types::tutorial);
    ASSERT_TRUE(loading && hint);
    // Five times the 1 s passed for the loading window, which shows that the persistent flag
    // overrides the lifetime.
    RunSeconds(5.0f);
    EXPECT_TRUE(loading->Active());
    EXPECT_TRUE(hint->Active());
    popups->HidePopup(Types::level_load);
    Part("Popups/Tutorial/Close")->GetComponent<engine::Button>()->Press();
    // Both windows play a hide animation first, so they are checked after half a second.
    RunSeconds(0.5f);
    EXPECT_FALSE(Up("Popups/Loading"));
    EXPECT_FALSE(Up("Popups/Tutorial"));
}

TEST_F(PopupsMessagesTest, TheDungeonsPopupNamesMapToTypes) {
    const struct {
        const char* name;
        bool known;
        Types type;
    } cases[] = {
        {"LevelBanner", true, Types::level_load_finish}, {"Loading", true, Types::level_load},
        {"BossBanner", true, Types::boss_1},             {"Tutorial", true, Types::tutorial},
        {"boss_2", true, Types::boss_2},                 {"Banner", false, Types::disabled},
        {"levelbanner", false, Types::disabled},         {"", false, Types::disabled},
    };
    // Matching is exact and case-sensitive: "levelbanner" is refused although "LevelBanner" is
    // known. For refused names the type column is only a filler and is not compared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto type = PopupManager::PopupTypeFromName(c.name);
        EXPECT_EQ(type.has_value(), c.known);
        if (type) EXPECT_EQ(*type, c.type);
    }

    // The content check refuses a name that is none of them, at its field or element.
    Content().AddMemoryFile("templates/test/bad_popups.json", R"({"name": "Generator", "components": [
        {"type": "LevelPrefabSticher", "loadingScreenType": "Loading", "enterPopupType": "Banner",
         "bossPopupTypes": ["BossBanner", "Boss"]}]})");
    // One bad name is enough to refuse the whole template.
    EXPECT_EQ(Content().Load<engine::Template>("templates/test/bad_popups.json"), nullptr);
    // Only problems about popup types are collected, each as file plus JSON pointer. "Loading" and
    // "BossBanner" are valid, which leaves "Banner" and the second array element, index 1. The
    // comparison also fixes their order, bossPopupTypes before enterPopupType, unlike the order in
    // the JSON.
    std::string popupProblems;
    for (const engine::ContentProblem& p : Content().Problems())
        if (p.message.find("unknown popup type") != std::string::npos) popupProblems += p.file + p.pointer + " ";
    EXPECT_EQ(popupProblems,
              "templates/test/bad_popups.json/components/0/bossPopupTypes/1 "
              "templates/test/bad_popups.json/components/0/enterPopupType ");
}

TEST_F(PopupsMessagesTest, AMessageAnswersThroughEachButtonWithTheFocusOnConfirm) {
    const struct {
        const char* name;
        bool withAlternate;
        const char* button;  // pressed; "Escape": the back button
        const char* answer;  // the action called
    } cases[] = {
        {"confirm", true, "Confirm", "confirm"},
        {"cancel", true, "Cancel", "cancel"},
        {"the third button", true, "Alternate", "alternate"},
        {"back counts as cancel", false, "Escape", "cancel"},
        {"Enter confirms the focused button", false, "Return", "confirm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string answer;
        int closes = 0;
        // Builds an action that appends its name instead of assigning it, so an action called
        // twice gives "confirmconfirm" and a second action called by mistake shows up too.
        const auto say = [&answer](const char* what) { return [&answer, what] { answer += what; }; };
        // Covers both ways in: the ui:: call with a third action and an icon, and the manager's
        // own call with two actions, where the third button must stay hidden.
        if (c.withAlternate)
            ASSERT_TRUE(ui::ShowMessage("Go home?", say("confirm"), say("cancel"), say("alternate"), "coin"));
        else
            messages->DisplayPopup("Go home?", say("confirm"), say("cancel"));
        RunFrames(1);
        EXPECT_TRUE(messages->MessageOpen());
        EXPECT_EQ(UIPanelsManager::Instance()->LastPanel(), messages->MessagesPanel());
        EXPECT_EQ(Part("Messages/Message/Window/Text")->GetComponent<engine::Text>()->String(), "Go home?");
        EXPECT_EQ(Up("Messages/Message/Window/Buttons/Alternate"), c.withAlternate);
        if (c.withAlternate)
            EXPECT_EQ(Part("Messages/Message/Window/Buttons/Alternate/Icon")->GetComponent<engine::Image>()->Sprite(), "coin");
        EXPECT_EQ(Selected(), "Confirm");

        // Subscribed after the message has opened, so only the close caused by the answer is
        // counted.
        const engine::EventToken token = messages->OnClose().Subscribe([&closes] { ++closes; });
        if (std::string(c.button) == "Escape" || std::string(c.button) == "Return")
            Key(c.button);
        else
            Part("Messages/Message/Window/Buttons/" + std::string(c.button))->GetComponent<engine::Button>()->Press();
        // The handler refers to a counter local to this case, so it must be removed before the
        // case ends.
        messages->OnClose().Unsubscribe(token);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(closes, 1);
        EXPECT_FALSE(messages->MessageOpen());
        // Closing takes the message off the panel stack and leaves the default panel on top again.
        EXPECT_EQ(UIPanelsManager::Instance()->LastPanel()->gameObject()->Name(), "Play");
        // The message counts as closed at once, while its window needs the hide animation before
        // it becomes inactive.
        RunSeconds(0.5f);
        EXPECT_FALSE(Up("Messages/Message/Window"));
    }

    // Confirming a message without actions just closes it; its window comes fully in meanwhile,
    // the game paused.
    manager->Pause(true);
    messages->DisplayPopup("The shop is closed");
    // The time scale is 0 here, so full opacity after half a second shows that the fade runs in
    // real time.
    RunSeconds(0.5f);
    EXPECT_FLOAT_EQ(Part("Messages/Message/Window")->GetComponent<engine::CanvasGroup>()->Alpha(), 1.0f);
    messages->Confirm();
    EXPECT_FALSE(messages->MessageOpen());
}

TEST_F(PopupsMessagesTest, ANotificationShowsForThreeSecondsOfGameTime) {
    engine::Time::SetTimeScale(0.5f);
    messages->DisplayNotification("Not enough gold");
    EXPECT_EQ(Part("Messages/Notification/Label")->GetComponent<engine::Text>()->String(), "Not enough gold");
    // At half speed 5 s give 2.5 s, short of the three.
    RunSeconds(5.0f);  // 2.5 s of game time
    EXPECT_TRUE(messages->NotificationShowing());
    messages->DisplayNotification("Still not enough gold");  // starts the three seconds again
    // Another 2.5 s of game time. Without the restart the total would be 5 s and the strip would
    // be gone.
    RunSeconds(5.0f);
    EXPECT_TRUE(messages->NotificationShowing());
    // Adds 0.6 s, which makes 3.1 s since the second notification.
    RunSeconds(1.2f);
    EXPECT_FALSE(messages->NotificationShowing());
    EXPECT_FALSE(Up("Messages/Notification"));

    // The interface's call for game code reaches the same strip.
    EXPECT_TRUE(ui::ShowNotification("Saved"));
    EXPECT_EQ(Part("Messages/Notification/Label")->GetComponent<engine::Text>()->String(), "Saved");
    EXPECT_TRUE(messages->NotificationShowing());

    // An open message stops the timer: the strip stays until the next notification times out.
    messages->DisplayNotification("Saved");
    messages->DisplayPopup("Quit?");
    // At scale 0.5 eight seconds would be 4 s of game time, enough to end the notification if its
    // timer still ran.
    RunSeconds(8.0f);
    EXPECT_TRUE(messages->NotificationShowing());
}

}  // namespace

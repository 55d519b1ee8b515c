// The shipped tutorial scene driven as a player drives it: the skills chapter, the skip question by
// keys and pad, and hints that follow the device in use and the bindings.
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/input/input_bindings.h"
#include "engine/platform/paths.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/login/login_manager.h"
#include "game/progression/game_database.h"
#include "game/progression/player_skills.h"
#include "game/progression/skill.h"
#include "game/progression/player_stats.h"
#include "game/tutorial/tutorial_manager.h"
#include "game/ui/popup_manager.h"
#include "game/ui/skills_ui.h"
#include "tests/game/persistence/temp_folder.h"
#include "tests/support/input/device_event.h"

namespace {

constexpr float kWidth = 1280.0f, kHeight = 720.0f;

class TutorialSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetSaveDirOverride(_folder.Path());
        LoginManager::SetSettingsFileOverride(_folder / "settings.json");
        GameManager::ClearPlayerData();
        _app.contentRoot = QUILLO_TEST_CONTENT;
        _runtime = std::make_unique<GameRuntime>(_app, /*soundDevice=*/false);
        engine::Canvas::SetScreenSize({kWidth, kHeight});
        _runtime->Input().SetScreenSize({kWidth, kHeight});
        std::string error;
        ASSERT_TRUE(_runtime->LoadScene("Tutorial", error)) << error;
        Frames(10);
        ASSERT_NE(TutorialManager::Instance(), nullptr);
    }
    void TearDown() override {
        _runtime.reset();
        engine::Canvas::SetScreenSize({0.0f, 0.0f});
        engine::Time::SetTimeScale(1.0f);
        GameManager::ClearPlayerData();
        LoginManager::SetSettingsFileOverride({});
        engine::Paths::SetSaveDirOverride({});
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) _runtime->Engine().Frame(1.0f / 60.0f);
    }
    engine::Scene& Scene() { return _runtime->Engine().ActiveScene(); }
    engine::GameObject* At(const char* path) { return Scene().FindPath(path); }
    bool Active(const char* path) {
        const engine::GameObject* o = At(path);
        return o && o->ActiveInHierarchy();
    }
    std::string Selected() {
        const engine::EventSystem* events = engine::EventSystem::Current();
        return events && events->Selected() ? events->Selected()->Name() : "";
    }
    void PressButton(const char* path) {
        engine::GameObject* o = At(path);
        ASSERT_NE(o, nullptr) << path;
        ASSERT_TRUE(o->ActiveInHierarchy()) << path << " is not up";
        o->GetComponent<engine::Button>()->Press();
        Frames(2);
    }
    // One press of a key ("key:Down") or a pad button ("pad:dpup"), as the window delivers it.
    void Press(const std::string& control) {
        _runtime->Input().HandleEvent(DeviceEvent(control, true));
        Frames(1);
        _runtime->Input().HandleEvent(DeviceEvent(control, false));
        Frames(2);
    }
    // A short touch of the screen at a spot the interface leaves free.
    void Touch() {
        SDL_Event e{};
        e.type = SDL_FINGERDOWN;
        e.tfinger.fingerId = 1;
        e.tfinger.x = 0.35f;
        e.tfinger.y = 0.4f;
        _runtime->Input().HandleEvent(e);
        Frames(1);
        e.type = SDL_FINGERUP;
        _runtime->Input().HandleEvent(e);
        Frames(2);
    }
    void Use(const std::string& control) {
        if (control == "touch") Touch();
        else Press(control);
    }
    std::string Hint() {
        const PopupWindow* window = PopupManager::Instance()->Preset(PopupManager::PopupTypes::tutorial);
        return window && window->Active() ? window->Text() : "";
    }
    std::string Label(const char* path) {
        const engine::GameObject* o = At(path);
        const engine::Text* text = o ? o->GetComponent<engine::Text>() : nullptr;
        return text ? text->String() : "";
    }
    TutorialManager::MainChapter& Chapter(const std::string& name) {
        for (auto& c : TutorialManager::Instance()->Chapters())
            if (c.name == name) return c;
        ADD_FAILURE() << "no chapter " << name;
        return TutorialManager::Instance()->Chapters().front();
    }

    TempFolder _folder;
    AppContext _app;
    std::unique_ptr<GameRuntime> _runtime;
};

TEST_F(TutorialSceneTest, TheSkipIsReachedFromTheMenuByKeysAloneAndByThePadAloneButNotByWalking) {
    struct Case {
        const char* device;
        const char* menu;  // opens the pause menu; also closes the question
        const char* down;
        const char* left;
        const char* submit;
    };
    const Case cases[] = {
        {"keyboard", "key:Escape", "key:Down", "key:Left", "key:Return"},
        {"gamepad", "pad:start", "pad:dpdown", "pad:dpleft", "pad:a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.device);
        std::string error;
        ASSERT_TRUE(_runtime->LoadScene("Tutorial", error)) << error;
        Frames(10);
        ASSERT_TRUE(Active("Tutorial Course/Canvas/Skip"));
        // Walking (the same keys and stick as navigation) never puts the focus on it, nor on the
        // hint's close button (the attack key, also Submit, would press it).
        ASSERT_FALSE(Hint().empty());
        for (int i = 0; i < 3; ++i) Press(c.down);
        EXPECT_NE(Selected(), "Skip");
        EXPECT_NE(Selected(), "Close");

        auto reachSkip = [&] {
            for (int i = 0; i < 10 && Selected() != "Skip"; ++i) Press(c.down);
            return Selected() == "Skip";
        };
        Press(c.menu);
        ASSERT_TRUE(GameManager::Instance()->GamePaused());
        ASSERT_TRUE(reachSkip());
        // The question comes with the focus on the safe answer; the menu button closes it.
        Press(c.submit);
        EXPECT_TRUE(Active("Tutorial Course/Canvas/Skip Confirm"));
        EXPECT_EQ(Selected(), "No");
        Press(c.menu);
        EXPECT_FALSE(Active("Tutorial Course/Canvas/Skip Confirm"));
        EXPECT_EQ(_runtime->Engine().Scenes().ActiveSceneName(), "Tutorial");

        ASSERT_TRUE(reachSkip());
        Press(c.submit);
        Press(c.left);
        EXPECT_EQ(Selected(), "Yes");
        Press(c.submit);
        Frames(2);
        EXPECT_EQ(_runtime->Engine().Scenes().ActiveSceneName(), "Home");
    }
}

TEST_F(TutorialSceneTest, TheSkillsChapterGivesWhatItTeachesAndMovesOnOnceASkillIsUnlockedEquippedAndOnItsButton) {
    PlayerStats* record = GameManager::PlayerData();
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(record->SkillPoints(), 0);
    // The weapon's plate leads to the skills step.
    At("Tutorial Course/Steps/Move")->SetActive(false);
    At("Tutorial Course/Steps/Skills")->SetActive(true);
    Frames(2);
    TutorialManager::MainChapter& chapter = Chapter("Skills");
    ASSERT_TRUE(chapter.active);
    EXPECT_EQ(record->SkillPoints(), 1);
    std::vector<int> fixed;
    for (const char* path : {"skills/blade_rush.json", "skills/thunderclap.json", "skills/whirling_blade.json"})
        fixed.push_back(GameManager::Instance()->Database()->GetSkillId(_runtime->Content().Load<Skill>(path)));
    std::vector<int> offered;
    for (int id : PlayerSkills::Instance()->Offer())
        if (id >= 0) offered.push_back(id);
    EXPECT_EQ(offered, fixed);

    // Opened, a skill picked and unlocked, the screen closed: nothing is on a slot yet.
    PressButton("HUD/Skills/Open Button/Button");
    SkillsUI* screen = SkillsUI::Instance();
    ASSERT_TRUE(screen && screen->IsOpen());
    ASSERT_GE(screen->OfferSlots(), 2u);
    screen->OfferSlot(1)->gameObject()->GetComponent<engine::Button>()->Press();
    Frames(2);
    PressButton("HUD/Skills/Screen/Window/Unlock");
    ASSERT_TRUE(record->SkillIsUnlocked(fixed[1]));
    // The one press ends the unlock step and starts the equip step.
    EXPECT_FALSE(Active("Tutorial Course/Canvas/Unlock Hint"));
    EXPECT_TRUE(Active("Tutorial Course/Canvas/Equip Hint"));
    screen->Close();
    Frames(60);  // its hiding animation
    EXPECT_TRUE(chapter.active) << "moved on with the skill unlocked but on no slot";

    // Equipped, but the screen still open: the slots reach the attack buttons only once it closes.
    screen->Open();
    Frames(2);
    ASSERT_TRUE(screen->IsOpen());
    ASSERT_GE(screen->ListEntries(true), 1u) << record->GetAllUnlockedSkillsByType(Skill::skillType::Active).size();
    screen->ListEntry(true, 0)->gameObject()->GetComponent<engine::Button>()->Press();
    Frames(1);
    PressButton("HUD/Skills/Screen/Window/Equip");
    ASSERT_EQ(PlayerSkills::Instance()->ActiveSkill(0), fixed[1]);
    EXPECT_TRUE(Active("Tutorial Course/Canvas/Close Hint"));
    EXPECT_TRUE(chapter.active) << "moved on with the screen still open";
    screen->Close();
    Frames(60);
    EXPECT_TRUE(chapter.complete);
    EXPECT_TRUE(Active("Tutorial Course/Steps/Guards"));
    EXPECT_TRUE(Chapter("Guards").active);
    EXPECT_FALSE(Active("Tutorial Course/Canvas/Close Hint"));
}

TEST_F(TutorialSceneTest, PersistentHintsFollowTheDeviceInUseAndTheBindings) {
    // The first hint and a hint label of the skills screen, as each device switches in.
    At("Tutorial Course/Canvas/Close Hint")->SetActive(true);
    Frames(1);
    struct Case {
        const char* control;
        const char* move;   // in the first hint
        const char* close;  // in the label
    };
    const Case cases[] = {
        {"pad:x", "Move with the left stick.", "Close the screen with Back or Start "},
        {"touch", "Move with the stick on the left.", "Close the screen with button Back "},
        {"pad:y", "Move with the left stick.", "Close the screen with Back or Start "},
        {"key:K", "Move with W/A/S/D or Up/Left/Down/Right.", "Close the screen with Escape or AC Back "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        Use(c.control);
        EXPECT_NE(Hint().find(c.move), std::string::npos) << Hint();
        EXPECT_NE(Label("Tutorial Course/Canvas/Close Hint/Label").find(c.close), std::string::npos)
            << Label("Tutorial Course/Canvas/Close Hint/Label");
    }

    // A rebinding shows in the hint that is up at once, for the device in use.
    At("Tutorial Course/Steps/Move")->SetActive(false);
    At("Tutorial Course/Steps/Attack Chain")->SetActive(true);
    Frames(2);
    ASSERT_NE(Hint().find("Attack with J or Space."), std::string::npos) << Hint();
    engine::InputBindings bindings = _runtime->Input().Bindings();
    for (engine::ButtonBinding& button : bindings.buttons)
        if (button.name == "Fire1") button.keys = {"F"};
    _runtime->Input().SetBindings(bindings);
    Frames(1);
    EXPECT_NE(Hint().find("Attack with F."), std::string::npos) << Hint();
}

}  // namespace

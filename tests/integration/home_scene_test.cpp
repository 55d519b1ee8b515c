// The shipped Home scene as a player meets it: reached from the Loading scene, driven by the
// keyboard into the dungeon with a hero bought on the way; buying heroes; the horde list opening
// level by level and starting the horde; the settings kept across runs of the program.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "engine/assets/asset_database.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/platform/paths.h"
#include "engine/platform/url_opener.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/ai/horde_spawner.h"
#include "game/ai/hordes_database.h"
#include "game/characters/character.h"
#include "game/characters/character_data.h"
#include "game/core/game_manager.h"
#include "game/home/character_selection.h"
#include "game/home/horde_levels_ui.h"
#include "game/home/settings_ui.h"
#include "game/persistence/save_manager.h"
#include "game/progression/player_stats.h"
#include "game/ui/messages_manager.h"
#include "game/ui/ui_panel.h"
#include "tests/game/persistence/temp_folder.h"
#include "tests/game/tutorial/passed_tutorial.h"

namespace {

// Frame counts turn into game time through this step: 300 frames are 5 seconds.
constexpr float kFrame = 1.0f / 60.0f;

class HomeSceneTest : public ::testing::Test {
protected:
    // The save folder is redirected before Start(), because Start() already writes the tutorial
    // mark there and builds the runtime.
    void SetUp() override {
        engine::Paths::SetSaveDirOverride(folder.Path());
        HordeSpawner::SelectedHorde = -1;
        Start();
    }
    // The runtime goes first, while the static player data and horde progress it may use still
    // exist. The statics are then put back because they outlive the fixture and would leak into
    // the next test.
    void TearDown() override {
        runtime.reset();
        GameManager::ClearPlayerData();
        HordeProgress::ClearMemory();
        HordeSpawner::SelectedHorde = -1;
        engine::Canvas::SetScreenSize({0.0f, 0.0f});
        engine::Paths::SetSaveDirOverride({});
    }
    // A new run of the program on an empty save folder.
    void Fresh() {
        // The old runtime is closed before its folder is deleted, so nothing it writes while
        // closing can end up in the new, empty folder.
        runtime.reset();
        std::filesystem::remove_all(folder.Path());
        std::filesystem::create_directories(folder.Path());
        Start();
    }
    // A new run of the program (the save folder stays), by a player who has passed the tutorial.
    void Start() {
        // Besides the runtime, the static player data and horde progress are cleared, so whatever
        // the new run knows has to come from the save folder. SelectedHorde is not reset here.
        runtime.reset();
        MarkTutorialPassed(folder.Path());
        GameManager::ClearPlayerData();
        HordeProgress::ClearMemory();
        app.contentRoot = QUILLO_TEST_CONTENT;
        runtime = std::make_unique<GameRuntime>(app, /*soundDevice=*/false);
        // The canvas size is static, but the input belongs to the runtime just made, so both are
        // told the same size at each start.
        engine::Canvas::SetScreenSize({1280.0f, 720.0f});
        runtime->Input().SetScreenSize({1280.0f, 720.0f});
    }
    // The fatal assertion leaves just this helper, not the calling test. The three frames let the
    // scene start up before a test looks at it.
    void Load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(runtime->LoadScene(scene, error)) << error;
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Engine().Frame(kFrame);
    }
    std::string Active() { return runtime->Engine().Scenes().ActiveSceneName(); }
    // Running out of frames is no failure here, so callers check Active() themselves. The default
    // limit is 300 frames, or 5 seconds of game time, and three more frames always follow for the
    // new scene to settle.
    void RunUntil(const std::string& scene, int frames = 300) {
        for (int i = 0; i < frames && Active() != scene; ++i) Frames(1);
        Frames(3);
    }
    engine::Scene& Scene() { return runtime->Engine().ActiveScene(); }
    // Paths are relative to the root object named Home. The result is null when that root or the
    // part is absent, as in a scene without a Home object.
    engine::GameObject* Part(const std::string& path) {
        engine::GameObject* home = Scene().Find("Home");
        engine::Transform* t = home ? home->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    // A missing part or text gives a marker holding the path, so a failed comparison names what
    // was not found instead of crashing on a null.
    std::string Label(const std::string& path) {
        engine::GameObject* o = Part(path);
        engine::Text* text = o ? o->GetComponent<engine::Text>() : nullptr;
        return text ? text->String() : "<no text at " + path + ">";
    }
    // The empty string stands both for no event system and for nothing selected.
    std::string Selected() {
        engine::EventSystem* es = engine::EventSystem::Current();
        return es && es->Selected() ? es->Selected()->Name() : "";
    }
    CharacterSelection* LineUp() { return Scene().FindObjectOfType<CharacterSelection>(); }
    // Player data must already exist, since the pointer is dereferenced unchecked. It is cleared
    // on each Start(), so a scene has to be loaded first.
    PlayerStats& Stats() { return *GameManager::PlayerData(); }
    // One press of a key as the window delivers it.
    void Press(const char* key) {
        // A frame runs after the key goes down and another after it comes up, so the game sees the
        // two changes apart. Just the scancode is filled in, not the key symbol.
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_GetScancodeFromName(key);
        runtime->Input().HandleEvent(e);
        Frames(1);
        e.type = SDL_KEYUP;
        runtime->Input().HandleEvent(e);
        Frames(1);
    }
    const CharacterData* Data(const char* path) {
        return engine::AssetDatabase::Main().Load<CharacterData>(path);
    }

    // Members are destroyed in reverse order, so the folder and the app context outlive the
    // runtime that uses them.
    TempFolder folder;
    AppContext app;
    std::unique_ptr<GameRuntime> runtime;
};

// `quillo play` without --scene: Loading, then Home with the focus on Play. The arrows show the
// next hero (locked, with its price), the confirmed purchase takes its price, and Play starts the
// dungeon with the bought hero.
TEST_F(HomeSceneTest, FromLoadingThroughHomeByKeyboardABoughtHeroEntersTheDungeon) {
    Load("Loading");
    RunUntil("Home");
    ASSERT_EQ(Active(), "Home");
    ASSERT_NE(GameManager::PlayerData(), nullptr);
    EXPECT_EQ(Selected(), "Play");
    EXPECT_EQ(Label("Line-up/Name"), "Brenna");
    // The balance is read after the gift, so the later check of gold - 750 holds whatever the
    // player started with.
    Stats().AddGold(1000);
    const int gold = Stats().Gold();

    // Right turns the line-up while the focus stays on Play, which is why the selection is checked
    // again.
    Press("Right");
    EXPECT_EQ(Selected(), "Play");
    EXPECT_EQ(LineUp()->SelectedIndex(), 1);
    EXPECT_EQ(Label("Line-up/Name"), "Oswin");
    EXPECT_EQ(Label("Line-up/Price"), "$750");
    EXPECT_TRUE(Part("Line-up/Price")->ActiveInHierarchy());
    EXPECT_FALSE(Part("Line-up/Choose/Owned")->ActiveInHierarchy());

    // Five presses pass the five menu entries and the sixth lands on Choose.
    for (int i = 0; i < 6; ++i) Press("Down");  // past Hordes, Upgrades, Stats, Settings and Quit
    ASSERT_EQ(Selected(), "Choose");
    // The first Return just opens the question; the gold is taken by the second one, which the
    // open message receives.
    Press("Return");
    ASSERT_TRUE(MessagesManager::Instance()->MessageOpen());
    EXPECT_EQ(Label("Messages/Message/Window/Text"), CharacterSelection::BuyQuestion("Oswin", 750));
    Press("Return");
    EXPECT_FALSE(MessagesManager::Instance()->MessageOpen());
    EXPECT_TRUE(Stats().IsCharacterUnlocked(1));
    EXPECT_EQ(Stats().Gold(), gold - 750);
    EXPECT_TRUE(Part("Line-up/Choose/Owned")->ActiveInHierarchy());

    Press("Down");
    ASSERT_EQ(Selected(), "Play");
    Press("Return");
    RunUntil("Dungeon");
    ASSERT_EQ(Active(), "Dungeon");
    // The purchase alone does not select the hero: the first row of the buying test below still
    // expects index 0 after it. The index is 1 here because Play was pressed with Oswin shown.
    EXPECT_EQ(Stats().SelectedCharacter(), 1);
    ASSERT_NE(GameManager::Instance()->Player(), nullptr);
    // This compares pointers, so the player must use the very data object that the asset database
    // returns for this path.
    EXPECT_EQ(GameManager::Instance()->Player()->Data(), Data("characters/oswin.json"));
}

TEST_F(HomeSceneTest, TheCornerButtonsAreReachedByKeyboardFromPlay) {
    Load("Loading");
    RunUntil("Home");
    ASSERT_EQ(Selected(), "Play");
    // Each move is paired with its way back, so a one-way link between the corner and the menu
    // would show up.
    Press("Up");
    EXPECT_EQ(Selected(), "Link Device");
    Press("Right");
    EXPECT_EQ(Selected(), "Button");  // the timed reward
    Press("Left");
    EXPECT_EQ(Selected(), "Link Device");
    Press("Down");
    EXPECT_EQ(Selected(), "Play");
    Press("Down");
    EXPECT_EQ(Selected(), "Hordes");
}

TEST_F(HomeSceneTest, BuyingAHeroTakesItsPriceOnlyWhenTheGoldCoversIt) {
    struct Case {
        const char* name;
        int gold;
        bool ownedBefore;
        bool messageAsked;  // the purchase is confirmed first
        bool owned;
        int goldAfter;
        int selectedAfter;
        bool notEnoughGold;
    };
    // Hero 1 costs 750. With 1000 the purchase leaves 250; with 700 the question still comes, but
    // confirming it changes nothing; an owned hero is chosen without a question.
    const Case cases[] = {
        {"enough gold", 1000, false, true, true, 250, 0, false},
        {"not enough gold", 700, false, true, false, 700, 0, true},
        {"already owned: chosen, nothing paid", 1000, true, false, true, 1000, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The amounts in the table are absolute, not differences, so each case needs an empty save
        // with no gold in it.
        Fresh();
        Load("Home");
        Stats().AddGold(c.gold);
        if (c.ownedBefore) {
            ASSERT_TRUE(Stats().BuyCharacter(1));
            // Buying the hero beforehand took 750 out of the 1000, and this puts it back: 1000 -
            // 750 + 750 = 1000.
            Stats().AddGold(750);
        }
        LineUp()->SwitchCharacter(1);
        // The same call chooses an owned hero at once and asks about one that is not owned.
        LineUp()->SelectCharacter();
        Frames(1);
        ASSERT_EQ(MessagesManager::Instance()->MessageOpen(), c.messageAsked);
        if (c.messageAsked) MessagesManager::Instance()->Confirm();
        Frames(1);
        EXPECT_EQ(Stats().IsCharacterUnlocked(1), c.owned);
        EXPECT_EQ(Stats().Gold(), c.goldAfter);
        EXPECT_EQ(Stats().SelectedCharacter(), c.selectedAfter);
        EXPECT_EQ(MessagesManager::Instance()->NotificationShowing(), c.notEnoughGold);
        if (c.notEnoughGold) EXPECT_EQ(Label("Messages/Notification/Label"), "Not enough gold");
        EXPECT_EQ(Part("Line-up/Price")->ActiveInHierarchy(), !c.owned);
    }
}

// Level 1 is always open, each later one once the one before it is won; the won levels are in the
// save, and choosing an open level starts the Horde scene at that level.
TEST_F(HomeSceneTest, HordeLevelsOpenOneByOneAsTheyAreWonAndStartTheHorde) {
    struct Case {
        const char* name;
        // These are zero-based ids, while the labels and object names count from 1, so {0, 2}
        // means levels 1 and 3.
        std::vector<int> won;
        std::vector<bool> open;  // levels 1..5
    };
    // A level's own win does not open it. With ids 0 and 2 won, levels 2 and 4 are open, but level
    // 3 stays locked because level 2 was not won.
    const Case cases[] = {
        {"nothing won", {}, {true, false, false, false, false}},
        {"level 1 won", {0}, {true, true, false, false, false}},
        {"levels 1 and 3 won", {0, 2}, {true, true, false, true, false}},
        {"all won", {0, 1, 2, 3, 4}, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Load("Home");
        for (int id : c.won) HordeProgress::MarkWon(id);
        // A new run of the program reads them from the save.
        Start();
        Load("Home");
        Part("Hordes")->GetComponent<UIPanel>()->TryOpen();
        Frames(2);
        auto* list = Part("Hordes")->GetComponent<HordeLevelsUI>();
        ASSERT_EQ(list->Slots().size(), c.open.size());
        // The loop leaves the highest open index here: 3 for wins {0, 2}, so index 4 is the locked
        // one tried below. With everything won it is 4, and no locked level is left to try.
        int lastOpen = 0;
        for (std::size_t i = 0; i < c.open.size(); ++i) {
            SCOPED_TRACE(i);
            HordeLevelSlot* slot = list->Slots()[i].Get();
            ASSERT_NE(slot, nullptr);
            EXPECT_EQ(Label("Hordes/Window/Levels/Level " + std::to_string(i + 1) + "/Number"), std::to_string(i + 1));
            EXPECT_EQ(slot->SlotButton()->IsInteractable(), c.open[i]);
            // ActiveSelf reads the lock's own flag, so the state of its parents does not affect
            // the check.
            EXPECT_EQ(Part("Hordes/Window/Levels/Level " + std::to_string(i + 1) + "/Lock")->ActiveSelf(), !c.open[i]);
            if (c.open[i]) lastOpen = static_cast<int>(i);
        }
        // A locked level cannot be started.
        if (lastOpen + 1 < static_cast<int>(c.open.size())) {
            // Choose() is called directly, past the disabled button, so the slot itself has to
            // refuse.
            list->Slots()[static_cast<std::size_t>(lastOpen + 1)]->Choose();
            Frames(2);
            EXPECT_EQ(Active(), "Home");
        }
        list->Slots()[static_cast<std::size_t>(lastOpen)]->SlotButton()->Press();
        RunUntil("Horde");
        ASSERT_EQ(Active(), "Horde");
        // SelectedHorde is static, which is how the choice made in Home survives into the Horde
        // scene. It holds the zero-based id.
        EXPECT_EQ(HordeSpawner::SelectedHorde, lastOpen);
        const HordeSpawner* spawner = Scene().FindObjectOfType<HordeSpawner>();
        ASSERT_NE(spawner, nullptr);
        EXPECT_EQ(spawner->TestHorde(), spawner->Database()->GetItem(lastOpen)->Horde());
    }
}

// A horde won in the Horde scene is recorded for the level that was chosen.
TEST_F(HomeSceneTest, WinningAHordeOpensTheNextLevel) {
    Load("Home");
    // Id 2 opens when id 1 is won, so this must be false before the win for the later check to
    // mean anything.
    EXPECT_FALSE(HordeProgress::IsOpen(2));
    // Setting the id directly skips the list, where this level would still be locked on a new
    // save.
    HordeSpawner::SelectedHorde = 1;
    Load("Horde");
    // The outcome is raised by hand, so the test covers the recording of a win without fighting
    // the horde.
    Scene().FindObjectOfType<HordeSpawner>()->OnOutcome.Raise(HordeSpawner::outcome::Won);
    EXPECT_TRUE(HordeProgress::IsWon(1));
    EXPECT_TRUE(HordeProgress::IsOpen(2));
    EXPECT_FALSE(HordeProgress::IsWon(0));
}

TEST_F(HomeSceneTest, SettingsChangedOnThePanelAreSavedAndShownOnTheNextRun) {
    struct Case {
        float music, effects;
        bool shadows, shake;
    };
    // The second case starts from the first one's saved values and reverses both toggles, so a
    // setting left over from the first run would fail. Its volumes are the two ends, 1 and 0.
    for (const Case& c : {Case{0.2f, 0.9f, false, true}, Case{1.0f, 0.0f, true, false}}) {
        SCOPED_TRACE(c.music);
        Load("Home");
        Part("Settings/Window/Music/Slider")->GetComponent<engine::Slider>()->SetValue(c.music);
        Part("Settings/Window/Effects/Slider")->GetComponent<engine::Slider>()->SetValue(c.effects);
        // Each toggle is switched away from the value wanted and back, so that both changes count.
        for (const char* name : {"Settings/Window/Shadows", "Settings/Window/Screen Shake"}) {
            const bool on = std::string(name).ends_with("Shadows") ? c.shadows : c.shake;
            auto* toggle = Part(name)->GetComponent<engine::Toggle>();
            toggle->SetIsOn(!on);
            toggle->SetIsOn(on);
        }
        // The changes get two frames before Start() destroys the runtime; the next run then has
        // just the save folder to read from.
        Frames(2);
        Start();
        Load("Home");
        // The stored values and the widgets are checked separately: a setting could be saved
        // properly and still not be shown on the panel.
        SaveManagerSettings& saved = SaveManager::Instance()->PlayerSettingsPreferences();
        EXPECT_FLOAT_EQ(saved.Music().Value, c.music);
        EXPECT_FLOAT_EQ(saved.Sfx().Value, c.effects);
        EXPECT_EQ(saved.Shadows().Value, c.shadows);
        EXPECT_EQ(saved.ScreenShake().Value, c.shake);
        EXPECT_FLOAT_EQ(Part("Settings/Window/Music/Slider")->GetComponent<engine::Slider>()->Value(), c.music);
        EXPECT_FLOAT_EQ(Part("Settings/Window/Effects/Slider")->GetComponent<engine::Slider>()->Value(), c.effects);
        EXPECT_EQ(Part("Settings/Window/Shadows")->GetComponent<engine::Toggle>()->IsOn(), c.shadows);
        EXPECT_EQ(Part("Settings/Window/Screen Shake")->GetComponent<engine::Toggle>()->IsOn(), c.shake);
    }
}

// The privacy button hands the authored https address to the browser, and nothing else.
TEST_F(HomeSceneTest, ThePrivacyButtonOpensTheAuthoredAddress) {
    std::vector<std::string> opened;
    // The replacement launcher records addresses instead of starting a browser. It holds a
    // reference to the local list, so it must not stay installed after the test returns.
    engine::UrlLauncher previous = engine::SetUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    Load("Home");
    auto* settings = Part("Settings")->GetComponent<SettingsUI>();
    Part("Menu/Settings")->GetComponent<engine::Button>()->Press();
    Frames(2);
    ASSERT_TRUE(Part("Settings")->GetComponent<UIPanel>()->Open());
    Part("Settings/Window/Privacy")->GetComponent<engine::Button>()->Press();
    // Comparing the whole list also proves that the button opened the address exactly once, and
    // that opening the panel opened nothing.
    EXPECT_EQ(opened, std::vector<std::string>{settings->PrivacyPolicyLink()});
    EXPECT_TRUE(settings->PrivacyPolicyLink().starts_with("https://"));
    engine::SetUrlLauncher(std::move(previous));
}

}  // namespace

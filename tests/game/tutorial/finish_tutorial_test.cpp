// Finishing the tutorial: the passed flag is in the save file the moment FinishTutorial returns,
// so a program killed straight after keeps it. And the way a player is sent: a new player goes
// from the Loading scene through Home to the Tutorial; once it is passed, the next start stays
// at Home, from where the settings' "Replay tutorial" still leads there.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/platform/paths.h"
#include "engine/platform/save_file.h"
#include "engine/ui/button.h"
#include "game/core/game_manager.h"
#include "game/flow/loading_screen.h"
#include "game/home/settings_ui.h"
#include "game/login/login_manager.h"
#include "game/persistence/save_manager.h"
#include "game/persistence/save_manager_core.h"
#include "tests/game/persistence/temp_folder.h"
#include "tests/game/tutorial/tutorial_fixture.h"

namespace {

bool SavedTutorialFlag(const std::filesystem::path& file) {
    engine::SaveFile saved(file);
    saved.Load();
    bool passed = false;
    return saved.Read("Tutorial", passed) && passed;
}

class FinishTutorialTest : public TutorialFixture {
protected:
    FinishTutorialTest() { engine::Paths::SetSaveDirOverride(_folder.Path()); }
    ~FinishTutorialTest() override { engine::Paths::SetSaveDirOverride({}); }
    TempFolder _folder;
};

TEST_F(FinishTutorialTest, ThePassedFlagIsInTheFileWhenFinishReturns) {
    auto* save = Create("SaveManager")->AddComponent<SaveManager>();
    RunFrames(1);
    save->Save(false);  // a save in the last second keeps the rate timer running
    ASSERT_FALSE(SavedTutorialFlag(_folder / "quillo.dat"));

    tutorial->FinishTutorial();
    // No frame runs and no quit save is made: this is what a kill leaves.
    EXPECT_TRUE(SavedTutorialFlag(_folder / "quillo.dat"));
    EXPECT_TRUE(save->PlayerSettingsData().TutorialPassed().Value);
}

class FirstStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetSaveDirOverride(_folder.Path());
        LoginManager::SetSettingsFileOverride(_folder / "settings.json");  // none: offline
        GameManager::ClearPlayerData();
        _app.contentRoot = QUILLO_TEST_CONTENT;
    }
    void TearDown() override {
        _runtime.reset();
        GameManager::ClearPlayerData();
        LoginManager::SetSettingsFileOverride({});
        engine::Paths::SetSaveDirOverride({});
    }
    // Starts the program at the Loading scene, runs `seconds` of 1/60 s frames and returns the
    // scene it is in then.
    std::string StartAndSettle(float seconds) {
        _runtime.reset();
        GameManager::ClearPlayerData();
        _runtime = std::make_unique<GameRuntime>(_app, /*soundDevice=*/false);
        std::string error;
        EXPECT_TRUE(_runtime->LoadScene(LoadingScreen::kSceneName, error)) << error;
        for (float t = 0; t < seconds; t += 1.0f / 60.0f) _runtime->Engine().Frame(1.0f / 60.0f);
        return _runtime->Engine().Scenes().ActiveSceneName();
    }

    TempFolder _folder;
    AppContext _app;
    std::unique_ptr<GameRuntime> _runtime;
};

TEST_F(FirstStartTest, ANewPlayerGoesToTheTutorialUntilItIsPassed) {
    ASSERT_EQ(StartAndSettle(6.0f), "Tutorial");
    TutorialManager* tutorial = TutorialManager::Instance();
    ASSERT_NE(tutorial, nullptr);
    tutorial->FinishTutorial();
    _runtime.reset();  // the program ends without a further frame

    ASSERT_EQ(StartAndSettle(6.0f), "Home");
    // The settings can still send a player back to it.
    SettingsUI* settings = _runtime->Engine().Scenes().ActiveScene().FindObjectOfType<SettingsUI>(true);
    ASSERT_NE(settings, nullptr);
    settings->Open(true);
    _runtime->Engine().Frame(1.0f / 60.0f);
    engine::GameObject* replay = _runtime->Engine().Scenes().ActiveScene().Find("Replay Tutorial");
    ASSERT_NE(replay, nullptr);
    replay->GetComponent<engine::Button>()->Press();
    for (int i = 0; i < 5; ++i) _runtime->Engine().Frame(1.0f / 60.0f);
    EXPECT_EQ(_runtime->Engine().Scenes().ActiveSceneName(), "Tutorial");
}

TEST_F(FirstStartTest, TheFirstHintCanSkipTheTutorialAfterAskingFirst) {
    ASSERT_EQ(StartAndSettle(6.0f), "Tutorial");
    engine::Scene& scene = _runtime->Engine().Scenes().ActiveScene();
    auto press = [&](const char* name) {
        engine::GameObject* button = scene.Find(name);
        ASSERT_NE(button, nullptr) << name << " is not up";
        button->GetComponent<engine::Button>()->Press();
        _runtime->Engine().Frame(1.0f / 60.0f);
    };
    engine::GameObject* question = scene.Find("Skip Confirm", true);
    ASSERT_NE(question, nullptr);
    press("Skip");
    EXPECT_TRUE(question->ActiveInHierarchy());
    press("No");
    EXPECT_FALSE(question->ActiveInHierarchy());
    EXPECT_EQ(_runtime->Engine().Scenes().ActiveSceneName(), "Tutorial");
    EXPECT_FALSE(SavedTutorialFlag(_folder / "quillo.dat"));

    press("Skip");
    press("Yes");
    _runtime->Engine().Frame(1.0f / 60.0f);
    EXPECT_EQ(_runtime->Engine().Scenes().ActiveSceneName(), "Home");
    EXPECT_TRUE(SavedTutorialFlag(_folder / "quillo.dat"));
}

}  // namespace

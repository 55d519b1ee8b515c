// The whole game as a player goes through it, in the shipped scenes: start-up, home, a dungeon run,
// a game over revived by an advert, a second death, the run summary and home again — with the
// run's gold paid exactly once, in the record and in the save, and still once after a restart.
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "engine/core/engine.h"
#include "engine/core/scene_manager.h"
#include "engine/core/time.h"
#include "engine/platform/paths.h"
#include "engine/platform/save_file.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/flow/ads_manager.h"
#include "game/flow/summary_tracker.h"
#include "game/home/main_menu.h"
#include "game/progression/player_stats.h"
#include "game/ui/game_over_panel.h"
#include "game/ui/summary_panel.h"
#include "tests/game/persistence/temp_folder.h"
#include "tests/game/tutorial/passed_tutorial.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class RunFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetSaveDirOverride(folder.Path());
        GameManager::ClearPlayerData();
        LocalAdsService::Shared().SetMode(LocalAdsService::Mode::Finish);
        app.contentRoot = QUILLO_TEST_CONTENT;
    }
    void TearDown() override {
        runtime.reset();
        LocalAdsService::Shared().SetMode(LocalAdsService::Mode::Countdown);
        engine::Time::SetTimeScale(1.0f);
        GameManager::ClearPlayerData();
        engine::Paths::SetSaveDirOverride({});
    }
    // The program starts, as `quillo play` does, at the Loading scene and goes on to Home.
    void StartProgram() {
        runtime.reset();
        GameManager::ClearPlayerData();
        MarkTutorialPassed(engine::Paths::SaveDir());  // a returning player: Home stays
        runtime = std::make_unique<GameRuntime>(app, /*soundDevice=*/false);
        ASSERT_EQ(app.StartScene(*runtime, "Loading"), 0);
        ASSERT_TRUE(FramesUntil("Home", 240));
        ASSERT_NE(MainMenu::Instance(), nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Engine().Frame(kFrame);
    }
    bool FramesUntil(const std::string& scene, int most) {
        for (int i = 0; i < most && Active() != scene; ++i) Frames(1);
        Frames(3);
        return Active() == scene;
    }
    std::string Active() { return runtime->Engine().Scenes().ActiveSceneName(); }
    Character* Hero() {
        GameManager* game = GameManager::Instance();
        return game ? game->Player() : nullptr;
    }
    void Die() {
        ASSERT_NE(Hero(), nullptr);
        Hero()->Health()->Die();
        Hero()->Kill();
        Frames(30);
        ASSERT_TRUE(GameOverPanel::Instance() && GameOverPanel::Instance()->Open());
    }
    std::int32_t SavedGold() {
        engine::SaveFile reader(folder.Path() / "quillo.dat");
        reader.Load();
        std::int32_t gold = -1;
        reader.Read("Gold", gold);
        return gold;
    }

    TempFolder folder;
    AppContext app;
    std::unique_ptr<GameRuntime> runtime;
};

TEST_F(RunFlowTest, StartUpHomeRunDeathReviveDeathSummaryHomePaysTheGoldOnce) {
    StartProgram();
    MainMenu::Instance()->Play();
    ASSERT_TRUE(FramesUntil("Dungeon", 30));
    PlayerStats* record = GameManager::PlayerData();
    const int goldBefore = record->Gold();
    SummaryTracker::Instance()->SetKills(6);

    Die();
    ASSERT_TRUE(GameOverPanel::Instance()->CanRevive());
    GameOverPanel::Instance()->ReviveAds();
    Frames(5);
    ASSERT_NE(Hero(), nullptr);
    EXPECT_FALSE(Hero()->IsDead());
    EXPECT_FALSE(GameManager::Instance()->IsGameOver());

    Die();
    EXPECT_EQ(record->Deaths(), 2);
    EXPECT_FALSE(GameOverPanel::Instance()->CanRevive());
    GameOverPanel::Instance()->Exit();
    Frames(2);
    ASSERT_TRUE(SummaryPanel::Instance()->Open());
    const int reward = SummaryTracker::Instance()->GetGoldReward();
    ASSERT_GT(reward, 0);
    EXPECT_EQ(record->Gold(), goldBefore) << "paid before the way home";

    SummaryPanel::Instance()->Finish();
    SummaryPanel::Instance()->Finish();  // a second press pays nothing more
    ASSERT_TRUE(FramesUntil("Home", 30));
    Frames(60);
    EXPECT_EQ(record->Gold(), goldBefore + reward);

    runtime.reset();  // the program quits: what is owed is written
    EXPECT_EQ(SavedGold(), goldBefore + reward);
    StartProgram();
    EXPECT_EQ(GameManager::PlayerData()->Gold(), goldBefore + reward);
    MainMenu::Instance()->Play();
    ASSERT_TRUE(FramesUntil("Dungeon", 30));
    EXPECT_EQ(GameManager::PlayerData()->Deaths(), 0) << "the finished run is not resumed";
    EXPECT_EQ(GameManager::PlayerData()->Gold(), goldBefore + reward);
}

}  // namespace

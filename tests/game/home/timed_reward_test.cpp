// The home screen's timed gift in the shipped Home scene: a rewarded advert watched to the end pays
// once, and the gift then waits for its cooldown, saved across restarts of the program.
#include "game/home/timed_reward_button.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/platform/paths.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/flow/ads_manager.h"
#include "game/flow/datetime_event.h"
#include "game/persistence/date_ticks.h"
#include "game/persistence/save_manager.h"
#include "game/progression/player_stats.h"
#include "tests/game/persistence/temp_folder.h"
#include "tests/game/tutorial/passed_tutorial.h"

namespace {

constexpr std::int64_t kSecond = DateTicks::kTicksPerSecond;

class TimedRewardTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetSaveDirOverride(folder.Path());
        GameManager::ClearPlayerData();
        app.contentRoot = QUILLO_TEST_CONTENT;
        DatetimeEvent::SetClock([this] { return now; });
    }
    void TearDown() override {
        runtime.reset();
        GameManager::ClearPlayerData();
        DatetimeEvent::SetClock({});
        LocalAdsService::Shared().SetMode(LocalAdsService::Mode::Countdown);
        engine::Paths::SetSaveDirOverride({});
    }
    // A fresh start of the program in the Home scene.
    void Start() {
        if (SaveManager* saves = SaveManager::Instance()) saves->OnApplicationQuit();
        runtime.reset();
        GameManager::ClearPlayerData();
        MarkTutorialPassed(engine::Paths::SaveDir());  // a returning player: Home stays
        runtime = std::make_unique<GameRuntime>(app, false);
        std::string error;
        ASSERT_TRUE(runtime->LoadScene("Home", error)) << error;
        Frames(3);
        gift = runtime->Engine().ActiveScene().FindObjectOfType<TimedRewardButton>();
        ASSERT_NE(gift, nullptr);
        auto* timed = runtime->Engine().ActiveScene().FindObjectOfType<DatetimeEvent>();
        ASSERT_NE(timed, nullptr);
        button = timed->gameObject()->GetComponent<engine::Selectable>();
        time = timed->transform()->Find("Time")->gameObject()->GetComponent<engine::Text>();
        ASSERT_NE(button, nullptr);
        ASSERT_NE(time, nullptr);
    }
    // Frames of 1/60 s: `n` of them, enough for the 0.2 s check by default.
    void Frames(int n = 15) {
        for (int i = 0; i < n; ++i) runtime->Engine().Frame(1.0f / 60.0f);
    }
    int Gold() { return GameManager::PlayerData()->Gold(); }

    TempFolder folder;
    AppContext app;
    std::unique_ptr<GameRuntime> runtime;
    std::int64_t now = 638'000'000'000'000'000;  // a moment in 2022
    TimedRewardButton* gift = nullptr;
    engine::Selectable* button = nullptr;
    engine::Text* time = nullptr;
};

}  // namespace

TEST_F(TimedRewardTest, TheGiftPaysOnceThenWaitsForItsCooldownAcrossRestarts) {
    Start();
    const int start = Gold();
    EXPECT_TRUE(gift->Ready()) << "never claimed: ready at once";
    EXPECT_TRUE(button->Interactable());
    EXPECT_EQ(time->String(), "00:00");

    // Adverts that do not reach their end pay nothing and leave the gift ready.
    for (auto mode : {LocalAdsService::Mode::Skip, LocalAdsService::Mode::Fail}) {
        LocalAdsService::Shared().SetMode(mode);
        EXPECT_TRUE(gift->TryClaim());
        Frames();
        EXPECT_EQ(Gold(), start);
        EXPECT_TRUE(gift->Ready());
    }
    LocalAdsService::Shared().SetMode(LocalAdsService::Mode::Unavailable);
    Frames();
    EXPECT_FALSE(gift->Ready()) << "no advert to show";
    EXPECT_FALSE(button->Interactable());

    // Watched to the end: paid once, then the cooldown runs.
    LocalAdsService::Shared().SetMode(LocalAdsService::Mode::Finish);
    Frames();
    EXPECT_TRUE(gift->TryClaim());
    Frames();
    EXPECT_EQ(Gold(), start + 50);
    EXPECT_FALSE(gift->TryClaim());
    Frames();
    EXPECT_EQ(Gold(), start + 50);
    EXPECT_FALSE(button->Interactable());
    EXPECT_EQ(time->String(), "15:00");

    // The program starts again 30 s later: the gold and the cooldown were saved.
    now += 30 * kSecond;
    Start();
    Frames();
    EXPECT_EQ(Gold(), start + 50);
    EXPECT_FALSE(gift->Ready());
    EXPECT_FALSE(button->Interactable());
    EXPECT_EQ(time->String(), "14:30");
    EXPECT_FALSE(gift->TryClaim());

    // Once the cooldown has run out the gift is offered again.
    now += 870 * kSecond;
    Frames();
    EXPECT_TRUE(gift->Ready());
    EXPECT_TRUE(button->Interactable());
    EXPECT_EQ(time->String(), "00:00");
}

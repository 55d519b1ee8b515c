// The game-over screen, the advert window and the run summary of real runs, set up as `quillo play`
// sets them up and answered only through the player's keys and pad: one revival by a finished
// advert, the way home through the summary that pays the run's gold once, and a horde's summary.
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/platform/paths.h"
#include "engine/platform/save_file.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "game/ai/autoplay_bot.h"
#include "game/ai/horde_spawner.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/game_manager.h"
#include "game/dungeon/level_prefab_sticher.h"
#include "game/flow/ads_manager.h"
#include "game/flow/summary_tracker.h"
#include "game/progression/player_stats.h"
#include "game/ui/advert_window.h"
#include "game/ui/game_over_panel.h"
#include "game/ui/summary_panel.h"
#include "tests/game/persistence/temp_folder.h"
#include "tests/support/input/device_event.h"

namespace {

constexpr float kWidth = 1280.0f, kHeight = 720.0f;
// Long enough for the bot to read a screen and answer it. [Units: s]
constexpr float kScreenSeconds = 1.0f;

class GameOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::Seed(11);
        app.contentRoot = QUILLO_TEST_CONTENT;
        Adverts().SetMode(LocalAdsService::Mode::Countdown);
        Fresh();
        engine::Canvas::SetScreenSize({kWidth, kHeight});
        runtime->Input().SetScreenSize({kWidth, kHeight});
    }
    void TearDown() override {
        Adverts().SetMode(LocalAdsService::Mode::Countdown);
        runtime.reset();
        folder.reset();
        engine::Canvas::SetScreenSize({0.0f, 0.0f});
        engine::Time::SetTimeScale(1.0f);
        GameManager::ClearPlayerData();
        engine::Paths::SetSaveDirOverride({});
    }
    // A first start of the program on an empty save folder.
    void Fresh() {
        runtime.reset();
        folder = std::make_unique<TempFolder>();
        engine::Paths::SetSaveDirOverride(folder->Path());
        GameManager::ClearPlayerData();
        runtime = std::make_unique<GameRuntime>(app, /*soundDevice=*/false);
    }
    void Load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(runtime->LoadScene(scene, error)) << error;
        Frames(10);
        ASSERT_NE(GameOverPanel::Instance(), nullptr);
        ASSERT_NE(SummaryPanel::Instance(), nullptr);
        ASSERT_NE(AdvertWindow::Instance(), nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Engine().Frame(1.0f / 60.0f);
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f) + 1); }
    // The advert service's local stand-in, which the game uses while no platform is installed.
    static LocalAdsService& Adverts() { return LocalAdsService::Shared(); }
    Character* Hero() {
        GameManager* game = GameManager::Instance();
        return game ? game->Player() : nullptr;
    }
    // The hero falls: the game over follows at once; a moment passes before the player answers.
    void Die() {
        ASSERT_NE(Hero(), nullptr);
        Hero()->Health()->Die();
        Hero()->Kill();
        Frames(30);
    }
    std::string Selected() {
        engine::EventSystem* es = engine::EventSystem::Current();
        return es && es->Selected() ? es->Selected()->Name() : "";
    }
    bool ReviveOffered() {
        engine::Transform* t = Part("Game Over Panel/Window/Revive");
        return t && t->gameObject()->GetComponent<engine::Selectable>()->IsInteractable();
    }
    engine::Transform* Part(const std::string& path) {
        engine::GameObject* hud = runtime->Engine().ActiveScene().Find("HUD");
        return hud ? hud->transform()->Find(path) : nullptr;
    }
    std::string Figure(const std::string& row) {
        return Part("Summary Panel/Window/" + row + "/Value")->gameObject()->GetComponent<engine::Text>()->String();
    }
    // One press of a key or pad button, as the window delivers it ("key:Return", "pad:a").
    void Press(const std::string& device) {
        runtime->Input().HandleEvent(DeviceEvent(device, true));
        Frames(1);
        runtime->Input().HandleEvent(DeviceEvent(device, false));
        Frames(1);
    }
    void NavigateDown() {
        runtime->Input().Script().SetAxis("Vertical", -1.0f);
        Frames(1);
        runtime->Input().Script().SetAxis("Vertical", 0.0f);
        Frames(1);
    }
    std::int32_t Saved(const std::string& tag) {
        engine::SaveFile reader(folder->Path() / "quillo.dat");
        reader.Load();
        std::int32_t value = -12345;
        reader.Read(tag, value);
        return value;
    }

    std::unique_ptr<TempFolder> folder;
    AppContext app;
    std::unique_ptr<GameRuntime> runtime;
};

}  // namespace

// The first game over offers the advert, with the focus on it. Only a finished advert revives; a
// skipped or failed one leaves the screen up with the offer still there.
TEST_F(GameOverTest, OnlyAFinishedAdvertRevives) {
    const struct {
        const char* name;
        const char* submit;  // the key or pad button that presses the focused button
        bool fail;           // the advert cannot be shown
        const char* skip;    // pressed while the advert plays ("" lets it run out)
        bool revived;
    } cases[] = {
        {"finished, by keyboard", "key:Return", false, "", true},
        {"finished, by pad", "pad:a", false, "", true},
        {"skipped by its close button", "key:Return", false, "key:Return", false},
        {"skipped by the back button", "pad:a", false, "pad:b", false},
        {"failed", "key:Return", true, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Adverts().SetMode(LocalAdsService::Mode::Countdown);
        Load("Dungeon");
        Die();
        GameManager* game = GameManager::Instance();
        ASSERT_TRUE(game->IsGameOver());
        ASSERT_TRUE(GameOverPanel::Instance()->Open());
        EXPECT_TRUE(ReviveOffered());
        EXPECT_EQ(Selected(), "Revive");
        if (c.fail) Adverts().SetMode(LocalAdsService::Mode::Fail);
        Press(c.submit);
        if (!c.fail) {
            EXPECT_TRUE(Adverts().Showing());
            EXPECT_TRUE(AdvertWindow::Instance()->Open());
            EXPECT_EQ(Selected(), "Close");
            EXPECT_TRUE(game->IsGameOver()) << "revived before the advert ended";
        }
        if (*c.skip) Press(c.skip);
        Seconds(Adverts().Duration() + 0.5f);
        EXPECT_FALSE(Adverts().Showing());
        EXPECT_FALSE(AdvertWindow::Instance()->Open());
        EXPECT_EQ(!game->IsGameOver(), c.revived);
        EXPECT_EQ(!Hero()->IsDead(), c.revived);
        EXPECT_EQ(GameOverPanel::Instance()->Open(), !c.revived);
        if (!c.revived) {
            EXPECT_TRUE(ReviveOffered());
            EXPECT_EQ(Selected(), "Revive");
        }
    }
}

// A whole run answered by the player: checkpoint, death, revival by advert, death again (two
// deaths, saved as two), no second revival offered, home through the summary, which pays the
// reward once.
TEST_F(GameOverTest, OneRevivalThenTheSummaryPaysOnceOnTheWayHome) {
    Load("Dungeon");
    PlayerStats* record = GameManager::PlayerData();
    const int goldBefore = record->Gold();
    SummaryTracker* tracker = SummaryTracker::Instance();
    tracker->SetKills(7);

    Die();
    EXPECT_EQ(record->Deaths(), 1);
    EXPECT_EQ(Saved("ProgressDeaths"), 1);
    Press("key:Return");
    Seconds(Adverts().Duration() + 0.5f);
    ASSERT_FALSE(GameManager::Instance()->IsGameOver());
    ASSERT_FALSE(Hero()->IsDead());

    Die();
    EXPECT_EQ(record->Deaths(), 2);
    EXPECT_EQ(Saved("ProgressDeaths"), 2);
    ASSERT_TRUE(GameOverPanel::Instance()->Open());
    EXPECT_FALSE(ReviveOffered());
    EXPECT_EQ(Selected(), "Home");
    NavigateDown();  // the offer cannot be reached
    NavigateDown();
    EXPECT_EQ(Selected(), "Home");
    Press("pad:a");
    EXPECT_FALSE(Adverts().Showing());
    ASSERT_TRUE(SummaryPanel::Instance()->Open());
    EXPECT_FALSE(GameOverPanel::Instance()->Open());
    EXPECT_EQ(Selected(), "Home");

    const int reward = tracker->GetGoldReward();
    const int level = LevelGeneration::LevelPrefabSticher::Instance()->DungeonLevel();
    EXPECT_EQ(reward, 7 * tracker->GoldPerKill() + level * tracker->GoldPerLevel());
    Seconds(3.0f);  // the gold has counted up
    EXPECT_EQ(Figure("Level"), std::to_string(level));
    EXPECT_EQ(Figure("Kills"), "7");
    EXPECT_EQ(Figure("Gold"), std::to_string(reward));
    EXPECT_EQ(record->Gold(), goldBefore) << "paid before leaving";

    Press("key:Return");
    Frames(5);
    EXPECT_EQ(record->Gold(), goldBefore + reward);
    Frames(60);  // the next scene has started; nothing more is paid
    EXPECT_EQ(record->Gold(), goldBefore + reward);
}

// A horde scene has no level generator: a won horde opens the summary by itself, which shows no
// level and the kills' reward, and pays it.
TEST_F(GameOverTest, AWonHordeShowsItsSummaryWithoutAGenerator) {
    Load("Horde");
    ASSERT_EQ(LevelGeneration::LevelPrefabSticher::Instance(), nullptr);
    GameManager* game = GameManager::Instance();
    auto* horde = runtime->Engine().ActiveScene().FindObjectOfType<HordeSpawner>();
    ASSERT_NE(horde, nullptr);
    for (int frame = 0; frame < 60 * 240 && horde->Outcome() == HordeSpawner::outcome::Running; ++frame) {
        Frames(1);
        for (Character* c : runtime->Engine().ActiveScene().FindObjectsOfType<Character>())
            if (c != Hero() && !c->IsDead() && game->GetCharacter(c->CharacterCollider())) c->Kill();
    }
    ASSERT_EQ(horde->Outcome(), HordeSpawner::outcome::Won);
    Frames(2);
    ASSERT_TRUE(SummaryPanel::Instance()->Open());
    SummaryTracker* tracker = SummaryTracker::Instance();
    const int kills = tracker->GetKills();
    EXPECT_GT(kills, 0);
    Seconds(4.0f);
    EXPECT_EQ(Figure("Level"), SummaryPanel::kNoLevel);
    EXPECT_EQ(Figure("Kills"), std::to_string(kills));
    EXPECT_EQ(Figure("Gold"), std::to_string(kills * tracker->GoldPerKill()));
    const int goldBefore = GameManager::PlayerData()->Gold();
    const int reward = kills * tracker->GoldPerKill();
    EXPECT_EQ(Selected(), "Home");
    Press("pad:a");
    Frames(3);
    EXPECT_EQ(GameManager::PlayerData()->Gold(), goldBefore + reward);
}

// The autoplay bot answers the screens as a player would: the first fall is revived by watching the
// advert to its end, the second goes home through the summary, which pays the run's reward.
TEST_F(GameOverTest, TheAutoplayBotRevivesOnceThenGoesHome) {
    Load("Dungeon");
    Hero()->gameObject()->AddComponent<AutoplayBot>();
    PlayerStats* record = GameManager::PlayerData();
    const int goldBefore = record->Gold();
    Die();
    Seconds(kScreenSeconds + Adverts().Duration());
    ASSERT_FALSE(GameManager::Instance()->IsGameOver());
    ASSERT_FALSE(Hero()->IsDead());

    SummaryTracker::Instance()->SetKills(4);
    Die();
    const int reward = SummaryTracker::Instance()->GetGoldReward();
    EXPECT_FALSE(ReviveOffered());
    Seconds(2 * kScreenSeconds);
    EXPECT_FALSE(Adverts().Showing());
    EXPECT_EQ(record->Gold(), goldBefore + reward);
}

// The progression screens as a player meets them in the shipped scenes: the permanent upgrades of
// the Home scene reached from the menu by keyboard, every step of an upgrade bought with gold (the
// gold checked, the level and the gold kept for the next run of the program), a step refused when
// the gold is short, a purchase made while a dungeon run is saved reaching that run when it
// resumes; the hero's stats in the home menu, and the run's equipment from the pause menu.
#include <filesystem>
#include <memory>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/platform/paths.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/assets/asset_database.h"
#include "game/characters/health.h"
#include "game/progression/armor_item.h"
#include "game/progression/inventory.h"
#include "game/progression/weapon_item.h"
#include "game/ui/stats_ui.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/flow/progress_manager.h"
#include "game/home/upgrades_ui.h"
#include "game/progression/game_database.h"
#include "game/progression/player_stats.h"
#include "game/ui/messages_manager.h"
#include "game/ui/ui_manager.h"
#include "game/ui/ui_panel.h"
#include "game/characters/character_data.h"
#include "tests/game/persistence/temp_folder.h"
#include "tests/game/tutorial/passed_tutorial.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;

class ProgressionScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Paths::SetSaveDirOverride(folder.Path());
        Start();
    }
    void TearDown() override {
        runtime.reset();
        GameManager::ClearPlayerData();
        engine::Canvas::SetScreenSize({0.0f, 0.0f});
        engine::Paths::SetSaveDirOverride({});
    }
    // A new run of the program (the save folder stays).
    void Start() {
        runtime.reset();
        GameManager::ClearPlayerData();
        app.contentRoot = QUILLO_TEST_CONTENT;
        MarkTutorialPassed(engine::Paths::SaveDir());  // a returning player: Home stays
        runtime = std::make_unique<GameRuntime>(app, /*soundDevice=*/false);
        engine::Canvas::SetScreenSize({1280.0f, 720.0f});
        runtime->Input().SetScreenSize({1280.0f, 720.0f});
    }
    void Load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(runtime->LoadScene(scene, error)) << error;
        Frames(3);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Engine().Frame(kFrame);
    }
    void Press(const char* key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.scancode = SDL_GetScancodeFromName(key);
        runtime->Input().HandleEvent(e);
        Frames(1);
        e.type = SDL_KEYUP;
        runtime->Input().HandleEvent(e);
        Frames(1);
    }
    std::string Selected() {
        engine::EventSystem* es = engine::EventSystem::Current();
        return es && es->Selected() ? es->Selected()->Name() : "";
    }
    engine::GameObject* Part(const std::string& path) {
        engine::GameObject* home = runtime->Engine().ActiveScene().Find("Home");
        engine::Transform* t = home ? home->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    engine::GameObject* HudPart(const std::string& path) {
        engine::GameObject* hud = runtime->Engine().ActiveScene().Find("HUD");
        engine::Transform* t = hud ? hud->transform()->Find(path) : nullptr;
        return t ? t->gameObject() : nullptr;
    }
    std::string Label(engine::GameObject* row, const char* child) {
        engine::Transform* t = row ? row->transform()->Find(child) : nullptr;
        engine::Text* text = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
        return text ? text->String() : std::string("<no text ") + child + ">";
    }
    PlayerStats& Stats() { return *GameManager::PlayerData(); }
    const GameDatabase::Upgrade& Upgrade(int id) { return *GameManager::Instance()->Database()->GetUpgrade(id); }

    TempFolder folder;
    AppContext app;
    std::unique_ptr<GameRuntime> runtime;
};

// By keyboard from the home menu: every step of the first upgrade, each taking its own cost; the
// row follows (slider, price of the next step, bonus so far, next bonus, the button gone at the
// top); the save holds the level and the gold, also for the next run of the program.
TEST_F(ProgressionScreensTest, EveryStepOfAnUpgradeIsBoughtWithItsGoldAndSaved) {
    Load("Home");
    UpgradesUI* screen = UpgradesUI::Instance();
    ASSERT_NE(screen, nullptr);
    const GameDatabase::Upgrade& vitality = Upgrade(0);
    ASSERT_EQ(vitality.Steps().size(), 4u);
    int total = 0;
    for (const auto& step : vitality.Steps()) total += step.Cost();
    Stats().AddGold(total + 7);

    ASSERT_EQ(Selected(), "Play");
    Press("Down");
    Press("Down");
    ASSERT_EQ(Selected(), "Upgrades");
    Press("Return");
    Frames(30);
    ASSERT_TRUE(Part("Upgrades")->GetComponent<UIPanel>()->Open());
    ASSERT_EQ(screen->Slots().size(), GameManager::Instance()->Database()->Upgrades().size());
    EXPECT_EQ(screen->Separators().size(), screen->Slots().size() - 1);
    engine::GameObject* row = screen->Slots()[0].Get()->gameObject();
    engine::Slider* progress = row->transform()->Find("Progress")->gameObject()->GetComponent<engine::Slider>();
    EXPECT_EQ(Label(row, "Name"), "Vitality");
    EXPECT_EQ(Label(row, "Buy/Price"), "100");
    EXPECT_EQ(Label(row, "Current"), "+0");
    EXPECT_EQ(Label(row, "Next"), "+10");
    EXPECT_EQ(progress->MinValue(), -1.0f);
    EXPECT_EQ(progress->MaxValue(), 3.0f);
    ASSERT_EQ(Selected(), "Buy");

    const struct {
        int gold;  // left after this step
        const char* price;  // of the next step (the last one stays shown at the top)
        const char* current;
        const char* next;
    } steps[] = {
        {total + 7 - 100, "250", "+10", "+15"},
        {total + 7 - 350, "500", "+25", "+25"},
        {total + 7 - 850, "900", "+50", "+30"},
        {7, "900", "+80", ""},
    };
    for (int level = 0; level < 4; ++level) {
        SCOPED_TRACE("step " + std::to_string(level));
        ASSERT_EQ(Selected(), "Buy");
        Press("Return");
        EXPECT_EQ(Stats().GetUpgradeLevel(0), level);
        EXPECT_EQ(Stats().Gold(), steps[level].gold);
        EXPECT_EQ(progress->Value(), static_cast<float>(level));
        EXPECT_EQ(Label(row, "Buy/Price"), steps[level].price);
        EXPECT_EQ(Label(row, "Current"), steps[level].current);
        EXPECT_EQ(Label(row, "Next"), steps[level].next);
    }
    EXPECT_FALSE(row->transform()->Find("Buy")->gameObject()->ActiveSelf());
    // The focus left the hidden button for the next row's.
    EXPECT_EQ(engine::EventSystem::Current()->Selected(),
              screen->Slots()[1].Get()->gameObject()->transform()->Find("Buy")->gameObject());
    // Past the top nothing more is sold, whatever the gold.
    Stats().AddGold(5000);
    EXPECT_FALSE(screen->PurchaseUpgrade(0));
    EXPECT_EQ(Stats().GetUpgradeLevel(0), 3);
    EXPECT_EQ(Stats().Gold(), 5007);

    Start();
    Load("Home");
    EXPECT_EQ(Stats().GetUpgradeLevel(0), 3);
    EXPECT_EQ(Stats().Gold(), 5007);
    EXPECT_EQ(Label(UpgradesUI::Instance()->Slots()[0].Get()->gameObject(), "Current"), "+80");
}

// A step the gold does not cover: nothing is taken, the row stays, the player is told.
TEST_F(ProgressionScreensTest, AStepTheGoldDoesNotCoverIsRefusedAndTheRowStays) {
    Load("Home");
    UpgradesUI* screen = UpgradesUI::Instance();
    ASSERT_NE(screen, nullptr);
    Stats().AddGold(Upgrade(0).Steps()[0].Cost() - 1);
    const int gold = Stats().Gold();
    screen->Open(true);
    Frames(30);
    engine::GameObject* row = screen->Slots()[0].Get()->gameObject();
    ASSERT_EQ(Selected(), "Buy");
    Press("Return");
    EXPECT_EQ(Stats().GetUpgradeLevel(0), -1);
    EXPECT_EQ(Stats().Gold(), gold);
    EXPECT_TRUE(MessagesManager::Instance()->NotificationShowing());
    EXPECT_EQ(Label(Part("Messages/Notification"), "Label"), "Not enough gold");
    EXPECT_EQ(Label(row, "Buy/Price"), "100");
    EXPECT_EQ(Label(row, "Current"), "+0");
    EXPECT_TRUE(row->transform()->Find("Buy")->gameObject()->ActiveSelf());
}

// A dungeon run is saved, the player goes home and buys two steps of the first upgrade: the run's
// saved stats trade the old bonus for the new one, so the resumed hero carries exactly the bought
// bonus (the restored stats replace what the hero's start gave it).
TEST_F(ProgressionScreensTest, APurchaseDuringASavedRunReachesTheResumedRun) {
    Load("Dungeon");
    ASSERT_NE(ProgressManager::Instance(), nullptr);
    Character* hero = GameManager::Instance()->Player();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->ExtraStats().Health(), 0.0f);
    ProgressManager::Instance()->SaveData();

    Load("Home");
    UpgradesUI* screen = UpgradesUI::Instance();
    ASSERT_NE(screen, nullptr);
    Stats().AddGold(350);
    engine::LogCapture log;
    ASSERT_TRUE(screen->PurchaseUpgrade(0));
    ASSERT_TRUE(screen->PurchaseUpgrade(0));
    EXPECT_TRUE(log.Contains("Updating upgraded stats: Vitality"));
    EXPECT_EQ(Stats().Gold(), 0);

    Start();
    Load("Dungeon");
    Frames(2);
    ASSERT_TRUE(ProgressManager::Instance()->Restored());
    hero = GameManager::Instance()->Player();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->ExtraStats().Health(), Upgrade(0).GetAccumulatedAmount(1));
    EXPECT_EQ(hero->ExtraStats().Damage(), 0.0f);
}

// "Stats" in the home menu: the selected hero as a run starts it, with the upgrades bought.
TEST_F(ProgressionScreensTest, TheHomeStatsShowTheSelectedHeroWithItsUpgrades) {
    Load("Home");
    Stats().AddGold(100);
    ASSERT_TRUE(UpgradesUI::Instance()->PurchaseUpgrade(0));
    for (int i = 0; i < 3; ++i) Press("Down");
    ASSERT_EQ(Selected(), "Stats");
    Press("Return");
    Frames(30);
    engine::GameObject* window = Part("Stats/Window");
    ASSERT_TRUE(window->ActiveInHierarchy());
    EXPECT_EQ(Selected(), "Close");
    const auto* hero = GameManager::Instance()->Database()->GetPlayableCharacter(Stats().SelectedCharacter());
    ASSERT_NE(hero, nullptr);
    const CharacterStats& base = hero->Object().Get()->Stats();
    EXPECT_EQ(Label(window, "Health/Value"), std::to_string(static_cast<int>(base.Health() + 10.0f)));
    EXPECT_EQ(Label(window, "Shield/Value"), std::to_string(static_cast<int>(base.Shield())));
    Press("Escape");
    Frames(30);
    EXPECT_FALSE(window->ActiveInHierarchy());
}

// "Equipment" in the pause menu, by keyboard: what the hero wears and its stats, following a piece
// put on while it is open; the back button returns to the pause menu.
TEST_F(ProgressionScreensTest, ThePauseMenusEquipmentShowsWhatTheHeroWears) {
    Load("Dungeon");
    Character* hero = GameManager::Instance()->Player();
    ASSERT_NE(hero, nullptr);
    Press("Escape");
    Frames(30);
    for (int i = 0; i < 4; ++i) Press("Down");
    ASSERT_EQ(Selected(), "Equipment");
    Press("Return");
    Frames(30);
    engine::GameObject* window = HudPart("Equipment/Screen/Window");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->ActiveInHierarchy());
    ASSERT_NE(hero->Inventory().Weapon(), nullptr);
    EXPECT_EQ(Label(window, "Weapon/Name"), hero->Inventory().Weapon()->Name());
    EXPECT_EQ(Label(window, "Shoulder/Name"), "Nothing worn");
    EXPECT_EQ(Label(window, "Health/Value"), CharacterStatsInfo::Whole(hero->OverallStats().Health()));

    const auto* pauldrons = engine::AssetDatabase::Main().Load<ArmorItem>("items/iron_pauldrons.json");
    ASSERT_NE(pauldrons, nullptr);
    hero->Inventory().AddItem(pauldrons);
    EXPECT_EQ(Label(window, "Shoulder/Name"), "Iron Pauldrons");
    EXPECT_EQ(Label(window, "Shoulder/Stats"), UIManager::CardOf(*pauldrons).stats);
    EXPECT_FALSE(Label(window, "Shoulder/Stats").empty());

    Press("Escape");
    Frames(30);
    EXPECT_FALSE(window->ActiveInHierarchy());
    EXPECT_TRUE(HudPart("Pause Overlay/Window")->ActiveInHierarchy());
}

}  // namespace

// The Treasury scene as `quillo play` sets it up: a chest and a statue ask through the HUD's
// message box, which pauses the game until the player answers with the input alone — confirm
// opens the chest (and the game goes on), and a confirmed statue without enough gold stays
// available with the not-enough-gold notification; the bot answers the offers by input too.
#include <string>

#include <gtest/gtest.h>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/ai/autoplay_bot.h"
#include "game/characters/character.h"
#include "game/core/game_manager.h"
#include "game/progression/player_stats.h"
#include "game/ui/messages_manager.h"
#include "game/world/chest.h"
#include "game/world/statue_shop.h"
#include "game/world/statue_upgrade.h"

namespace {

class TreasuryTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::Seed(7);
        GameManager::ClearPlayerData();
        app.contentRoot = QUILLO_TEST_CONTENT;
        runtime = std::make_unique<GameRuntime>(app, /*soundDevice=*/false);
        engine::Canvas::SetScreenSize({1280.0f, 720.0f});
        runtime->Input().SetScreenSize({1280.0f, 720.0f});
        std::string error;
        ASSERT_TRUE(runtime->LoadScene("Treasury", error)) << error;
        Frames(10);
        hero = GameManager::Instance() ? GameManager::Instance()->Player() : nullptr;
        ASSERT_NE(hero, nullptr);
        ASSERT_NE(MessagesManager::Instance(), nullptr);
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
    void Tap(const char* button) {
        runtime->Input().Script().Tap(button);
        Frames(2);
    }
    template <typename T>
    T* Named(const char* name) {
        engine::GameObject* o = runtime->Engine().ActiveScene().Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // The hero stands in front of `what` (on its side toward the room's middle).
    void StandBefore(engine::Component* what) {
        const glm::vec3 at = what->transform()->Position();
        hero->TeleportBody(at + glm::vec3(0.0f, 0.0f, at.z > 0.0f ? -1.3f : 1.3f));
        Frames(15);  // the interact sensor runs
    }
    bool Paused() { return GameManager::Instance()->GamePaused(); }
    bool Asking() { return MessagesManager::Instance()->MessageOpen(); }

    AppContext app;
    std::unique_ptr<GameRuntime> runtime;
    Character* hero = nullptr;
};

TEST_F(TreasuryTest, TheChestAsksAndTheConfirmOpensItAndTheGameGoesOn) {
    Chest* chest = Named<Chest>("Wooden Chest");
    ASSERT_NE(chest, nullptr);
    StandBefore(chest);
    Tap("Fire6");
    EXPECT_TRUE(Asking());
    EXPECT_TRUE(Paused());
    EXPECT_EQ(chest->State(), Chest::state::Idle);
    Tap("Submit");  // the message's first selected button: confirm
    EXPECT_FALSE(Asking());
    EXPECT_FALSE(Paused());
    EXPECT_EQ(chest->State(), Chest::state::Opening);
}

TEST_F(TreasuryTest, TheStatueAsksItsPriceAndKeepsItsOfferWhenTheGoldIsShort) {
    StatueShop* statue = Named<StatueShop>("Statue of Might");
    ASSERT_NE(statue, nullptr);
    ASSERT_NE(statue->Upgrade(), nullptr);
    PlayerStats& record = *GameManager::PlayerData();
    record.AddGold(statue->Upgrade()->Price() - 1 - record.Gold());
    StandBefore(statue);
    Tap("Fire6");
    ASSERT_TRUE(Asking());
    EXPECT_TRUE(Paused());
    Tap("Submit");
    EXPECT_FALSE(Paused());
    EXPECT_FALSE(statue->Purchased());
    EXPECT_EQ(record.Gold(), statue->Upgrade()->Price() - 1);
    EXPECT_TRUE(MessagesManager::Instance()->NotificationShowing()) << "not enough gold";

    record.AddGold(1);
    Tap("Fire6");
    ASSERT_TRUE(Asking());
    Tap("Submit");
    EXPECT_TRUE(statue->Purchased());
    EXPECT_EQ(record.Gold(), 0);
    EXPECT_FALSE(Paused());
}

TEST_F(TreasuryTest, TheBotAnswersTheOffersOfWhatItCanAfford) {
    hero->gameObject()->AddComponent<AutoplayBot>();
    GameManager::PlayerData()->AddGold(200);
    StatueShop* statues[] = {Named<StatueShop>("Statue of Might"), Named<StatueShop>("Statue of Fellowship"),
                             Named<StatueShop>("Statue of Plenty")};
    auto bought = [&] {
        int n = 0;
        for (StatueShop* s : statues) n += s && s->Purchased() ? 1 : 0;
        return n;
    };
    for (int frame = 0; frame < 60 * 60 && bought() < 3; ++frame) Frames(1);
    EXPECT_EQ(bought(), 3);
    EXPECT_FALSE(Asking());
    EXPECT_FALSE(Paused());
}

}  // namespace

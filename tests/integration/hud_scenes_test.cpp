// The HUD in the scenes a player fights in, set up as `quillo play` sets them up: every fighting
// scene has the HUD, the sound and the on-screen controls, and the AI characters carry floating
// health bars from the HUD's pool that come back when their character dies or goes.
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "app/app_context.h"
#include "app/game_runtime.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/touch_input_rig.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/world_follower.h"
#include "game/ai/ai_controller.h"
#include "game/characters/character.h"
#include "game/characters/health.h"
#include "game/core/audio_manager.h"
#include "game/core/game_manager.h"
#include "game/fight/death_type_reference.h"
#include "game/fight/move.h"
#include "game/ui/floating_healthbar.h"
#include "game/ui/ui_manager.h"

namespace {

using Tolvern::UI::FloatingHealthbar;

class HudScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Random::Seed(3);
        GameManager::ClearPlayerData();
        app.contentRoot = QUILLO_TEST_CONTENT;
        runtime = std::make_unique<GameRuntime>(app, /*soundDevice=*/false);
        engine::Canvas::SetScreenSize({1280.0f, 720.0f});
        runtime->Input().SetScreenSize({1280.0f, 720.0f});
    }
    void TearDown() override {
        runtime.reset();
        engine::Canvas::SetScreenSize({0.0f, 0.0f});
        engine::Time::SetTimeScale(1.0f);
        GameManager::ClearPlayerData();
    }
    void Load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(runtime->LoadScene(scene, error)) << error;
        Frames(10);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) runtime->Engine().Frame(1.0f / 60.0f);
    }
    engine::Scene& Scene() { return runtime->Engine().ActiveScene(); }
    FloatingHealthbar* BarOf(const AiController* ai) { return static_cast<FloatingHealthbar*>(ai->Healthbar()); }
    // One real hit of the grunt's slash on `target`, from nobody.
    void Hit(Character* target) {
        const auto* move = runtime->Content().Load<Tolvern::FightSystem::Move>("moves/grunt_slash.json");
        ASSERT_TRUE(move && !move->Frames().empty());
        target->Damage(nullptr, move->Frames()[0].HitData(), Tolvern::FightSystem::DeathTypeReference(0), 0.0f);
    }

    AppContext app;
    std::unique_ptr<GameRuntime> runtime;
};

TEST_F(HudScenesTest, EveryFightingSceneHasTheHudTheSoundAndTheControls) {
    for (const char* scene : {"Dungeon", "Arena", "BossArena", "Horde"}) {
        SCOPED_TRACE(scene);
        // A program of its own for each, so nothing kept from an earlier scene counts.
        runtime.reset();
        GameManager::ClearPlayerData();
        runtime = std::make_unique<GameRuntime>(app, /*soundDevice=*/false);
        Load(scene);
        if (HasFatalFailure()) return;
        EXPECT_NE(UIManager::Instance(), nullptr);
        EXPECT_NE(AudioManager::Instance(), nullptr);
        EXPECT_NE(Scene().FindObjectOfType<engine::TouchInputRig>(), nullptr);
    }
}

TEST_F(HudScenesTest, FloatingBarsShowAfterHitsHideBehindTheCameraAndGoBackToThePool) {
    Load("Arena");
    if (HasFatalFailure()) return;
    UIManager* hud = UIManager::Instance();
    ASSERT_NE(hud, nullptr);
    AiController* archerAi = Scene().FindObjectOfType<AiController>();
    ASSERT_NE(archerAi, nullptr);
    Character* archer = archerAi->GetCharacter();
    FloatingHealthbar* bar = BarOf(archerAi);
    ASSERT_NE(bar, nullptr) << "an AI character with _displayHealthbar gets a bar when it spawns";
    EXPECT_EQ(bar->GetCharacter(), archer);
    EXPECT_EQ(hud->HealthbarsOut(), 1);
    EXPECT_FALSE(bar->BodyShown()) << "no bar before the first hit";

    // A hit shows it with the health left; it hides again after the fade delay.
    archer->Health()->SetShield(0);
    Hit(archer);
    Frames(1);
    ASSERT_LT(archer->Health()->PercentHealth(), 1.0f);
    EXPECT_TRUE(bar->BodyShown());
    EXPECT_NEAR(bar->HealthFill()->FillAmount(), archer->Health()->PercentHealth(), 1e-5f);
    const float delay = GameManager::Instance()->UISettings().HealthbarFadeDelay();
    Frames(static_cast<int>(delay * 60.0f) + 2);
    EXPECT_FALSE(bar->BodyShown());

    // Behind the camera the bar is not drawn; in front again it is.
    const engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    const engine::Transform* view = camera->transform();
    const glm::vec3 front = archer->transform()->Position();
    archer->TeleportBody(view->Position() - view->Forward() * 4.0f);
    Frames(1);
    EXPECT_TRUE(bar->gameObject()->GetComponent<engine::WorldFollower>()->Hidden());
    archer->TeleportBody(front);
    Frames(1);
    EXPECT_FALSE(bar->gameObject()->GetComponent<engine::WorldFollower>()->Hidden());

    // Death returns it; the next bar asked for is the same one, not a new copy.
    const int made = hud->HealthbarsMade();
    archer->Health()->Die();
    Frames(1);
    EXPECT_EQ(hud->HealthbarsOut(), 0);
    EXPECT_FALSE(bar->gameObject()->ActiveSelf());
    EXPECT_EQ(archerAi->Healthbar(), nullptr);
    FloatingHealthbar* again = hud->GetHealthbar();
    EXPECT_EQ(again, bar);
    EXPECT_EQ(hud->HealthbarsMade(), made);
    hud->ReturnHealthbar(again);
}

TEST_F(HudScenesTest, ABarWhoseCharacterIsDestroyedOrDeactivatedGoesBack) {
    for (const bool destroy : {true, false}) {
        SCOPED_TRACE(destroy ? "destroyed" : "deactivated");
        Load("Arena");
        if (HasFatalFailure()) return;
        UIManager* hud = UIManager::Instance();
        AiController* archerAi = Scene().FindObjectOfType<AiController>();
        ASSERT_TRUE(hud && archerAi && BarOf(archerAi));
        FloatingHealthbar* bar = BarOf(archerAi);
        // A bar set up by other code for this character, which its AI does not know about.
        FloatingHealthbar* extra = hud->GetHealthbar();
        ASSERT_NE(extra, nullptr);
        extra->Setup(archerAi->GetCharacter());
        ASSERT_EQ(hud->HealthbarsOut(), 2);
        if (destroy)
            Scene().Destroy(archerAi->gameObject());
        else
            archerAi->gameObject()->SetActive(false);
        Frames(2);
        EXPECT_EQ(hud->HealthbarsOut(), 0);
        EXPECT_FALSE(bar->gameObject()->ActiveSelf());
        EXPECT_FALSE(extra->gameObject()->ActiveSelf());
    }
}

}  // namespace

#include "game/core/game_manager.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/core/i_updateable.h"
#include "tests/support/scene_fixture.h"

namespace {

// Records its calls into a shared trace; can add or remove updateables while it is updated.
struct Probe : IUpdateable {
    Probe(std::string n, std::vector<std::string>& t) : name(std::move(n)), trace(t) {}
    void AddUpdateable() override { GameManager::Instance()->AddUpdateable(this); }
    void RemoveUpdateable() override { GameManager::Instance()->RemoveUpdateable(this); }
    void ManagedUpdate() override {
        trace.push_back(name);
        if (onUpdate) onUpdate();
    }
    void ManagedFixedUpdate() override { trace.push_back(name + ".fixed"); }
    void ManagedLateUpdate() override { trace.push_back(name + ".late"); }
    std::string name;
    std::vector<std::string>& trace;
    std::function<void()> onUpdate;
};

class GameManagerTest : public SceneFixture {
protected:
    void SetUp() override {
        manager = Create("GameManager")->AddComponent<GameManager>();
        RunFrames(1);  // starts the manager
    }
    GameManager* manager = nullptr;
    std::vector<std::string> trace;
};

TEST_F(GameManagerTest, InstanceIsTheNewestAndGoesWithIt) {
    EXPECT_EQ(GameManager::Instance(), manager);
    auto* second = Create("Second")->AddComponent<GameManager>();
    EXPECT_EQ(GameManager::Instance(), second);
    Scene().DestroyImmediate(second->gameObject());
    EXPECT_EQ(GameManager::Instance(), nullptr);
}

TEST_F(GameManagerTest, PassesRunInRegistrationOrderAndAdditionsJoinTheSamePass) {
    Probe a("a", trace), b("b", trace), c("c", trace);
    a.AddUpdateable();
    b.AddUpdateable();
    a.AddUpdateable();  // registering twice is ignored
    b.onUpdate = [&] { c.AddUpdateable(); };
    trace.clear();
    Engine().Frame(0.0f);  // no physics step at zero real time: Update and LateUpdate only
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c", "a.late", "b.late", "c.late"}));
}

TEST_F(GameManagerTest, RemovalDuringAPassDoesNotSkipTheNextObject) {
    Probe a("a", trace), b("b", trace), c("c", trace);
    a.AddUpdateable();
    b.AddUpdateable();
    c.AddUpdateable();
    b.onUpdate = [&] { b.RemoveUpdateable(); };
    a.onUpdate = [&] { a.RemoveUpdateable(); };
    Engine().Frame(0.0f);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c", "c.late"}));
    EXPECT_EQ(manager->UpdateableCount(), 1u);
}

TEST_F(GameManagerTest, PauseTogglesTimeScale) {
    manager->Pause();
    EXPECT_TRUE(manager->GamePaused());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    manager->Pause();
    EXPECT_FALSE(manager->GamePaused());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(GameManagerTest, FreezeStopsTimeForRealSeconds) {
    manager->FreezeGame(0.0f);
    EXPECT_FALSE(manager->GameFreezed());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);

    manager->FreezeGame(2.0f);
    EXPECT_TRUE(manager->GameFreezed());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    const long long steps = engine::Time::StepCount();
    RunSeconds(1.9f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(engine::Time::StepCount(), steps);  // no physics while frozen
    RunSeconds(0.15f);
    EXPECT_FALSE(manager->GameFreezed());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(GameManagerTest, GameOverAndReviveRaiseTheirEvents) {
    int over = 0, revived = 0;
    manager->OnGameOver.Subscribe([&] { ++over; });
    manager->OnRevive.Subscribe([&] { ++revived; });
    manager->GameOver();
    EXPECT_TRUE(manager->IsGameOver());
    EXPECT_EQ(over, 1);
    engine::Time::SetTimeScale(0.0f);
    manager->Revive();
    EXPECT_FALSE(manager->IsGameOver());
    EXPECT_EQ(revived, 1);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(GameManagerTest, LoadSceneHappensAtTheEndOfTheFrame) {
    int built = 0;
    Scenes().RegisterScene("Next", [&](engine::Scene&) { ++built; });
    manager->LoadScene("Next");
    EXPECT_EQ(built, 0);
    RunFrames(1);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(Scenes().ActiveSceneName(), "Next");
}

}  // namespace

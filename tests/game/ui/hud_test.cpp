// The heads-up readout and the pause control, on the shipped HUD template with a real hero.
#include <cmath>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/characters/health.h"
#include "game/dungeon/room_info.h"
#include "game/ui/hud_readout.h"
#include "game/ui/pause_control.h"
#include "game/ui/ui_content.h"
#include "tests/game/characters/character_test_fixture.h"

namespace {

using character_test::CharacterFixture;

engine::GameObject* Find(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = root->transform();
    std::size_t start = 0;
    while (t && start <= path.size()) {
        const std::size_t end = path.find('/', start);
        const std::string name =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        engine::Transform* next = nullptr;
        for (engine::Transform* child : t->Children())
            if (child->gameObject()->Name() == name) next = child;
        t = next;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return t ? t->gameObject() : nullptr;
}

class HudTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        if (HasFatalFailure()) return;
        RegisterUiGameComponents();
        input.AttachTo(Engine());

        // A hero (health 10, shield 4) that the manager takes as the player when it wakes.
        Content().AddMemoryFile("characters/test_hud_hero.json", R"({
          "_stats": {"_health": 10, "_shield": 4, "_damage": 1, "_forwardSpeed": 5, "_rotationSpeed": 10,
                     "_groundRecoveryTime": 1},
          "_healthType": "Generic", "_shieldType": "SecondaryHealth", "_defaultTeam": {"_index": 0},
          "_idleAnimation": {"_animation": "clips/test_a.json"}})");
        std::string hero =
            character_test::CharacterJson("characters/test_hud_hero.json", "templates/test/model.json");
        hero.insert(hero.find(R"({"type": "Character")"), R"({"type": "PlayerController"}, )");
        Content().AddMemoryFile("templates/test/hud_hero.json", hero);

        // As in a scene: the manager first, the hero beside it, woken together.
        Content().AddMemoryFile("templates/test/hud_world.json", R"({"name": "World", "children": [
          {"template": "templates/test/manager.json"}, {"template": "templates/test/hud_hero.json"}]})");
        Scene().DestroyImmediate(manager->gameObject());
        engine::GameObject* world = engine::Instantiate(Scene(), *Load("templates/test/hud_world.json"));
        manager = world->GetComponentInChildren<GameManager>();
        this->hero = world->GetComponentInChildren<Character>();
        ASSERT_NE(this->hero, nullptr);
        ASSERT_EQ(manager->Player(), this->hero);

        const engine::Template* hud = Load("templates/ui/hud.json");
        ASSERT_NE(hud, nullptr);
        this->hud = engine::Instantiate(Scene(), *hud);
        readout = this->hud->GetComponent<HudReadout>();
        ASSERT_NE(readout, nullptr);
        ASSERT_NE(this->hud->GetComponent<PauseControl>(), nullptr);
        Step(2);  // settled on the floor
    }

    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        CharacterFixture::TearDown();
    }

    engine::GameObject* Part(const std::string& path) { return Find(hud, path); }
    bool Shown(const std::string& path) {
        engine::GameObject* o = Part(path);
        return o && o->ActiveInHierarchy();
    }

    engine::Input input;
    Character* hero = nullptr;
    engine::GameObject* hud = nullptr;
    HudReadout* readout = nullptr;
};

TEST_F(HudTest, BarsAndGameOverFollowTheHero) {
    const struct {
        const char* name;
        float health, shield;  // set on the hero; NaN: the hero dies
        const char* label;
        float healthFill, shieldFill;
        bool gameOver;
    } cases[] = {
        {"full", 10, 4, "10 / 10", 1, 1, false},
        {"hurt", 2.5f, 1, "3 / 10", 0.25f, 0.25f, false},
        {"a scratch left still reads 1", 0.2f, 0, "1 / 10", 0.02f, 0, false},
        {"dead", NAN, 0, "0 / 10", 0, 0, true},
    };
    ::Health* health = hero->Health();
    ASSERT_NE(health, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::isnan(c.health)) {
            health->Die();
        } else {
            health->SetHealth(c.health);
            health->SetShield(c.shield);
        }
        RunFrames(1);
        EXPECT_EQ(Part("Hero/Health Bar/Label")->GetComponent<engine::Text>()->String(), c.label);
        EXPECT_NEAR(Part("Hero/Health Bar/Fill")->GetComponent<engine::Image>()->FillAmount(), c.healthFill,
                    1e-5f);
        EXPECT_TRUE(Shown("Hero/Shield Bar"));
        EXPECT_NEAR(Part("Hero/Shield Bar/Fill")->GetComponent<engine::Image>()->FillAmount(), c.shieldFill,
                    1e-5f);
        EXPECT_EQ(Shown("Game Over"), c.gameOver);
    }
    // Outside a dungeon or a horde nothing is counted and no banner shows.
    EXPECT_FALSE(Shown("Enemies"));
    EXPECT_FALSE(Shown("Banner"));
}

TEST_F(HudTest, HeroFiguresWithoutHeroOrShield) {
    EXPECT_FALSE(HudReadout::FiguresOf(nullptr).present);
    Character* walker = Spawn("templates/test/walker.json", {3, 0, 0});
    ASSERT_NE(walker, nullptr);
    const HudReadout::HeroFigures f = HudReadout::FiguresOf(walker);
    EXPECT_TRUE(f.present);
    EXPECT_FALSE(f.hasShield);
    EXPECT_EQ(f.shieldFill, 0.0f);
    EXPECT_EQ(HudReadout::HealthText(f.health, f.maxHealth), "10 / 10");
}

TEST(HudRoomCount, EnemiesShowOnlyWhileARoomIsBeingCleared) {
    const struct {
        const char* name;
        int node;
        bool cleared;
        int enemiesLeft;
        int expected;
    } cases[] = {
        {"in a corridor", -1, false, 0, HudReadout::kNoCount},
        {"fighting", 2, false, 3, 3},
        {"last one", 0, false, 1, 1},
        {"room cleared", 2, true, 0, HudReadout::kNoCount},
        {"cleared room with a straggler of the player's team", 2, true, 1, HudReadout::kNoCount},
        {"entered, none left", 4, false, 0, HudReadout::kNoCount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelGeneration::RoomInfo room;
        room.node = c.node;
        room.cleared = c.cleared;
        room.enemiesLeft = c.enemiesLeft;
        EXPECT_EQ(HudReadout::RoomEnemies(room), c.expected);
    }
    EXPECT_EQ(HudReadout::EnemiesText(3), "Enemies 3");
    EXPECT_EQ(HudReadout::LevelText(2), "Level 2");
}

TEST_F(HudTest, BackPausesAndResumesAndTheHeroStandsStillMeanwhile) {
    input.Script().SetAxis("Vertical", 1.0f);
    RunFrames(10);
    const float walked = hero->transform()->Position().z;
    ASSERT_GT(walked, 0.1f);  // the stick walks the hero

    input.Script().Tap("Back");
    RunFrames(1);
    EXPECT_TRUE(manager->GamePaused());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(Shown("Pause Overlay"));
    const glm::vec3 pausedAt = hero->transform()->Position();
    RunFrames(30);
    EXPECT_EQ(hero->transform()->Position(), pausedAt);

    input.Script().Tap("Back");
    RunFrames(1);
    EXPECT_FALSE(manager->GamePaused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(Shown("Pause Overlay"));
    RunFrames(10);
    EXPECT_GT(hero->transform()->Position().z, pausedAt.z + 0.1f);
}

TEST_F(HudTest, AClickResumesAndAFreezeEndingDuringThePauseDoesNotRestartTime) {
    input.Script().SetAxis("Vertical", 1.0f);
    manager->FreezeGame(0.05f);  // a hit stop, ending while the game is paused
    input.Script().Tap("Back");
    RunFrames(1);
    ASSERT_TRUE(manager->GamePaused());
    const glm::vec3 pausedAt = hero->transform()->Position();
    RunFrames(20);
    EXPECT_FALSE(manager->GameFreezed());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(hero->transform()->Position(), pausedAt);
    EXPECT_TRUE(Shown("Pause Overlay"));

    // A click beside the menu's window, on its dimmed backdrop.
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 100;
    click.button.y = 100;
    input.HandleEvent(click);
    RunFrames(1);
    click.type = SDL_MOUSEBUTTONUP;
    input.HandleEvent(click);
    RunFrames(1);
    EXPECT_FALSE(manager->GamePaused());
    EXPECT_FALSE(Shown("Pause Overlay"));
}

}  // namespace

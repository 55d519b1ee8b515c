// The heads-up hudManager and the pause control, on the shipped HUD template with a real hero.
#include <cmath>
#include <functional>
#include <string>

#include <SDL.h>
#include <gtest/gtest.h>
#include <glm/vec3.hpp>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/touch_input_rig.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/characters/health.h"
#include "game/core/i_interactable.h"
#include "game/progression/level_progress_additive.h"
#include "game/progression/player_stats.h"
#include "game/settings/game_settings.h"
#include "game/ui/attack_buttons.h"
#include "game/ui/damage_numbers.h"
#include "tests/support/allocation_counter.h"
#include "game/dungeon/room_info.h"
#include "game/ui/ui_manager.h"
#include "game/ui/dynamic_bar.h"
#include "game/ui/pause_control.h"
#include "game/ui/ui_panel.h"
#include "game/ui/ui_content.h"
#include "tests/game/characters/character_test_fixture.h"

namespace {

using character_test::CharacterFixture;

// Something to use: any interactable in range turns the attack button into the interact button.
class Lever : public engine::Component, public IInteractable {
    QUILLO_COMPONENT(Lever)
public:
    void Interact(Character*) override {}
    void AddInteractable() override { GameManager::Instance()->AddInteractable(this); }
    void RemoveInteractable() override { GameManager::Instance()->RemoveInteractable(this); }
    void DisplayInfo(Character*) override {}
    engine::GameObject* GetSceneObject() override { return gameObject(); }
};

// Walks down from the root one path segment at a time, so the root's own name is not part of the
// path: "Hero/Health Bar" looks for a child "Hero" and then for "Health Bar" among that child's
// children. Returns null as soon as a segment has no match.
engine::GameObject* Find(engine::GameObject* root, const std::string& path) {
    engine::Transform* t = root->transform();
    std::size_t start = 0;
    while (t && start <= path.size()) {
        const std::size_t end = path.find('/', start);
        const std::string name =
            path.substr(start, end == std::string::npos ? std::string::npos : end - start);
        engine::Transform* next = nullptr;
        // The loop does not stop at a match, so of several children with the same name the last
        // one is taken.
        for (engine::Transform* child : t->Children())
            if (child->gameObject()->Name() == name) next = child;
        t = next;
        // The last segment has no slash after it. Leaving here also keeps start from being
        // computed from npos, which would wrap to 0 and begin the path again.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return t ? t->gameObject() : nullptr;
}

// Builds a fresh world for each test in a fixed order: the content is put in memory, the base
// fixture's manager is replaced, the manager and the hero wake together, and the HUD comes last.
// The helpers address the HUD's parts by path, so they depend on the object names in the shipped
// template.
class HudTest : public CharacterFixture {
protected:
    void SetUp() override {
        CharacterFixture::SetUp();
        // An ASSERT in the base SetUp leaves only that function. Without this check the code below
        // would go on with a scene or a manager that may not exist.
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
        // The controller goes directly before the Character in the component list. The search text
        // has to match the generated JSON to the letter: if it is missing, find gives npos and
        // insert throws std::out_of_range.
        hero.insert(hero.find(R"({"type": "Character")"), R"({"type": "PlayerController"}, )");
        Content().AddMemoryFile("templates/test/hud_hero.json", hero);

        // A setup with a level curve of its own (levels at 100, 225, 375, ...: the shipped curve's
        // tuning may change), the HUD's tuning and an interactable layer; the player record is made
        // anew from it.
        Content().AddMemoryFile("progress/test_hud_curve.json",
                                R"({"type": "LevelProgressAdditive", "_baseExperience": 100, "_levelCap": 20, "_scaling": 25})");
        std::string setup = character_test::kSetup;
        // The new fields go right after the opening brace and end with a comma because the setup's
        // own fields follow. The tests count on these numbers: at 60 frames a second, a text speed
        // of 60 adds one point a frame, a freeze of 0.5 lasts 30 frames and a level-up fade speed
        // of 2 takes half a second.
        setup.insert(setup.find('{') + 1, R"(
          "_playerLevelProgress": "progress/test_hud_curve.json", "_levelUpFreezeTime": 0.5,
          "_interactableLayer": {"_layerIndex": 9}, "_interactableInteractiongRange": 1.5,
          "_uiSettings": {"_flashDamageOpacity": 0.5, "_flashDamageFadeSpeed": 1, "_floatingExperienceFadeDelay": 1,
                          "_floatingExperineceFadeSpeed": 1, "_floatingExperienceTextSpeed": 60,
                          "_floatingLevelUpFadeDelay": 1, "_floatingLevelUpFadeSpeed": 2},)");
        Content().AddMemoryFile("setup_hud.json", setup);
        Content().AddMemoryFile("templates/test/hud_manager.json",
                                R"({"name": "GameManager", "components": [{"type": "GameManager", "_setup": "setup_hud.json"}]})");
        GameManager::ClearPlayerData();

        // As in a scene: the manager first, the hero beside it, woken together.
        Content().AddMemoryFile("templates/test/hud_world.json", R"({"name": "World", "children": [
          {"template": "templates/test/hud_manager.json"}, {"template": "templates/test/hud_hero.json"}]})");
        // The base fixture has already made a manager. It is removed at once, so that it is gone
        // when the new one wakes. Until the member is set again two lines below, it points to a
        // destroyed object and must not be used.
        Scene().DestroyImmediate(manager->gameObject());
        engine::GameObject* world = engine::Instantiate(Scene(), *Load("templates/test/hud_world.json"));
        manager = world->GetComponentInChildren<GameManager>();
        this->hero = world->GetComponentInChildren<Character>();
        ASSERT_NE(this->hero, nullptr);
        ASSERT_EQ(manager->Player(), this->hero);

        const engine::Template* hud = Load("templates/ui/hud.json");
        ASSERT_NE(hud, nullptr);
        this->hud = engine::Instantiate(Scene(), *hud);
        hudManager = this->hud->GetComponent<UIManager>();
        ASSERT_NE(hudManager, nullptr);
        ASSERT_NE(this->hud->GetComponent<PauseControl>(), nullptr);
        Step(2);  // settled on the floor
    }

    // The time scale and the player record are reached through static calls and not through this
    // fixture, so a test that ends paused or with experience gained would pass that on to the next
    // one.
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        CharacterFixture::TearDown();
        GameManager::ClearPlayerData();
    }
    // A canvas group takes precedence over an image's own colour. A missing object, or one with
    // neither component, gives -1 and not 0, so a wrong path is not taken for a transparent part.
    float Alpha(const std::string& path) {
        engine::GameObject* o = Part(path);
        if (auto* group = o ? o->GetComponent<engine::CanvasGroup>() : nullptr) return group->Alpha();
        auto* image = o ? o->GetComponent<engine::Image>() : nullptr;
        return image ? image->Color().a : -1.0f;
    }
    std::string TextOf(const std::string& path) {
        engine::GameObject* o = Part(path);
        auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
        return text ? text->String() : "<no text>";
    }

    engine::GameObject* Part(const std::string& path) { return Find(hud, path); }
    // Goes by the whole hierarchy, so a part inside a hidden parent counts as hidden. A part that
    // does not exist counts as hidden too, so the path has to be right for a check that something
    // is hidden to mean anything.
    bool Shown(const std::string& path) {
        engine::GameObject* o = Part(path);
        return o && o->ActiveInHierarchy();
    }
    // The pause menu's panel is open and its window is up.
    bool MenuShown() {
        engine::GameObject* menu = Part("Pause Overlay");
        const UIPanel* panel = menu ? menu->GetComponent<UIPanel>() : nullptr;
        return panel && panel->Open() && Shown("Pause Overlay/Window");
    }

    engine::Input input;
    Character* hero = nullptr;
    engine::GameObject* hud = nullptr;
    UIManager* hudManager = nullptr;
};

// The cases run in order on one hero, so "dead" has to stay last. Labels round up: 2.5 reads "3 /
// 10" and 0.2 reads "1 / 10", so a hero barely alive is not shown with 0. The fills are not
// rounded: health 2.5 of 10 and shield 1 of 4 both give 0.25.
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
        // The numbers and the bars' values follow at once; the drawn fills glide there.
        EXPECT_EQ(Part("Hero/Health Bar/Label")->GetComponent<engine::Text>()->String(), c.label);
        auto* healthBar = Part("Hero/Health Bar")->GetComponent<Tolvern::UI::DynamicFillBar>();
        auto* shieldBar = Part("Hero/Shield Bar")->GetComponent<Tolvern::UI::DynamicFillBar>();
        ASSERT_TRUE(healthBar && shieldBar);
        EXPECT_NEAR(healthBar->ValuePercent(), c.healthFill, 1e-5f);
        EXPECT_NEAR(shieldBar->ValuePercent(), c.shieldFill, 1e-5f);
        EXPECT_TRUE(Shown("Hero/Shield Bar"));
        EXPECT_EQ(Shown("Game Over"), c.gameOver);
        RunFrames(30);
        EXPECT_NEAR(Part("Hero/Health Bar/Fill")->GetComponent<engine::Image>()->FillAmount(), c.healthFill,
                    1e-5f);
        EXPECT_NEAR(Part("Hero/Shield Bar/Fill")->GetComponent<engine::Image>()->FillAmount(), c.shieldFill,
                    1e-5f);
    }
    // Outside a dungeon or a horde nothing is counted and no banner shows.
    EXPECT_FALSE(Shown("Enemies"));
    EXPECT_FALSE(Shown("Banner"));
}

TEST_F(HudTest, HeroFiguresWithoutHeroOrShield) {
    EXPECT_FALSE(UIManager::FiguresOf(nullptr).present);
    Character* walker = Spawn("templates/test/walker.json", {3, 0, 0});
    ASSERT_NE(walker, nullptr);
    const UIManager::HeroFigures f = UIManager::FiguresOf(walker);
    EXPECT_TRUE(f.present);
    EXPECT_FALSE(f.hasShield);
    EXPECT_EQ(f.shield, 0.0f);
    EXPECT_EQ(UIManager::HealthText(f.shownHealth, f.shownMaxHealth), "10 / 10");
}

// By these cases a count is given when the node is 0 or more, the room is not cleared and at least
// one enemy is left; otherwise the result is kNoCount. Node 0 is a room like the others, while -1
// stands for a corridor.
TEST(HudRoomCount, EnemiesShowOnlyWhileARoomIsBeingCleared) {
    const struct {
        const char* name;
        int node;
        bool cleared;
        int enemiesLeft;
        int expected;
    } cases[] = {
        {"in a corridor", -1, false, 0, UIManager::kNoCount},
        {"fighting", 2, false, 3, 3},
        {"last one", 0, false, 1, 1},
        {"room cleared", 2, true, 0, UIManager::kNoCount},
        {"cleared room with a straggler of the player's team", 2, true, 1, UIManager::kNoCount},
        {"entered, none left", 4, false, 0, UIManager::kNoCount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LevelGeneration::RoomInfo room;
        room.node = c.node;
        room.cleared = c.cleared;
        room.enemiesLeft = c.enemiesLeft;
        EXPECT_EQ(UIManager::RoomEnemies(room), c.expected);
    }
    EXPECT_EQ(UIManager::EnemiesText(3), "Enemies 3");
    EXPECT_EQ(UIManager::LevelText(2), "Level 2");
}

TEST_F(HudTest, BackPausesAndResumesAndTheHeroStandsStillMeanwhile) {
    // The stick stays pushed for the whole test, so it is the pause that makes the hero stand
    // still, and the hero walks on afterwards without new input.
    input.Script().SetAxis("Vertical", 1.0f);
    RunFrames(10);
    const float walked = hero->transform()->Position().z;
    ASSERT_GT(walked, 0.1f);  // the stick walks the hero

    input.Script().Tap("Back");
    RunFrames(1);
    EXPECT_TRUE(manager->GamePaused());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(MenuShown());
    const glm::vec3 pausedAt = hero->transform()->Position();
    RunFrames(30);
    EXPECT_EQ(hero->transform()->Position(), pausedAt);

    input.Script().Tap("Back");
    RunFrames(1);
    EXPECT_FALSE(manager->GamePaused());
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(MenuShown());
    RunFrames(10);
    EXPECT_GT(hero->transform()->Position().z, pausedAt.z + 0.1f);
}

// The freeze of 0.05 seconds is 3 frames long, so it is still on when the pause begins and runs
// out within the 20 frames that follow. It runs out although the time scale is 0, so it is not
// measured in scaled time. When it ends, the pause must still hold the scale at 0.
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
    EXPECT_TRUE(MenuShown());

    // A click beside the menu's window, on its dimmed backdrop.
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 100;
    click.button.y = 100;
    // Press and release are handed in with a frame between them, so that each is seen by itself.
    // The release reuses the event and so keeps the same button and position.
    input.HandleEvent(click);
    RunFrames(1);
    click.type = SDL_MOUSEBUTTONUP;
    input.HandleEvent(click);
    RunFrames(1);
    EXPECT_FALSE(manager->GamePaused());
    EXPECT_FALSE(MenuShown());
}

// The fill is the share of the span between the level reached and the next: 162 points stand at
// level 2, which runs from 100 to 225, so 62 of 125 are done. Where there is no next level to
// reach the bar is full: at or past the cap, on the flat curve, where 40 points already stand at
// the last level, and without a curve, where the level reads 1.
TEST(HudExperience, TheBarShowsTheLevelItStandsAtAndIsFullWhereThereIsNoSpan) {
    const LevelProgressAdditive curve(100, 20, 25);  // levels at 0, 100, 225, 375, ...
    const LevelProgressAdditive capped(100, 3, 0);   // 0, 100, 200 and no further
    const LevelProgress flat(100, 5);                // every level at 0
    const struct {
        const char* name;
        const LevelProgress* curve;
        int experience;
        int level;
        float fill;
    } cases[] = {
        {"start", &curve, 0, 1, 0.0f},
        {"half way", &curve, 50, 1, 0.5f},
        {"a requirement met counts", &curve, 100, 2, 0.0f},
        {"within the second level", &curve, 162, 2, 62.0f / 125.0f},
        {"at the cap", &capped, 200, 3, 1.0f},
        {"past the cap", &capped, 250, 3, 1.0f},
        {"flat curve", &flat, 40, 5, 1.0f},
        {"no curve", nullptr, 40, 1, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UIManager::ExperienceFigures f = UIManager::ExperienceOf(c.curve, c.experience);
        EXPECT_EQ(f.level, c.level);
        EXPECT_NEAR(f.fill, c.fill, 1e-5f);
    }
}

// The gain of 120 passes the 100 needed for level 2 and leaves 20 of the 125 points up to 225, so
// the bar reads 0.16. The two skill point parts swap: one is shown before the level-up and the
// other after it.
TEST_F(HudTest, ALevelUpShowsTheBannerFreezesTheGameAndTheBannerFadesAway) {
    PlayerStats* record = GameManager::PlayerData();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(TextOf("Hero/Experience/Level"), "LV 1");
    EXPECT_FALSE(Shown("Level Up"));
    EXPECT_FALSE(Shown("Hero/Experience/Skill Points"));
    EXPECT_TRUE(Shown("Hero/Experience/No Skill Points"));

    record->AddExperience(120);  // past the first level at 100
    RunFrames(1);
    EXPECT_TRUE(Shown("Level Up"));
    EXPECT_FLOAT_EQ(Alpha("Level Up"), 1.0f);
    EXPECT_TRUE(manager->GameFreezed());
    EXPECT_EQ(TextOf("Hero/Experience/Level"), "LV 2");
    EXPECT_NEAR(Part("Hero/Experience/Fill")->GetComponent<engine::Image>()->FillAmount(), 20.0f / 125.0f, 1e-5f);
    EXPECT_TRUE(Shown("Hero/Experience/Skill Points"));
    EXPECT_FALSE(Shown("Hero/Experience/No Skill Points"));

    // The freeze (0.5 s of real time) holds the banner; then it waits 1 s and fades over 0.5 s.
    RunFrames(45);
    EXPECT_FALSE(manager->GameFreezed());
    EXPECT_TRUE(Shown("Level Up"));
    // The frames now add up to 106, about 1.77 seconds. The freeze ended at 0.5 and the wait at
    // 1.5, so the banner is about halfway through its fade: still active, but below full alpha.
    // The 40 frames after that go past 2.0, where the fade ends.
    RunFrames(60);
    EXPECT_TRUE(Shown("Level Up"));
    EXPECT_LT(Alpha("Level Up"), 1.0f);
    RunFrames(40);
    EXPECT_FALSE(Shown("Level Up"));
}

// The two gains of 30 and 60 stay below the first level at 100 together, so no level-up freeze
// gets in the way of the counting.
TEST_F(HudTest, GainedExperienceCountsUpAddsOnWhileCountingAndANotificationTakesOver) {
    PlayerStats* record = GameManager::PlayerData();
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(Alpha("Floating Experience"), 0.0f);
    record->AddExperience(30);
    RunFrames(15);  // 60 a second: 15 shown so far
    EXPECT_FLOAT_EQ(Alpha("Floating Experience"), 1.0f);
    EXPECT_TRUE(Shown("Floating Experience/Caption"));
    EXPECT_EQ(TextOf("Floating Experience/Number"), "15");
    record->AddExperience(60);  // while counting: on to 90 without starting again
    RunFrames(1);
    EXPECT_EQ(hudManager->TargetExperience(), 90);
    EXPECT_EQ(TextOf("Floating Experience/Number"), "16");
    // Of these 120 frames, 74 bring the number from 16 to 90. The other 46 are fewer than the 60
    // frames of delay, so the label has not begun to fade when the notification arrives.
    RunFrames(120);
    EXPECT_EQ(TextOf("Floating Experience/Number"), "90");

    // The notification is written to the same label as the count, so the count has to stop, or its
    // next number would replace the text. The caption belongs to the number and goes with it.
    hudManager->NotificationText("A lever clicks");
    RunFrames(1);
    EXPECT_FALSE(hudManager->CountingExperience());
    EXPECT_EQ(TextOf("Floating Experience/Number"), "A lever clicks");
    EXPECT_FALSE(Shown("Floating Experience/Caption"));
    EXPECT_FLOAT_EQ(Alpha("Floating Experience"), 1.0f);
    RunFrames(60 + 62);  // the delay, then a fade of 1 s
    EXPECT_FLOAT_EQ(Alpha("Floating Experience"), 0.0f);
}

TEST_F(HudTest, LosingHealthFlashesTheScreenAtTheSetOpacityFadingLinearly) {
    ::Health* health = hero->Health();
    health->SetShield(0);
    RunFrames(1);
    EXPECT_FLOAT_EQ(Alpha("Damage Flash"), 0.0f);
    const struct {
        int frames;   // after the hit
        float alpha;  // 0.5 at the hit, falling 1 a second in strength
    } samples[] = {{1, 0.5f}, {30, 0.25f}, {60, 0.0f}, {30, 0.0f}};
    health->Damage(2.0f);
    // The frames add up: the samples lie 1, 31, 61 and 91 frames after the hit. At 31 the strength
    // is about 0.5, and times the opacity of 0.5 that gives 0.25. One frame changes the alpha by
    // about 0.008, so the tolerance of 0.01 leaves room for a frame either way. The last sample
    // checks that the alpha stays at 0 and does not go below it.
    for (const auto& s : samples) {
        SCOPED_TRACE(s.frames);
        RunFrames(s.frames);
        EXPECT_NEAR(Alpha("Damage Flash"), s.alpha, 0.01f);
    }
    // The flash keeps its authored colour; only its alpha moves.
    const glm::vec4 color = Part("Damage Flash")->GetComponent<engine::Image>()->Color();
    EXPECT_GT(color.r, 0.5f);
    EXPECT_LT(color.g, 0.2f);
}

TEST_F(HudTest, TheDamageFlashStrengthSettingScalesTheFlash) {
    GameSettings settings(std::filesystem::temp_directory_path() / "quillo-flash-strength-unused.json");
    settings.Load(/*write=*/false);
    settings.MakeCurrent();
    ::Health* health = hero->Health();
    health->SetShield(0);
    for (const float strength : {0.5f, 0.0f}) {
        SCOPED_TRACE(strength);
        AccessibilitySettings access;
        access.damageFlashStrength = strength;
        settings.SetAccessibility(access);
        health->Damage(1.0f);
        RunFrames(1);
        EXPECT_NEAR(Alpha("Damage Flash"), 0.5f * strength, 0.01f);
        // Ninety frames are longer than the one second a full flash takes to fade, so the next
        // round starts from a clear screen. Otherwise the rest of the first flash could show in
        // the round with strength 0.
        RunFrames(90);
    }
}

// The lever is put on layer 9, the interactable layer of the setup, gets a collider and is
// registered with the manager by hand. The range is 1.5, so 1.0 ahead and 0.8 to the side lie
// within it and 5.0 lies outside. Coming back in range checks that the icon changes in both
// directions.
TEST_F(HudTest, TheAttackButtonShowsTheInteractIconWhileSomethingIsInRange) {
    engine::GameObject* lever = Create("Lever");
    lever->SetLayer(9);
    lever->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
    lever->AddComponent<Lever>()->AddInteractable();
    auto* button = Part("Attack Buttons/Attack")->GetComponent<Tolvern::UI::AttackButton>();
    ASSERT_NE(button, nullptr);
    const struct {
        const char* name;
        glm::vec3 lever;  // relative to the hero
        const char* icon;
    } cases[] = {
        {"beside the hero", {0, 0.5f, 1.0f}, "star"},
        {"out of range", {0, 0.5f, 5.0f}, "sword"},
        {"back in range", {0.8f, 0.5f, 0}, "star"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        lever->transform()->SetPosition(hero->transform()->Position() + c.lever);
        // The physics steps come first, so that the collider has moved when the sensor looks. The
        // 12 frames are 0.2 seconds, time for two looks.
        Step(2);
        RunFrames(12);  // the sensor looks ten times a second
        EXPECT_EQ(button->ShownIcon(), c.icon);
        EXPECT_EQ(Part("Attack Buttons/Attack/Icon")->GetComponent<engine::Image>()->Sprite(), c.icon);
    }
}

SDL_Event KeyDown(const char* name) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_GetScancodeFromName(name);
    return e;
}
SDL_Event PadDown(SDL_GameControllerButton button) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.which = 3;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}
SDL_Event TouchDown() {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 1;
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.5f;
    return e;
}

// The player's own bindings: `action` on `key` alone (as the controls screen leaves them).
void Rebind(engine::Input& input, const char* action, const char* key) {
    // Edits a copy and hands the whole table back. The key replaces the action's list: Fire1 on J
    // and Space becomes Q alone, while its pad button stays as it was.
    engine::InputBindings bindings = input.Bindings();
    *bindings.Inputs(action, engine::BindingDevice::Keyboard) = {key};
    input.SetBindings(bindings);
}

// The steps build on each other, as the device in use and the bindings carry over from row to row.
// So Q still shows after Fire2 is rebound, and Left Shift shows without another key being pressed.
TEST_F(HudTest, ButtonLabelsShowTheGlyphsOfTheDeviceInUseAndFollowARebinding) {
    Create("Touch Controls")->AddComponent<engine::TouchInputRig>();
    const auto glyph = [&](const std::string& button) {
        return Shown("Attack Buttons/" + button + "/Glyph") ? TextOf("Attack Buttons/" + button + "/Glyph/Label") : "<hidden>";
    };
    const struct {
        const char* name;
        std::function<void()> act;
        const char *attack, *skill1;
    } steps[] = {
        {"at the start, touch controls", [] {}, "<hidden>", "<hidden>"},
        {"a key", [&] { input.HandleEvent(KeyDown("W")); }, "[J]", "[K]"},
        {"a pad button", [&] { input.HandleEvent(PadDown(SDL_CONTROLLER_BUTTON_B)); }, "(A)", "(X)"},
        {"a rebinding, then a key", [&] { Rebind(input, "Fire1", "Q"); input.HandleEvent(KeyDown("D")); }, "[Q]", "[K]"},
        {"a rebinding while in use", [&] { Rebind(input, "Fire2", "Left Shift"); }, "[Q]", "[Left Shift]"},
        {"a touch", [&] { input.HandleEvent(TouchDown()); }, "<hidden>", "<hidden>"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        RunFrames(2);
        // The touch controls and the glyphs exclude each other. The expected text is made a
        // std::string so that the words are compared and not the pointers.
        EXPECT_EQ(input.RigVisible(), std::string(step.attack) == "<hidden>");
        EXPECT_EQ(glyph("Attack"), step.attack);
        EXPECT_EQ(glyph("Skill 1"), step.skill1);
    }
}

// The scripted tap that opens the menu does not settle which device is in use, so the first row
// lists both. The menu stays open, so the list has to be renewed while the time scale is 0.
// "Vertical+" is one direction of an axis: rebinding it puts Up in the place of W and leaves A, S
// and D.
TEST_F(HudTest, ThePauseHelpListsTheCurrentBindingsOfTheDeviceInUse) {
    input.Script().Tap("Back");
    RunFrames(1);
    ASSERT_TRUE(MenuShown());
    const std::string attack = "Pause Overlay/Window/Journal/Content/Entry 2";
    const std::string move = "Pause Overlay/Window/Journal/Content/Entry 1";
    const struct {
        const char* name;
        std::function<void()> act;
        const char *attack, *move;
    } steps[] = {
        {"nothing pressed yet: both", [] {}, "Attack: [J] [Space], (A)", "Move: [W] [A] [S] [D], left stick"},
        {"a key", [&] { input.HandleEvent(KeyDown("W")); }, "Attack: [J] [Space]", "Move: [W] [A] [S] [D]"},
        {"a rebinding", [&] { Rebind(input, "Fire1", "Q"); }, "Attack: [Q]", "Move: [W] [A] [S] [D]"},
        {"a rebinding of a direction", [&] { Rebind(input, "Vertical+", "Up"); }, "Attack: [Q]", "Move: [Up] [A] [S] [D]"},
        {"a pad button", [&] { input.HandleEvent(PadDown(SDL_CONTROLLER_BUTTON_Y)); }, "Attack: (A)", "Move: left stick"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        RunFrames(1);
        EXPECT_EQ(TextOf(attack), step.attack);
        EXPECT_EQ(TextOf(move), step.move);
    }
}

TEST_F(HudTest, TheItemCardShowsWhileAskedForAndGoesAQuarterSecondAfterTheLastRequest) {
    EXPECT_FALSE(Shown("Item Cards/Offered"));
    EXPECT_FALSE(Shown("Item Cards/Equipped"));
    const UIManager::ItemCard offered{"Iron sword", "Damage +4"}, equipped{"Stick", "Damage +1"};
    // Asked for every frame for a while, with and then without an equipped item to compare.
    for (int i = 0; i < 10; ++i) {
        // Each call asks for the card anew, and its time runs from the last one. From the sixth
        // call on no equipped item is given, and that card goes at once while the offered one
        // stays.
        hudManager->ShowItemCard(offered, i < 5 ? &equipped : nullptr);
        RunFrames(1);
        EXPECT_TRUE(Shown("Item Cards/Offered"));
        EXPECT_EQ(Shown("Item Cards/Equipped"), i < 5) << i;
    }
    EXPECT_EQ(TextOf("Item Cards/Offered/Name"), "Iron sword");
    EXPECT_EQ(TextOf("Item Cards/Offered/Stats"), "Damage +4");
    EXPECT_EQ(TextOf("Item Cards/Equipped/Name"), "Stick");
    RunFrames(13);  // 0.22 s after the last request
    EXPECT_TRUE(Shown("Item Cards/Offered"));
    RunFrames(3);
    EXPECT_FALSE(Shown("Item Cards/Offered"));
    EXPECT_FALSE(Shown("Item Cards/Equipped"));
}

}  // namespace

// The HUD's damage numbers come from a pool made when it wakes: a flurry of hits reuses the oldest
// labels, a warm pool allocates nothing, numbers fade away by themselves, and turning them off
// hides those showing and shows no more.
TEST_F(HudTest, DamageNumbersArePooledFadeAwayAndCanBeTurnedOff) {
    auto* numbers = Tolvern::UI::DamageNumbers::Instance();
    ASSERT_NE(numbers, nullptr);
    ASSERT_TRUE(numbers->Enabled()) << "on by default";
    const int made = numbers->Made();
    ASSERT_GT(made, 0);

    // Asks for five more than the pool holds. With a pool of 8, the values would run from 1 to 13:
    // 9 to 13 would take the labels of 1 to 5, and 8 would still be showing with 13 as the newest.
    for (int i = 1; i <= made + 5; ++i) numbers->Show({0.0f, 1.0f, 2.0f}, static_cast<float>(i), false);
    EXPECT_EQ(numbers->Made(), made);
    EXPECT_EQ(numbers->Showing(), made);
    ASSERT_NE(numbers->Newest(), nullptr);
    EXPECT_EQ(numbers->Newest()->String(), std::to_string(made + 5));
    numbers->Show({1.0f, 1.0f, 2.0f}, 0.3f, true);
    EXPECT_EQ(numbers->Newest()->String(), "1") << "a graze still reads as a point";
    EXPECT_EQ(numbers->NewestPoint(), glm::vec3(1.0f, 1.0f, 2.0f));

    RunFrames(60);
    EXPECT_EQ(numbers->Showing(), 0) << "every number has faded";

    numbers->SetDamageNumbersEnabled(false);
    EXPECT_EQ(numbers->Showing(), 0);
    numbers->Show({0.0f, 1.0f, 2.0f}, 5.0f, false);
    EXPECT_EQ(numbers->Showing(), 0);

    numbers->SetDamageNumbersEnabled(true);
    // Placed after the other checks, so that those run whether or not allocations can be counted
    // here.
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    AllocationScope scope;
    // Twice the pool's size, so labels still showing are reused while the scope counts. The two
    // frames after it bring the moving and fading of the numbers under the same count.
    for (int i = 0; i < made * 2; ++i) numbers->Show({0.0f, 1.0f, 2.0f}, 1234.0f, i % 2 == 0);
    RunFrames(2);
    EXPECT_EQ(numbers->Showing(), made);
    EXPECT_EQ(scope.Count(), 0);
}

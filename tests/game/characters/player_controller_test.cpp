// PlayerController: the camera-relative stick, the fire buttons, the pause guard, the bought
// upgrades and game over, with a real character driven through the scripted input source.
#include "game/characters/player_controller.h"

#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "engine/core/math.h"
#include "engine/input/input.h"
#include "engine/input/touch_input_rig.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/camera.h"
#include "game/characters/health.h"
#include "game/core/i_interactable.h"
#include "game/fight/move.h"
#include "game/progression/player_stats.h"
#include "game/settings/game_settings.h"
#include "tests/game/characters/character_test_fixture.h"

namespace {

using character_test::CharacterFixture;
using inputType = Tolvern::FightSystem::inputType;
using glm::vec2;
using glm::vec3;

// Must equal the `_layerIndex` that SetUp writes into the manager's setup, or the sensor would not
// find the chests.
constexpr int kInteractables = 9;

// A chest-like object: counts what the player does with it.
class Chest : public engine::Component, public IInteractable {
    QUILLO_COMPONENT(Chest)
public:
    void Interact(Character*) override { ++used; }
    // Goes through the current manager, so one must exist when a chest is registered.
    void AddInteractable() override { GameManager::Instance()->AddInteractable(this); }
    void RemoveInteractable() override { GameManager::Instance()->RemoveInteractable(this); }
    void DisplayInfo(Character* character) override { shownTo.push_back(character); }
    engine::GameObject* GetSceneObject() override { return gameObject(); }

    int used = 0;
    // One entry per DisplayInfo call, so its size counts the sensor passes that showed this chest.
    std::vector<Character*> shownTo;
};

class PlayerControllerTest : public CharacterFixture {
protected:
    // Swaps the base fixture's manager for one with upgrades and interactables, then registers the
    // content a hero needs. The memory files must be in place before the manager template is
    // instantiated, because it names the setup and the setup names the database.
    void SetUp() override {
        CharacterFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves that function but not this one, so without the
        // check the code below could use a manager that was not made.
        if (HasFatalFailure()) return;
        input.AttachTo(Engine());

        // A manager whose setup has an interactable layer and a database of upgrades; the player
        // record is built anew from it.
        Scene().DestroyImmediate(manager->gameObject());
        // The record is reached through static calls, not through a manager instance, so
        // destroying the old manager does not by itself give a fresh one.
        GameManager::ClearPlayerData();
        std::string setup = character_test::kSetup;
        // The text goes in right after the opening brace and ends in a comma, which is valid JSON
        // as long as the base setup has at least one member of its own.
        setup.insert(setup.find('{') + 1,
                     R"( "_interactableLayer": {"_layerIndex": 9}, "_interactableInteractiongRange": 1.5,
                         "_database": "test_player_database.json",)");
        Content().AddMemoryFile("setup_player.json", setup);
        // The steps add up. Vitality offers three of 10, Might one of 0.5, Bulwark 4 and then 6;
        // the test of bought upgrades relies on these amounts.
        Content().AddMemoryFile("test_player_database.json", R"({
          "_playableCharacters": [{"_name": "Hero", "_price": 0, "_lockedByDefault": false}],
          "_upgrades": [
            {"_name": "Vitality", "_upgradeType": "Health", "_steps": [{"_amount": 10}, {"_amount": 10}, {"_amount": 10}]},
            {"_name": "Might", "_upgradeType": "Damage", "_steps": [{"_amount": 0.5}]},
            {"_name": "Bulwark", "_upgradeType": "Shield", "_steps": [{"_amount": 4}, {"_amount": 6}]}
          ]})");
        Content().AddMemoryFile("templates/test/player_manager.json",
                                R"({"name": "GameManager", "components": [{"type": "GameManager", "_setup": "setup_player.json"}]})");

        // Five one-second moves; A chains into A2 on a second AttackA.
        for (const char* id : {"A2", "B", "C", "D", "E"})
            Content().AddMemoryFile(std::string("moves/test_player_") + id + ".json",
                                    std::string(R"({"_id": ")") + id + R"(", "_animation": "clips/test_c.json"})");
        // The chain window of 0 to 1 spans the whole one-second clip, so a second AttackA at any
        // point during A leads to A2.
        Content().AddMemoryFile("moves/test_player_A.json", R"({"_id": "A", "_animation": "clips/test_c.json",
            "_chainMoves": [{"_minTime": 0, "_maxTime": 1, "_input": "AttackA", "_move": "moves/test_player_A2.json"}]})");
        // The base values behind later sums: health 10 and damage 1, with no shield given.
        // `_attack1` to `_attack5` are the moves expected for Fire1 to Fire5.
        Content().AddMemoryFile("characters/test_hero.json", R"({
          "_stats": {"_health": 10, "_damage": 1, "_forwardSpeed": 5, "_rotationSpeed": 10, "_groundRecoveryTime": 1},
          "_healthType": "Generic", "_shieldType": "SecondaryHealth", "_defaultTeam": {"_index": 0},
          "_idleAnimation": {"_animation": "clips/test_a.json"},
          "_attack1": "moves/test_player_A.json", "_attack2": "moves/test_player_B.json",
          "_attack3": "moves/test_player_C.json", "_attack4": "moves/test_player_D.json",
          "_attack5": "moves/test_player_E.json"})");
        std::string hero = character_test::CharacterJson("characters/test_hero.json", "templates/test/model.json");
        // Places the controller ahead of the Character entry in the component list. If the
        // searched text were missing, `insert` would throw for a position past the end, so a
        // changed template format cannot pass unnoticed.
        hero.insert(hero.find(R"({"type": "Character")"), R"({"type": "PlayerController", "_sensorFrequency": 0.1}, )");
        Content().AddMemoryFile("templates/test/hero.json", hero);

        // Replaces the pointer to the destroyed manager, so tests that pause or freeze the game
        // use the new one.
        manager = engine::Instantiate(Scene(), *Load("templates/test/player_manager.json"))->GetComponent<GameManager>();
        ASSERT_NE(manager, nullptr);
        ASSERT_NE(manager->Database(), nullptr);
        ASSERT_NE(GameManager::PlayerData(), nullptr);

        // The camera must exist before a test spawns a hero, since the controller looks for it
        // when it is created.
        engine::GameObject* eye = Create("Camera");
        eye->AddComponent<engine::Camera>();
        camera = eye->transform();
        RunFrames(1);
    }

    void TearDown() override {
        CharacterFixture::TearDown();
        // The record points into this test's database.
        GameManager::ClearPlayerData();
    }

    // Returns null when the spawn fails, so callers assert on the result before using it.
    Character* Hero(const vec3& at = {0, 0, 0}) {
        Character* hero = Spawn("templates/test/hero.json", at);
        if (hero) Step(2);  // settled on the floor
        return hero;
    }

    // The sensor needs the layer and the collider to find the chest, and the manager needs the
    // explicit registration. The object is placed before it is registered.
    Chest* AddChest(const vec3& at) {
        engine::GameObject* o = Create("Chest");
        o->SetLayer(kInteractables);
        o->transform()->SetPosition(at);
        o->AddComponent<engine::SphereCollider>()->SetRadius(0.4f);
        auto* chest = o->AddComponent<Chest>();
        chest->AddInteractable();
        return chest;
    }

    // The id of the running move, or "" when none runs.
    static std::string Running(const Character& c) {
        // Both checks are needed: one rejects a move that is no longer executing, the other
        // protects the dereference.
        const auto& instance = c.MoveInstance();
        return instance.Executing() && instance.CurrentMove() ? instance.CurrentMove()->Id() : "";
    }

    engine::Input input;
    engine::Transform* camera = nullptr;
};

TEST_F(PlayerControllerTest, CreationFindsTheCameraAndTurnsAutoTargetOn) {
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* controller = hero->gameObject()->GetComponent<PlayerController>();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->GetCharacter(), hero);
    EXPECT_EQ(controller->CameraTransform(), camera);
    EXPECT_TRUE(hero->AutoTarget());
    // The value SetUp wrote into the hero's template, which shows that the field is read from the
    // JSON.
    EXPECT_FLOAT_EQ(controller->SensorFrequency(), 0.1f);
}

TEST_F(PlayerControllerTest, TheStickWalksRelativeToTheCameraOnTheGroundAndKeepsItsLength) {
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // A yaw of +90 turns forward (+z) to +x and right (+x) to -z; the pitch tilts the view down
    // without changing where "up" on the stick goes.
    const struct {
        // Pitch, yaw and roll in degrees.
        vec3 euler;
        vec2 stick;     // (Horizontal, Vertical)
        vec2 expected;  // world (x, z)
    } cases[] = {
        {{0, 0, 0}, {0, 1}, {0, 1}},
        {{50, 0, 0}, {1, 0}, {1, 0}},
        {{50, 90, 0}, {0, 1}, {1, 0}},
        {{50, 90, 0}, {1, 0}, {0, -1}},
        {{50, 90, 0}, {0.3f, 0.4f}, {0.4f, -0.3f}},     // half tilt stays half
        {{90, 90, 0}, {0, -0.5f}, {-0.5f, 0}},          // looking straight down: the view's up
        {{30, 180, 0}, {-0.6f, 0.8f}, {0.6f, -0.8f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "camera " << c.euler.x << "," << c.euler.y << " stick " << c.stick.x << ","
                                        << c.stick.y);
        camera->SetRotation(engine::math::FromEuler(c.euler));
        input.Script().SetAxis("Horizontal", c.stick.x);
        input.Script().SetAxis("Vertical", c.stick.y);
        RunFrames(1);
        const vec2 got = hero->MoveInput();
        EXPECT_NEAR(got.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(got.y, c.expected.y, 1e-4f);
        // Guards against a plain projection onto the ground: at a pitch of 50 degrees that would
        // shorten the forward part to about 0.64 of its length.
        EXPECT_NEAR(glm::length(got), glm::length(c.stick), 1e-4f);
    }
    // Releases both axes; the hero must then stop completely, not keep the last direction.
    input.Script().Clear();
    RunFrames(1);
    EXPECT_EQ(hero->MoveInput(), vec2(0.0f));
}

TEST_F(PlayerControllerTest, FireButtonsAttackOrInteractFirstMatchWinning) {
    const struct {
        const char* name;
        std::vector<const char*> before;  // tapped before the chest is placed (starts a move)
        std::vector<const char*> pressed;
        bool chestInRange;
        // An empty string means that no move may be running.
        const char* move;  // running afterwards
        int used;          // chest interactions
    } cases[] = {
        {"Fire1 attacks", {}, {"Fire1"}, false, "A", 0},
        {"Fire1 next to a chest opens it", {}, {"Fire1"}, true, "", 1},
        {"Fire1 during a move continues the combo", {"Fire1"}, {"Fire1"}, true, "A2", 0},
        {"Fire2", {}, {"Fire2"}, true, "B", 0},
        {"Fire3", {}, {"Fire3"}, false, "C", 0},
        {"Fire4", {}, {"Fire4"}, false, "D", 0},
        {"Fire5", {}, {"Fire5"}, false, "E", 0},
        {"Fire6 interacts", {}, {"Fire6"}, true, "", 1},
        {"Fire6 with nothing near", {}, {"Fire6"}, false, "", 0},
        {"Fire1 before Fire2", {}, {"Fire2", "Fire1"}, false, "A", 0},
        {"Fire3 before Fire6", {}, {"Fire6", "Fire3"}, true, "C", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Character* hero = Hero();
        ASSERT_NE(hero, nullptr);
        // A move started before the chest came near.
        for (const char* b : c.before) input.Script().Tap(b);
        RunFrames(1);
        // The configured interaction range is 1.5, so a chest at 1.2 is within reach and one at
        // 4.0 is not.
        Chest* chest = AddChest(c.chestInRange ? vec3(0, 0.5f, 1.2f) : vec3(0, 0.5f, 4.0f));
        // Long enough for a pass at the 0.1 s sensor interval, yet short enough that a move
        // started above is still running and can be chained.
        RunFrames(7);  // a sensor pass has seen the chest
        auto* controller = hero->gameObject()->GetComponent<PlayerController>();
        // Checks the precondition first, so a wrong result below points to the button handling and
        // not to the sensor.
        EXPECT_EQ(controller->CanInteract(), c.chestInRange);
        for (const char* b : c.pressed) input.Script().Tap(b);
        RunFrames(1);
        EXPECT_EQ(Running(*hero), c.move);
        EXPECT_EQ(chest->used, c.used);
        // Each row spawns its own hero and chest. Anything left over could still be running a move
        // or be found by the next row's sensor.
        Scene().DestroyImmediate(hero->gameObject());
        Scene().DestroyImmediate(chest->gameObject());
    }
}

TEST_F(PlayerControllerTest, TheHeldAttackIsTheFirstHeldButton) {
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    // The lists name the lower-priority button first where that matters: Fire5 with Fire1 must
    // give AttackA. Fire6 is not an attack, so holding it gives None.
    const struct {
        std::vector<const char*> held;
        inputType expected;
    } cases[] = {
        {{"Fire2", "Fire4"}, inputType::AttackB},
        {{"Fire5", "Fire1"}, inputType::AttackA},
        {{"Fire5"}, inputType::AttackE},
        {{"Fire6"}, inputType::None},
        {{}, inputType::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.held.size() << " held, expecting " << static_cast<int>(c.expected));
        // Press holds a button until it is cleared, so the previous row's buttons must be released
        // first.
        input.Script().Clear();
        for (const char* b : c.held) input.Script().Press(b);
        RunFrames(2);  // held on both frames, not only pressed
        EXPECT_EQ(hero->HeldAttackInput(), c.expected);
    }
}

TEST_F(PlayerControllerTest, HoldToAttackChainsTheComboWhileTheButtonIsHeld) {
    // The player's settings: only this option differs from the defaults; nothing is written.
    GameSettings settings(std::filesystem::temp_directory_path() / "quillo-hold-to-attack-unused.json");
    settings.Load(/*write=*/false);
    settings.MakeCurrent();
    for (const bool hold : {false, true}) {
        SCOPED_TRACE(hold ? "hold to attack" : "taps only");
        AccessibilitySettings access;
        access.holdToAttack = hold;
        settings.SetAccessibility(access);
        Character* hero = Hero();
        ASSERT_NE(hero, nullptr);
        input.Script().Clear();
        input.Script().Press("Fire1");
        RunFrames(20);
        // Held, the attack goes on into the chain's next blow; without the option a held button
        // is one tap.
        EXPECT_EQ(Running(*hero), hold ? "A2" : "A");
        input.Script().Clear();
        Scene().DestroyImmediate(hero->gameObject());
    }
}

// The guard lasts one frame longer than the pause or freeze itself. Both cases use the same steps:
// input while stopped, input on the resuming frame, then a normal frame.
TEST_F(PlayerControllerTest, PauseAndFreezeSwallowInputAndTheFrameAfter) {
    for (const bool freeze : {false, true}) {
        SCOPED_TRACE(freeze ? "freeze" : "pause");
        Character* hero = Hero();
        ASSERT_NE(hero, nullptr);
        // The stick stays pushed throughout, so a zero MoveInput means that the input was ignored
        // and not that there was none.
        input.Script().SetAxis("Vertical", 1.0f);
        if (freeze)
            manager->FreezeGame(0.1f);
        else
            manager->Pause(true);
        // Taps on several stopped frames in a row, so that a press stored for later would show up
        // as a move after play resumes.
        for (int i = 0; i < 3; ++i) {
            input.Script().Tap("Fire1");
            RunFrames(1);
        }
        EXPECT_EQ(hero->MoveInput(), vec2(0.0f));
        EXPECT_EQ(Running(*hero), "");

        // The frame on which play resumes (the press that closed the menu) does nothing either.
        if (freeze) {
            // The freeze ends by itself during a frame. The loop taps before each one, so its last
            // pass puts a press on the very frame on which play resumes.
            while (manager->GameFreezed()) {
                input.Script().Tap("Fire1");
                RunFrames(1);
            }
        } else {
            manager->Pause(false);
            input.Script().Tap("Fire1");
            RunFrames(1);
        }
        EXPECT_EQ(hero->MoveInput(), vec2(0.0f));
        EXPECT_EQ(Running(*hero), "");

        RunFrames(1);  // play again: the held stick walks
        // The held stick counts again, while the move check below stays empty: the earlier taps
        // were dropped, not postponed.
        EXPECT_NEAR(hero->MoveInput().y, 1.0f, 1e-4f);
        EXPECT_EQ(Running(*hero), "");
        input.Script().Clear();
        Scene().DestroyImmediate(hero->gameObject());
        // One frame without input or hero before the second case begins.
        RunFrames(1);
    }
}

TEST_F(PlayerControllerTest, BoughtUpgradesAreAddedOnceAtTheStartAsTheirStat) {
    // Vitality at level 2 (three steps of 10), Might not bought, Bulwark at level 0 (4).
    GameManager::PlayerData()->GenerateUpgradeLevels({2, -1, 0});
    // The hero is spawned after the levels are set, because upgrades are added once, when the
    // controller starts.
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    CharacterStats expected;
    // Health 30 is three steps of 10, as level 2 includes steps 0 to 2. Shield 4 is Bulwark's
    // first step, and Might at -1 adds no damage.
    expected.SetStats(30, 4, 0, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(hero->ExtraStats(), expected);
    // The hero's own 10 plus the bought 30.
    EXPECT_FLOAT_EQ(hero->OverallStats().Health(), 40.0f);
    EXPECT_FLOAT_EQ(hero->OverallStats().Damage(), 1.0f);
    // The run starts at the raised maximums.
    EXPECT_FLOAT_EQ(hero->Health()->CurrentHealth(), 40.0f);
    // The whole shield comes from Bulwark, since the hero's own stats give none.
    EXPECT_FLOAT_EQ(hero->Health()->Shield(), 4.0f);

    // Only once: switching the hero off and on again does not add them a second time.
    hero->gameObject()->SetActive(false);
    RunFrames(1);
    hero->gameObject()->SetActive(true);
    RunFrames(2);
    // A second addition would have doubled the extras to health 60 and shield 8.
    EXPECT_EQ(hero->ExtraStats(), expected);
}

TEST_F(PlayerControllerTest, TheHerosDeathIsGameOverUntilTheControllerIsGone) {
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    PlayerStats* record = GameManager::PlayerData();
    // Later checks are relative to this count, so the record need not start at zero.
    const int deaths = record->Deaths();
    hero->Kill();
    // No frame runs between the kill and this check, so the controller must react within the death
    // event itself.
    EXPECT_TRUE(manager->IsGameOver());
    EXPECT_EQ(record->Deaths(), deaths + 1);

    // A character that outlives its controller keeps no handler of it.
    Character* other = Hero({3, 0, 0});
    ASSERT_NE(other, nullptr);
    ::Health* health = other->Health();
    // Counts are compared before and after because other subscribers may be on the same events;
    // the controller must account for exactly one on each.
    const std::size_t dieHandlers = other->OnDie.SubscriberCount();
    const std::size_t lossHandlers = health->OnLoseHealth.SubscriberCount();
    // Removes the controller component alone. The character and its health live on, and a handler
    // left behind would point at a destroyed object.
    Scene().DestroyImmediate(other->gameObject()->GetComponent<PlayerController>());
    EXPECT_EQ(other->OnDie.SubscriberCount(), dieHandlers - 1);
    EXPECT_EQ(health->OnLoseHealth.SubscriberCount(), lossHandlers - 1);
    other->Kill();
    // Still one more than at the start: the second death, without a controller, is not recorded.
    EXPECT_EQ(record->Deaths(), deaths + 1);
}

TEST_F(PlayerControllerTest, TheSensorShowsNearbyInteractablesAtItsOwnPace) {
    Character* hero = Hero();
    ASSERT_NE(hero, nullptr);
    auto* controller = hero->gameObject()->GetComponent<PlayerController>();
    // Distances from the hero at the origin are 0.8 here, 1.0 for `second`, 1.4 for `third` and 3
    // for `far`. The first three are within the range of 1.5, so `third` is left out for lack of a
    // slot and `far` for its distance.
    Chest* near = AddChest({0.8f, 0.5f, 0});
    Chest* far = AddChest({0, 0.5f, 3});
    // Three interactables in range, two slots: the nearest two are shown.
    Chest* second = AddChest({-1.0f, 0.5f, 0});
    Chest* third = AddChest({0, 0.5f, -1.4f});
    RunSeconds(0.5f);  // five passes at 0.1 s
    EXPECT_TRUE(controller->CanInteract());
    // Five passes are expected; 4 to 6 allows for where the first and last pass fall within the
    // half second.
    EXPECT_GE(near->shownTo.size(), 4u);
    EXPECT_LE(near->shownTo.size(), 6u);
    EXPECT_EQ(near->shownTo.front(), hero);
    // Equal counts mean that both slots were filled on the same passes.
    EXPECT_EQ(second->shownTo.size(), near->shownTo.size());
    EXPECT_TRUE(third->shownTo.empty());
    EXPECT_TRUE(far->shownTo.empty());

    // Once they are gone the next pass clears the flag.
    for (Chest* c : {near, second, third}) Scene().DestroyImmediate(c->gameObject());
    // Two sensor intervals, so at least one pass runs after the chests are gone.
    RunSeconds(0.2f);
    EXPECT_FALSE(controller->CanInteract());
}

// A left-button mouse event at `at` (bottom-up pixels) on a screen `height` pixels tall.
SDL_Event MouseAt(Uint32 type, glm::vec2 at, float height) {
    // Zeroed first, so the fields not set below have a defined value.
    SDL_Event e{};
    e.type = type;
    // SDL counts y downwards from the top edge while the rig counts upwards from the bottom. On a
    // screen 720 tall, y = 100 becomes 620. The cast drops fractions of a pixel.
    const auto x = static_cast<Sint32>(at.x), y = static_cast<Sint32>(height - at.y);
    // SDL_Event is a union, so the coordinates must go into the member that matches the event
    // type.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

TEST_F(PlayerControllerTest, TheOnScreenControlsTemplateDrivesTheHero) {
    // Runs in landscape and portrait, because the layout has to fit both shapes.
    for (const glm::vec2 screen : {glm::vec2(1280, 720), glm::vec2(720, 1280)}) {
        SCOPED_TRACE(testing::Message() << screen.x << "x" << screen.y);
        input.SetScreenSize(screen);
        engine::GameObject* controls = engine::Instantiate(Scene(), *Load("templates/ui/touch_controls.json"));
        Character* hero = Hero();
        ASSERT_NE(hero, nullptr);
        // Checked before the rig's geometry is used for the clicks below.
        ASSERT_TRUE(input.RigVisible());
        const engine::TouchRig& rig = input.Rig();

        // Every button is on the screen, and none overlaps another.
        ASSERT_EQ(rig.ButtonCount(), 6u);
        for (std::size_t i = 0; i < rig.ButtonCount(); ++i) {
            const glm::vec2 c = rig.ButtonCenterPixels(i);
            const float r = rig.ButtonRadiusPixels(i);
            // The whole circle must fit, so the radius is added on both sides of the centre.
            EXPECT_TRUE(c.x - r >= 0 && c.y - r >= 0 && c.x + r <= screen.x && c.y + r <= screen.y) << i;
            // Starting below `i` compares each pair once. Two circles are apart when the distance
            // between their centres is greater than the sum of their radii.
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_GT(glm::distance(c, rig.ButtonCenterPixels(j)), r + rig.ButtonRadiusPixels(j)) << i << " " << j;
        }

        // A drag on the left half walks (the camera looks along +z); a click on "A" attacks.
        const glm::vec2 start = rig.JoystickRestPixels();
        input.HandleEvent(MouseAt(SDL_MOUSEBUTTONDOWN, start, screen.y));
        // A drag of one full joystick radius straight up is full deflection, hence the expected
        // 1.0 on the vertical axis.
        input.HandleEvent(MouseAt(SDL_MOUSEMOTION, start + glm::vec2(0, rig.JoystickRadiusPixels()), screen.y));
        RunFrames(1);
        EXPECT_NEAR(hero->MoveInput().y, 1.0f, 1e-4f);
        // Letting go must bring the stick to exactly zero, wherever the drag had got to.
        input.HandleEvent(MouseAt(SDL_MOUSEBUTTONUP, start, screen.y));
        RunFrames(1);
        EXPECT_EQ(hero->MoveInput(), vec2(0.0f));

        const glm::vec2 fire1 = rig.ButtonCenterPixels(0);
        input.HandleEvent(MouseAt(SDL_MOUSEBUTTONDOWN, fire1, screen.y));
        // Press and release both arrive before the next frame, so a quick tap must still count as
        // a press on that frame.
        input.HandleEvent(MouseAt(SDL_MOUSEBUTTONUP, fire1, screen.y));
        RunFrames(1);
        EXPECT_EQ(Running(*hero), "A");

        Scene().DestroyImmediate(hero->gameObject());
        // The controls go as well as the hero, so the second screen shape gets a newly built rig
        // and not two at once.
        Scene().DestroyImmediate(controls);
        RunFrames(1);
    }
}

}  // namespace

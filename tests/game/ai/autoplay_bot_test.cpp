// AutoplayBot: the stick it sets walks the hero where it wants through the real player controller,
// the target it picks, the room it explores toward, the skills it prefers, a whole fight driven by
// scripted input only, props that resist given up on, what it finds worth collecting, and
// collecting coins, a chest and a statue by input alone.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/asset_database.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "game/ai/autoplay_bot.h"
#include "game/characters/character.h"
#include "game/characters/damageable.h"
#include "game/characters/health.h"
#include "game/characters/player_controller.h"
#include "game/content_registration.h"
#include "game/core/game_manager.h"
#include "game/progression/heal_kill_reward_skill.h"
#include "game/progression/inventory.h"
#include "game/progression/inventory_item.h"
#include "game/progression/move_skill.h"
#include "game/progression/orb_skill.h"
#include "game/progression/player_stats.h"
#include "game/progression/resurrection_skill.h"
#include "game/progression/stats_boost_skill.h"
#include "game/world/breakable_object.h"
#include "game/world/chest.h"
#include "game/world/pickable_item.h"
#include "game/world/statue_shop.h"
#include "game/world/statue_upgrade.h"
#include "game/world/world_tally.h"
#include "tests/support/world_fixture.h"

namespace {

constexpr int kTerrain = 3;
// Used twice: as the side of the square floor, which reaches 120 units from the centre each way,
// and as the detection radius in the fight test. From the centre a corner is about 170 units away,
// so a radius of 240 covers the whole floor from there.
constexpr float kFloor = 240.0f;

// Angles are in degrees. The product applies roll first, then pitch, then yaw about the world's up
// axis, so yaw turns an already tilted view without tilting it further. A pitch of 90 swings the
// local +z axis straight down, where yaw no longer moves it.
glm::quat Euler(float x, float y, float z) {
    return glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
}

// The shipped knight (with a player controller) and training dummies on a floor, under the real
// setup: the bot is tested against the game it plays.
class AutoplayBotTest : public WorldFixture {
protected:
    AutoplayBotTest() : WorldFixture({.database = HeadlessWorld::Database::Main}) {}

    void SetUp() override {
        engine::AssetDatabase& db = Content();
        db.AddMemoryFile("templates/test/bot_manager.json",
                         R"({"name": "GameManager", "components": [{"type": "GameManager", "_setup": "setup.json"}]})");
        // The knight sits one level below the root and gets its player controller here, as an
        // extra component on the nested template. AddHero and the last test find it by the child
        // names, so "Actors" and "Hero" must stay in step with those lookups.
        db.AddMemoryFile("templates/test/bot_hero.json",
                         R"({"name": "Actors", "children": [{"template": "templates/characters/knight.json",
                             "name": "Hero", "components": [{"type": "PlayerController"}]}]})");
        _input = std::make_unique<engine::Input>();
        _input->AttachTo(Engine());
        manager = engine::Instantiate(Scene(), *Load("templates/test/bot_manager.json"))->GetComponent<GameManager>();
        engine::GameObject* floor = Create("Floor");
        floor->SetLayer(kTerrain);
        // The box is 1 high, so lowering its centre by 0.5 puts the walkable surface at y = 0, the
        // height at which heroes and dummies are placed.
        floor->transform()->SetPosition({0, -0.5f, 0});
        // Wide: hits knock bodies a long way.
        floor->AddComponent<engine::BoxCollider>()->SetSize({kFloor, 1, kFloor});
        RunFrames(1);
    }

    // The world goes down first, while the input attached to its engine still exists; only then is
    // the input released.
    void TearDown() override {
        WorldFixture::TearDown();
        _input.reset();
    }

    // The knight with its player controller, started.
    Character* AddHero(const glm::vec3& at) {
        // The position is set on the nested knight, not on the root, and before the frame runs, so
        // its first frame already happens at the wanted place.
        engine::GameObject* root = engine::Instantiate(Scene(), *Load("templates/test/bot_hero.json"));
        engine::Transform* hero = root->transform()->Find("Hero");
        hero->SetPosition(at);
        RunFrames(1);
        return hero->gameObject()->GetComponent<Character>();
    }

    // Each call advances the game by one frame. Tests therefore add the bot after their dummies,
    // or it would start acting while the scene is still being set up.
    Character* AddDummy(const glm::vec3& at) {
        engine::GameObject* o =
            engine::Instantiate(Scene(), *Load("templates/characters/dummy.json"), at, glm::quat(1, 0, 0, 0));
        RunFrames(1);
        return o->GetComponent<Character>();
    }

    engine::Input& Input() { return *_input; }

    // Not owned here: it points at a component living in the scene. The last test destroys that
    // object and must point this at the replacement.
    GameManager* manager = nullptr;

private:
    std::unique_ptr<engine::Input> _input;
};

// No bot component is involved: the static conversion is checked as the inverse of what the player
// controller does. A wanted ground direction becomes a stick, the stick goes through scripted
// axes, and the controller's move input must come out as the direction asked for.
TEST_F(AutoplayBotTest, TheStickItSetsWalksThePlayerControllerAlongTheWantedDirection) {
    engine::GameObject* cameraObject = Create("Camera");
    cameraObject->AddComponent<engine::Camera>();
    Character* hero = AddHero({0, 0, 0});
    ASSERT_NE(hero, nullptr);
    auto* controller = hero->gameObject()->GetComponent<PlayerController>();
    ASSERT_NE(controller, nullptr);
    // The camera is created before the hero so that the controller can pick it up. Both
    // conversions must use the same transform, otherwise the comparison below would say nothing
    // about the stick.
    ASSERT_EQ(controller->CameraTransform(), cameraObject->transform());

    struct Case {
        float pitch, yaw, roll;
    };
    // Yaw covers all quarters, including a negative angle and one above 180. Pitch 90 looks
    // straight down, so the view direction has no ground part to steer by, and the last case adds
    // roll, which tilts the camera's right axis out of the horizontal.
    const Case cameras[] = {{55, 0, 0},   {55, 35, 0}, {55, 90, 0},  {40, 180, 0},
                            {55, -135, 0}, {55, 270, 0}, {90, 60, 0}, {50, 20, 15}};
    // The first three have length 1; the last is about 0.49 long and shows that a half-pushed
    // stick stays half pushed instead of being stretched to full speed.
    const glm::vec2 wanted[] = {{0, 1}, {1, 0}, {-0.6f, -0.8f}, {0.35f, -0.35f}};
    for (const Case& c : cameras) {
        cameraObject->transform()->SetRotation(Euler(c.pitch, c.yaw, c.roll));
        for (const glm::vec2& w : wanted) {
            const glm::vec2 stick = AutoplayBot::StickForDirection(cameraObject->transform(), w);
            // The limit holds for each axis separately, a square rather than a circle. A result
            // outside it could not be entered on a real stick.
            EXPECT_LE(std::abs(stick.x), 1.0f);
            EXPECT_LE(std::abs(stick.y), 1.0f);
            // Both axes must be set before the frame, because the controller reads them during it
            // and the move input is compared right after.
            Input().Script().SetAxis("Horizontal", stick.x);
            Input().Script().SetAxis("Vertical", stick.y);
            RunFrames(1);
            const glm::vec2 walked = controller->MoveInput();
            // Same direction; as long as asked unless the stick's square cut it (a rolled camera).
            const glm::vec2 along = glm::normalize(walked), wantedAlong = glm::normalize(w);
            EXPECT_NEAR(along.x, wantedAlong.x, 1e-3f) << "camera " << c.pitch << "/" << c.yaw << "/" << c.roll;
            EXPECT_NEAR(along.y, wantedAlong.y, 1e-3f) << "camera " << c.pitch << "/" << c.yaw << "/" << c.roll;
            // Without roll the camera's right axis is level and the length must survive within
            // 0.001. With 15 degrees of roll the needed stick may leave the square and be cut, so
            // more than nine tenths of the length is enough.
            if (c.roll == 0.0f)
                EXPECT_NEAR(glm::length(walked), glm::length(w), 1e-3f);
            else
                EXPECT_GT(glm::length(walked), 0.9f * glm::length(w));
        }
    }
    // No camera: the world axes; a direction longer than the stick is shortened, not bent.
    const glm::vec2 far = AutoplayBot::StickForDirection(nullptr, {3, 4});
    // (3, 4) has length 5, and dividing by it gives (0.6, 0.8): full tilt in the same direction.
    // Clamping each axis by itself would give (1, 1) and bend the path.
    EXPECT_NEAR(far.x, 0.6f, 1e-5f);
    EXPECT_NEAR(far.y, 0.8f, 1e-5f);
    // A zero direction has no length to divide by. Comparing with exact zero also fails on NaN,
    // which a careless normalisation would produce.
    EXPECT_EQ(AutoplayBot::StickForDirection(nullptr, {0, 0}), glm::vec2(0.0f));
}

// The friend at 1.5 and the dead dummy at 2.5 both stand closer than the expected enemy at 4, so a
// search that skips the team or the death check picks the wrong one. The living enemies are then
// removed from near to far.
TEST_F(AutoplayBotTest, TargetIsTheNearestLivingEnemyNotOnTheHerosTeam) {
    Character* hero = AddHero({0, 0, 0});
    Character* friendNearest = AddDummy({1.5f, 0, 0});
    Character* deadNear = AddDummy({0, 0, 2.5f});
    Character* enemyNear = AddDummy({-4, 0, 0});
    Character* enemyFar = AddDummy({0, 0, -8});
    Character* outOfReach = AddDummy({0, 0, 30});
    ASSERT_TRUE(hero && friendNearest && deadNear && enemyNear && enemyFar && outOfReach);
    friendNearest->SetTeam(hero->Team());
    deadNear->Health()->Die();
    RunFrames(2);
    ASSERT_TRUE(deadNear->IsDead());

    auto* bot = hero->gameObject()->AddComponent<AutoplayBot>();
    EXPECT_EQ(bot->FindTarget(), enemyNear);
    // No frame has run since the bot was added, so this shows that the search itself stores its
    // result as the current target, without waiting for an update.
    EXPECT_EQ(bot->Target(), enemyNear);

    enemyNear->Health()->Die();
    RunFrames(2);
    EXPECT_EQ(bot->FindTarget(), enemyFar);

    enemyFar->Health()->Die();
    RunFrames(2);
    EXPECT_EQ(bot->FindTarget(), nullptr) << "the last one is beyond the detection radius";
    // The expectations place the default radius between the enemy at about 8 units and this one at
    // about 30. Widening it to 40 shows that distance alone had kept the last dummy out.
    bot->detectionRadius = 40.0f;
    EXPECT_EQ(bot->FindTarget(), outOfReach);
}

TEST_F(AutoplayBotTest, ExplorationHeadsForTheNearestUnclearedRoomAndTheBossRoomLast) {
    using Room = AutoplayBot::RoomCandidate;
    struct Case {
        const char* what;
        std::vector<Room> rooms;
        bool sideRooms;
        // An index into rooms, or -1 when no room qualifies. Index 0 is the start room, which is
        // already cleared.
        int expected;
    };
    // The flags after the position are cleared, boss room, and on the main way; a room with the
    // last one false counts as a side room.
    const Room start{{0, 0}, true, false, true};
    const Case cases[] = {
        {"nearest uncleared", {start, {{20, 0}, false, false, true}, {{0, 12}, false, false, false}}, true, 2},
        {"cleared rooms are passed over", {start, {{3, 0}, true, false, true}, {{30, 0}, false, false, true}}, true, 2},
        {"the boss room waits for the others",
         {start, {{5, 0}, false, true, true}, {{40, 0}, false, false, false}}, true, 2},
        {"the boss room once the others are cleared", {start, {{5, 0}, false, true, true}, {{8, 0}, true, false, false}},
         true, 1},
        {"side rooms can be skipped", {start, {{25, 0}, false, true, true}, {{4, 0}, false, false, false}}, false, 1},
        {"nothing left", {start, {{5, 0}, true, true, true}}, true, -1},
    };
    // Distances count from (1, 1), not from the start room. In the first case the rooms lie about
    // 19.0 and 11.0 away, so index 2 wins. In the third the boss room is far nearer, yet the side
    // room at 40 goes first because side rooms are allowed.
    for (const Case& c : cases)
        EXPECT_EQ(AutoplayBot::NearestUnclearedRoom(c.rooms, {1, 1}, c.sideRooms), c.expected) << c.what;
}

// Default-constructed skills are enough, since the preference is asked for without a world or a
// hero: it takes the skill, whether the hero is ranged, and whether an active slot is free. Only
// the order of the scores and the zero matter, not their sizes.
TEST(AutoplayBotSkillsTest, AnActiveSkillFirstWhileASlotIsFreeThenWhatTheHerosKindLikes) {
    const MoveSkill move;
    const OrbSkill orb;
    const StatsBoostSkill boost;
    const ResurrectionSkill raise;
    const HealKillRewardSkill heal;
    const Skill* passives[] = {&orb, &boost, &raise, &heal};
    for (bool ranged : {false, true}) {
        SCOPED_TRACE(ranged ? "ranged" : "melee");
        for (const Skill* passive : passives) {
            EXPECT_GT(AutoplayBot::SkillPreference(move, ranged, true), AutoplayBot::SkillPreference(*passive, ranged, true));
            // A passive skill needs no slot, so it keeps a score above zero when none is free,
            // which sets it apart from the zero an active skill gets then.
            EXPECT_GT(AutoplayBot::SkillPreference(*passive, ranged, false), 0);
        }
        EXPECT_EQ(AutoplayBot::SkillPreference(move, ranged, false), 0) << "no slot for it";
    }
    // A caster wants the orb before a follower; a fighter the other way round.
    EXPECT_GT(AutoplayBot::SkillPreference(orb, true, false), AutoplayBot::SkillPreference(raise, true, false));
    EXPECT_GT(AutoplayBot::SkillPreference(raise, false, false), AutoplayBot::SkillPreference(orb, false, false));
}

TEST_F(AutoplayBotTest, BotKillsADummyThroughTheScriptedInputAlone) {
    Character* hero = AddHero({0, 0, -4});
    Character* dummy = AddDummy({1.5f, 0, -1});
    ASSERT_TRUE(hero && dummy);
    // A dummy that can be beaten in a few seconds and stays where it stands (pinned: the shipped
    // hits push bodies a long way, which is not what this test is about).
    dummy->Health()->SetHealth(120.0f, 120.0f);
    // Far longer than the thirty seconds the fight may take, so the pin cannot run out halfway.
    dummy->FreezePhysics(1000.0f);
    auto* bot = hero->gameObject()->AddComponent<AutoplayBot>();
    // Hits knock the dummy far across the open floor: follow it anywhere on it.
    bot->detectionRadius = kFloor;
    const glm::vec3 start = hero->transform()->Position();

    // Both are kept once true, since they are sampled after every frame and the state they watch
    // may have passed by the end of the fight.
    bool walked = false, fought = false;
    // 1800 frames, thirty seconds at sixty frames a second. The loop stops at the kill, so a fight
    // that stalls ends in the death check below and not in an endless run.
    for (int frame = 0; frame < 60 * 30 && !dummy->IsDead(); ++frame) {
        RunFrames(1);
        // Measured as straight distance from the start, not as path length. The dummy begins about
        // 3.4 units away, so closing in on it can pass the 2 units.
        walked = walked || glm::length(hero->transform()->Position() - start) > 2.0f;
        fought = fought || hero->MoveInstance().Executing();
    }
    EXPECT_TRUE(walked);
    EXPECT_TRUE(fought);
    EXPECT_TRUE(dummy->IsDead()) << "dummy health left: " << dummy->Health()->CurrentHealth() << " at "
                                 << dummy->transform()->Position().x << ", " << dummy->transform()->Position().y << ", "
                                 << dummy->transform()->Position().z;
    EXPECT_FALSE(hero->IsDead());
    // With nobody left it walks back to hold the centre.
    auto flatDistance = [&] { return glm::length(glm::vec2(hero->transform()->Position().x, hero->transform()->Position().z)); };
    // Gives the last blow time to end and the bot time to drop its dead target before the distance
    // is measured.
    RunSeconds(0.5f);
    const float before = flatDistance();
    RunSeconds(2.0f);
    EXPECT_EQ(bot->Target(), nullptr);
    EXPECT_EQ(bot->CurrentActivity(), AutoplayBot::Activity::Hold);
    // Only a hero more than 4 units out has room to come over 3 units closer: from 5 it must end
    // below 2. One that finished near the centre is already where it should be.
    if (before > 4.0f) {
        EXPECT_LT(flatDistance(), before - 3.0f);
    }
}

TEST_F(AutoplayBotTest, PropsOnTheWayAreBrokenOnlyWithNoEnemyAround) {
    Character* hero = AddHero({0, 0, -4});
    Character* dummy = AddDummy({-6, 0, -4});
    ASSERT_TRUE(hero && dummy);
    // Enough health to outlast the three seconds of fighting, so that the enemy leaves only when
    // the test removes it.
    dummy->Health()->SetHealth(100000.0f, 100000.0f);
    dummy->FreezePhysics(1000.0f);
    auto crate = [&](const glm::vec3& at) {
        engine::GameObject* o =
            engine::Instantiate(Scene(), *Load("templates/world/crate_crypt.json"), at, glm::quat(1, 0, 0, 0));
        return o->GetComponent<BreakableObject>();
    };
    BreakableObject* near = crate({-4.6f, 0, -1.4f});  // beside where the hero fights
    BreakableObject* far = crate({3, 0, 1});  // some 10 m away
    auto* bot = hero->gameObject()->AddComponent<AutoplayBot>();
    RunFrames(1);

    // An enemy in sight: the fight goes on as ever, the prop waits.
    for (int frame = 0; frame < 60 * 3; ++frame) {
        // The activity is checked after each frame, because a short switch to the prop and back
        // would not show at the end.
        RunFrames(1);
        ASSERT_NE(bot->CurrentActivity(), AutoplayBot::Activity::Break);
    }
    EXPECT_EQ(bot->CurrentActivity(), AutoplayBot::Activity::Fight);
    EXPECT_FALSE(near->Broken());

    // Nobody left: the prop within reach is broken; the one far away is not gone for.
    Scene().Destroy(dummy->gameObject());
    bool breaking = false;
    for (int frame = 0; frame < 60 * 6 && !near->Broken(); ++frame) {
        RunFrames(1);
        breaking = breaking || bot->CurrentActivity() == AutoplayBot::Activity::Break;
    }
    EXPECT_TRUE(breaking);
    EXPECT_TRUE(near->Broken());
    // Time in which the bot could have walked to the second crate. It must still stand, and the
    // bot must not be on its way to break it.
    RunSeconds(4.0f);
    EXPECT_FALSE(far->Broken());
    EXPECT_NE(bot->CurrentActivity(), AutoplayBot::Activity::Break);
}

TEST_F(AutoplayBotTest, PropsThatResistAreAllLeftAloneNotStruckInTurnForEver) {
    Character* hero = AddHero({0, 0, 0});
    ASSERT_TRUE(hero);
    // Two crates beside the hero that no blow breaks (as one behind a wall or out of reach).
    std::vector<BreakableObject*> props;
    // Both crates are 1.6 units from the hero, so neither is the nearer one. That invites the loop
    // this test guards against: giving up one, turning to the other, and coming back to the first.
    for (const glm::vec3 at : {glm::vec3(1.6f, 0, 0), glm::vec3(-1.6f, 0, 0)}) {
        engine::GameObject* o =
            engine::Instantiate(Scene(), *Load("templates/world/crate_crypt.json"), at, glm::quat(1, 0, 0, 0));
        props.push_back(o->GetComponent<BreakableObject>());
    }
    RunFrames(1);
    // Removes the crate's own handler from its damage event. Blows can still land, but the crate
    // no longer hears of them and stays whole. This follows a frame, so a subscription made on
    // starting is removed too.
    for (BreakableObject* prop : props) prop->gameObject()->GetComponent<Damageable>()->OnDamage.UnsubscribeAll(prop);
    auto* bot = hero->gameObject()->AddComponent<AutoplayBot>();

    bool broke = false;
    for (int frame = 0; frame < 60 * 4; ++frame) {
        RunFrames(1);
        broke = broke || bot->CurrentActivity() == AutoplayBot::Activity::Break;
    }
    EXPECT_TRUE(broke) << "the first crate is gone for";
    // Each resists for a few seconds and is given up; then the bot gets on with its run.
    RunSeconds(6.0f);
    // By now ten seconds have gone into trying both crates. Any return to breaking in the next
    // four fails, which catches a bot that forgets the first crate while busy with the second.
    for (int frame = 0; frame < 60 * 4; ++frame) {
        RunFrames(1);
        ASSERT_NE(bot->CurrentActivity(), AutoplayBot::Activity::Break) << "frame " << frame;
    }
    // Confirms that the bot stopped because it gave up, not because the crates were gone.
    for (BreakableObject* prop : props) EXPECT_FALSE(prop->Broken());
}

// Worth is asked directly, with no bot in the scene. Each object is judged first with the hero
// healthy, without a key and holding exactly the statue's price; then those conditions change and
// the answers must flip.
TEST_F(AutoplayBotTest, WhatIsWorthCollecting) {
    Character* hero = AddHero({0, 0, 0});
    ASSERT_NE(hero, nullptr);
    auto item = [&](const char* path) { return Content().Load<InventoryItem>(path); };
    // Items lie about 8.5 units from the hero, out of the way while the frames below run. They can
    // share one spot because each is passed to the check by itself.
    auto pickable = [&](const char* path) {
        return item(path)->SpawnItem({6, 0.5f, 6}, {0, 0, 0});
    };
    auto place = [&](const char* path) {
        engine::GameObject* o = World().Place(path, {-6, 0, -6});
        RunFrames(1);
        return o;
    };
    engine::Component* coins = pickable("items/coins_small.json");
    engine::Component* key = pickable("items/iron_key.json");
    engine::Component* potion = pickable("items/healing_potion.json");
    engine::Component* better = pickable("items/knights_longsword.json");  // over the iron sword worn
    engine::Component* same = pickable("items/woodcutter_axe.json");        // level 0 like it
    engine::Component* leg = pickable("items/leather_greaves.json");       // nothing worn there
    auto* chest = place("templates/world/chest.json")->GetComponent<Chest>();
    auto* locked = place("templates/world/chest_locked.json")->GetComponent<Chest>();
    auto* statue = place("templates/world/statue_might.json")->GetComponent<StatueShop>();
    ASSERT_NE(statue->Upgrade(), nullptr);
    PlayerStats& record = *GameManager::PlayerData();
    // Adding the difference sets the gold to exactly the price, whatever the record held: with 30
    // gold and a price of 100 it adds 70, and with more than the price it takes some away.
    record.AddGold(statue->Upgrade()->Price() - record.Gold());

    EXPECT_TRUE(AutoplayBot::Worth(*hero, *coins));
    EXPECT_TRUE(AutoplayBot::Worth(*hero, *key));
    EXPECT_FALSE(AutoplayBot::Worth(*hero, *potion)) << "at full health";
    EXPECT_TRUE(AutoplayBot::Worth(*hero, *better));
    EXPECT_FALSE(AutoplayBot::Worth(*hero, *same));
    EXPECT_TRUE(AutoplayBot::Worth(*hero, *leg));
    EXPECT_TRUE(AutoplayBot::Worth(*hero, *chest));
    EXPECT_FALSE(AutoplayBot::Worth(*hero, *locked)) << "no key";
    EXPECT_TRUE(AutoplayBot::Worth(*hero, *statue)) << "the gold covers it";

    hero->Health()->SetHealth(hero->Health()->MaxHealth() * 0.5f);
    hero->Inventory().AddItem(item("items/iron_key.json"));
    record.AddGold(-1);
    EXPECT_TRUE(AutoplayBot::Worth(*hero, *potion)) << "hurt";
    EXPECT_TRUE(AutoplayBot::Worth(*hero, *locked)) << "with a key";
    EXPECT_FALSE(AutoplayBot::Worth(*hero, *statue)) << "one gold short";
    // The missing coin comes back first; otherwise the next refusal would already be explained by
    // the shortage and would show nothing about the claim.
    record.AddGold(1);
    statue->Claim();
    EXPECT_FALSE(AutoplayBot::Worth(*hero, *statue)) << "spent";
    chest->Claim();
    EXPECT_FALSE(AutoplayBot::Worth(*hero, *chest)) << "opened";
}

TEST_F(AutoplayBotTest, BotCollectsCoinsOpensAChestAndBuysAStatueByInputAlone) {
    Create("Camera")->AddComponent<engine::Camera>();
    World().Place("templates/world/coin_picker.json");
    // The game starts with the hero in the scene, so that it is the player (coins are the player's
    // only): the fixture's manager makes way for one that comes alive together with the hero.
    Scene().DestroyImmediate(manager->gameObject());
    Content().AddMemoryFile("templates/test/bot_game.json", R"({"name": "Game", "children": [
        {"template": "templates/test/bot_hero.json"}, {"template": "templates/test/bot_manager.json"}]})");
    engine::GameObject* game = engine::Instantiate(Scene(), *Load("templates/test/bot_game.json"));
    // The fixture's pointer referred to the object just destroyed, so it must be replaced before
    // anything uses it again.
    manager = game->transform()->Find("GameManager")->gameObject()->GetComponent<GameManager>();
    RunFrames(1);
    Character* hero = game->transform()->Find("Actors/Hero")->gameObject()->GetComponent<Character>();
    ASSERT_EQ(manager->Player(), hero);
    auto* bot = hero->gameObject()->AddComponent<AutoplayBot>();
    // From the origin the coins are about 3.6 units away, the chest 5 and the statue 6, each in a
    // different direction, so the hero has to steer to every one.
    Content().Load<InventoryItem>("items/coins_small.json")->SpawnItem({3, 0.3f, 2}, {0, 0, 0});
    engine::GameObject* chestObject = World().Place("templates/world/chest.json", {-4, 0, 3});
    engine::GameObject* statueObject = World().Place("templates/world/statue_might.json", {0, 0, -6});
    RunFrames(1);
    auto* chest = chestObject->GetComponent<Chest>();
    auto* statue = statueObject->GetComponent<StatueShop>();
    PlayerStats& record = *GameManager::PlayerData();
    const int price = statue->Upgrade()->Price();
    // Leaves the hero five gold short: with a price of 100 it starts at 95. The statue cannot be
    // paid for until money has been picked up, which forces collecting to come before buying.
    record.AddGold(price - 5 - record.Gold());  // the coins on the floor make up the rest
    // The tally is read through a static call and may already hold earlier picks, so only the
    // increase is compared.
    const long long coinsBefore = WorldTally::Counts().coinsPicked;

    // The run ends at the purchase or after 1800 frames. The chest gets no time of its own, so it
    // must have been opened by then.
    for (int frame = 0; frame < 60 * 30 && !statue->Purchased(); ++frame) RunFrames(1);
    // Leaving the idle state is enough; the chest may still be partway through opening when the
    // loop ends.
    EXPECT_NE(chest->State(), Chest::state::Idle) << "opened";
    EXPECT_TRUE(statue->Purchased());
    EXPECT_GT(WorldTally::Counts().coinsPicked, coinsBefore) << "the coins were credited before the purchase";
    (void)bot;
}

}  // namespace

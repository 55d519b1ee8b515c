// Traps: the request timeline (delays, postponed switch-offs, limited uses), damage to every
// character in the sphere while on, and the rail blade's legs.
#include "game/world/trap.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/characters/health.h"
#include "game/world/damage_area_trap.h"
#include "game/world/rail_trap.h"
#include "tests/game/world/world_objects_fixture.h"

namespace {

// Step counts stand for time in these tests: one physics step is 0.02 s, so 5 steps cover a delay
// of 0.09 s and 25 steps the 0.5 s between hits.
class TrapTest : public world_test::WorldObjectsFixture {
protected:
    // A DamageAreaTrap with `fields` (JSON members) besides a harmless hit.
    Trap* MakeTrap(const std::string& fields, const std::string& path, const glm::vec3& at = {20, 0, 20}) {
        // `fields` is pasted between two commas, so it must hold at least one member and no
        // trailing comma. The `_hitsPerTarget` of 0 sets no cap that the damage test would run
        // into: there one target takes four hits during a single switch-on.
        const std::string json =
            R"({"name": "Spikes", "components": [{"type": "DamageAreaTrap", )" + fields +
            R"(, "_hitData": {"_hitData": {"_damage": 1, "_radius": 1.5}, "_hitsPerTarget": 0,
                                                   "_hitsFrequency": 0.5}}]})";
        engine::GameObject* o = Make(path, json, at);
        return o ? o->GetComponent<Trap>() : nullptr;
    }
};

// Every case builds a trap, plays its requests at the given steps and compares the state at the
// listed steps. Step 0 is before any physics step, so a check there sees what the request alone,
// or the trap's start, has done.
TEST_F(TrapTest, RequestsFollowTheTimeline) {
    struct Request {
        int step;  // applied after this many physics steps
        bool on;
    };
    struct Check {
        int step;  // the state after this many physics steps
        bool on;
    };
    // A delay of 0.09 s lies between 4 steps (0.08 s) and 5 steps (0.10 s), so a switch-on at step
    // 0 shows at step 5. With forced activation, the switch-off asked for at step 2 waits for that
    // and then counts its own 5 steps, ending at 10. A switch-off begun at step 6 would end at 11,
    // but a switch-on at step 8 calls it off.
    struct Case {
        const char* name;
        const char* fields;
        std::vector<Request> requests;
        std::vector<Check> checks;
        int usesLeft;  // -1: not checked
    } cases[] = {
        {"on once its delay has passed",
         R"("_activationDelay": 0.09)",
         {{0, true}},
         {{4, false}, {5, true}},
         -1},
        {"pressed and left within the delay: never on",
         R"("_activationDelay": 0.09, "_deactivationDelay": 0.09)",
         {{0, true}, {2, false}},
         {{5, false}, {10, false}, {20, false}},
         -1},
        {"pressed and left within the delay, activation forced: on, then off after its own delay",
         R"("_activationDelay": 0.09, "_deactivationDelay": 0.09, "_forceActivation": true)",
         {{0, true}, {2, false}},
         {{4, false}, {5, true}, {9, true}, {10, false}, {20, false}},
         -1},
        {"a new goal during a countdown does not restart it",
         R"("_activationDelay": 0.09, "_deactivationDelay": 0.3)",
         {{0, true}, {2, false}, {3, true}},
         {{4, false}, {5, true}, {30, true}},
         -1},
        {"back on during the switch-off: it stays on",
         R"("_activationDelay": 0.09, "_deactivationDelay": 0.09)",
         {{0, true}, {6, false}, {8, true}},
         {{5, true}, {9, true}, {12, true}, {20, true}},
         -1},
        {"delays of 0: at once",
         R"("_activationDelay": 0, "_deactivationDelay": 0)",
         {{0, true}, {3, false}},
         {{0, true}, {2, true}, {3, false}},
         -1},
        {"two uses: a third switch-on is ignored, switch-offs still count",
         R"("_activationDelay": 0, "_deactivationDelay": 0, "_uses": 2)",
         {{0, true}, {1, false}, {2, true}, {3, false}, {4, true}},
         {{0, true}, {1, false}, {2, true}, {3, false}, {4, false}},
         0},
        {"switching on a trap that is on (or going on) uses nothing",
         R"("_activationDelay": 0.09, "_deactivationDelay": 0, "_uses": 2)",
         {{0, true}, {2, true}, {6, true}, {12, false}, {13, true}, {20, false}, {21, true}},
         {{5, true}, {12, false}, {18, true}, {20, false}, {26, false}},
         0},
        {"always on: on after its delay, and no switching it off",
         R"("_alwaysOn": true, "_activationDelay": 0.09, "_deactivationDelay": 0)",
         {{6, false}},
         {{4, false}, {5, true}, {6, true}, {10, true}},
         -1},
        {"always on with no delay: on from the start",
         R"("_alwaysOn": true, "_activationDelay": 0)",
         {},
         {{0, true}},
         -1},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases differ in their JSON, so each gets a template path of its own.
        Trap* trap = MakeTrap(c.fields, "templates/test/trap_" + std::to_string(index++) + ".json");
        ASSERT_NE(trap, nullptr);
        int last = 0;
        // The run ends at the last check, so a request placed after it would not be applied.
        for (const Check& check : c.checks) last = std::max(last, check.step);
        for (int step = 0; step <= last; ++step) {
            // Requests go before the checks of the same step. This is what lets a trap with zero
            // delay be expected on at the very step it is switched.
            for (const Request& r : c.requests)
                if (r.step == step) trap->Switch(r.on);
            for (const Check& check : c.checks) {
                if (check.step != step) continue;
                EXPECT_EQ(trap->IsOn(), check.on) << "after " << step << " steps";
            }
            Step(1);
        }
        // In the case with repeated switch-ons, those at steps 0 and 13 take the two uses. The
        // ones at 2 and 6 find the trap going on or already on and cost nothing, and the one at 21
        // comes too late, so the trap is still off at 26.
        if (c.usesLeft >= 0) {
            EXPECT_EQ(trap->Uses(), c.usesLeft);
        }
        Scene().DestroyImmediate(trap->gameObject());
    }
}

TEST_F(TrapTest, HurtsEveryCharacterInItsSphereWhileOn) {
    std::string friendly = character_test::kWalker;
    // 29 is the length of the text being searched for and must change along with it. The text also
    // has to occur in kWalker, since replace() throws when find() gives npos.
    friendly.replace(friendly.find(R"("_defaultTeam": {"_index": 1})"), 29,
                     R"("_defaultTeam": {"_index": 0})");
    Content().AddMemoryFile("characters/test_friend.json", friendly);
    Content().AddMemoryFile(
        "templates/test/friend.json",
        character_test::CharacterJson("characters/test_friend.json", "templates/test/model.json"));
    // Two characters stand 0.6 m from the trap, inside its 1.5 m radius, and the third stands 5 m
    // away, well outside.
    Character* foe = Spawn("templates/test/walker.json", {0.6f, 0, 0});
    Character* friendlyOne = Spawn("templates/test/friend.json", {-0.6f, 0, 0});
    Character* outside = Spawn("templates/test/walker.json", {5, 0, 0});
    ASSERT_TRUE(foe && friendlyOne && outside);
    // Without two different teams in the sphere, the equal damage below would not show that the
    // trap ignores sides.
    ASSERT_NE(foe->Team(), friendlyOne->Team());

    Trap* trap = MakeTrap(R"("_activationDelay": 0, "_deactivationDelay": 0)", "templates/test/hurting.json",
                          {0, 0, 0});
    // The trap's JSON names no target layers, so this mask is what the trap sets up for itself.
    EXPECT_EQ(trap->TargetsLayer(), engine::LayerBit(6) | engine::LayerBit(7) | engine::LayerBit(8));
    // While the trap has not been switched on, standing in the sphere costs nothing.
    Step(5);
    for (Character* c : {foe, friendlyOne, outside}) EXPECT_FLOAT_EQ(c->Health()->CurrentHealth(), 10.0f);

    // Every half second while on, from the first step.
    trap->Switch(true);
    Step(1);
    for (Character* c : {foe, friendlyOne}) EXPECT_FLOAT_EQ(c->Health()->CurrentHealth(), 9.0f);
    Step(24);  // 0.5 s after the first hit
    for (Character* c : {foe, friendlyOne}) EXPECT_FLOAT_EQ(c->Health()->CurrentHealth(), 9.0f);
    // The first hit fell on step 1 after switching on. This is step 26, a full 25 steps later, so
    // the second hit lands now and not a step earlier.
    Step(1);
    for (Character* c : {foe, friendlyOne}) EXPECT_FLOAT_EQ(c->Health()->CurrentHealth(), 8.0f);
    // These steps run up to the 76th and take in the hits on steps 51 and 76, so health falls from
    // 8 to 6.
    Step(50);
    for (Character* c : {foe, friendlyOne}) EXPECT_FLOAT_EQ(c->Health()->CurrentHealth(), 6.0f);
    EXPECT_FLOAT_EQ(outside->Health()->CurrentHealth(), 10.0f);

    // Off, it hurts no more; on again, the records are fresh: a hit at once.
    trap->Switch(false);
    // 40 steps are 0.8 s, longer than the interval between hits, so a trap still active would have
    // hurt someone by now.
    Step(40);
    for (Character* c : {foe, friendlyOne}) EXPECT_FLOAT_EQ(c->Health()->CurrentHealth(), 6.0f);
    trap->Switch(true);
    Step(1);
    for (Character* c : {foe, friendlyOne}) EXPECT_FLOAT_EQ(c->Health()->CurrentHealth(), 5.0f);
}

TEST_F(TrapTest, TheRailBladeRunsItsLegsAndStopsWhenOff) {
    // The set is placed at x = 10, so the start and end points at 0 and 2 become world x 10 and
    // 12.
    engine::GameObject* o = Make("templates/test/rail.json", R"({
      "name": "Rail",
      "components": [{"type": "RailTrap", "_activationDelay": 0, "_deactivationDelay": 0, "_movingPart": "#Blade",
                      "_startingPoint": "#Start", "_endPoint": "#End", "_movingSpeed": 4, "_moveDelay": 0.1,
                      "_damageOrigin": "#Blade", "_hitData": {"_hitData": {"_radius": 0.5}}}],
      "children": [{"name": "Blade"}, {"name": "Start", "transform": {"position": [0, 0.5, 0]}},
                   {"name": "End", "transform": {"position": [2, 0.5, 0]}}]})",
                                 {10, 0, 0});
    auto* rail = o->GetComponent<RailTrap>();
    ASSERT_NE(rail, nullptr);
    engine::Transform* blade = rail->MovingPart();
    rail->Switch(true);
    EXPECT_EQ(blade->Position(), glm::vec3(10, 0.5f, 0));  // put at the start
    // The damage origin is bound to the blade, so the harmful sphere travels with it and does not
    // stay at the trap's root.
    EXPECT_EQ(rail->DamageOrigin(), blade->Position());
    // At speed 4 the blade covers 0.08 m per step, after a wait of 0.1 s, or about 5 steps, at
    // each end. By step 15 it has made 10 or 11 moves, which is 0.80 to 0.88 m, and the expected
    // 10.84 lies midway.
    struct Check {
        int step;
        float x;  // world x of the blade after this many steps
    } checks[] = {
        {4, 10.0f},    // waiting
        {6, 10.12f},   // a step or two into the leg at 0.08 m per step
        {15, 10.84f},  //
        {28, 12.0f},   // the leg ended within sqrt(0.1) of the end: put at the end, waiting
        {30, 12.0f},   //
        {40, 11.24f},  // on the way back
    };
    int done = 0;
    for (const Check& c : checks) {
        // Check steps are counted from the switch-on, so only the difference is run, for example 9
        // steps between 6 and 15. The list must therefore stay in ascending order.
        Step(c.step - done);
        done = c.step;
        // The tolerance is slightly more than one step's travel, so the test does not depend on
        // which exact step a wait ends.
        EXPECT_NEAR(blade->Position().x, c.x, 0.09f) << "after " << c.step << " steps";
    }
    // The blade is partway along its return leg here. With no deactivation delay it must halt on
    // the spot, whereas ten more steps of travel would have carried it 0.8 m.
    rail->Switch(false);
    const glm::vec3 frozen = blade->Position();
    Step(10);
    EXPECT_EQ(blade->Position(), frozen);
}

}  // namespace

// The running move: the clock (speed changes, ground gate, the end test before the timeline), the
// fire-once lists per start, latest-passed entries, self-applied forces, the attack marker, hit
// windows, the spell indicator and teleport.
#include "game/fight/move_instance.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animation_clip.h"
#include "engine/assets/template.h"
#include "game/fight/combo.h"
#include "tests/game/fight/fight_json.h"
#include "tests/game/fight/hit_fakes.h"
#include "tests/support/allocation_counter.h"

using namespace Tolvern::FightSystem;
using fight_fakes::FakeOwner;
using fight_fakes::FakeTarget;
using fight_fakes::FakeWorld;

namespace {

// Steps one MoveInstance through moves read from JSON and checks what reaches a fake owner, world
// and targets. A test binds the asset references by hand, starts the move with SetMove or
// SetCombo, then advances it with fixed Tick calls, so an expected value follows from counting
// steps: at speed 1, n steps put the clock at n * 0.02 s. The fake owner holds the results as
// logged actions, forces, indicator state and gravity. Instance and owner live as long as the
// test, so cases run in a loop start from what the previous case left, and counters that matter
// are reset by hand.
constexpr float kStep = 0.02f;

// The reader leaves references unresolved; bind them the way the asset database would.
template <typename T>
void Bind(const engine::AssetRef<T>& ref, const T& asset) {
    // The accessors hand out const references, so the cast is what lets a test fill them in. Set
    // receives the asset's address, so the asset has to outlive every use of the move.
    const_cast<engine::AssetRef<T>&>(ref).Set(&asset, "test");
}

class MoveInstanceTest : public ::testing::Test {
protected:
    // A move read from JSON that plays `_clip` (1 s unless the test changes its length).
    std::unique_ptr<Move> MakeMove(const std::string& json) {
        auto move = ReadJson<Move>(json);
        // Without a clip the move would have no length to run against; tests that need other
        // assets bind those themselves.
        Bind(move->Animation(), _clip);
        return move;
    }
    // Steps until the move ends (at most `limit`); returns how many were taken.
    int RunToEnd(Move::MoveInstance& instance, int limit = 1000) {
        int steps = 0;
        // The limit turns a move that never ends, such as one held at its ground trigger, into a
        // wrong step count instead of a hung test. 1000 steps are 20 s at speed 1.
        while (instance.Executing() && steps < limit) {
            instance.Tick(kStep);
            ++steps;
        }
        return steps;
    }

    // Built in an initializer so the length is already set when any test body runs. One second
    // makes 50 steps at speed 1.
    engine::AnimationClip _clip = [] {
        engine::AnimationClip clip;
        clip.SetLength(1.0f);
        return clip;
    }();
    // Stands for any template: only whether a reference is bound matters to these tests, not what
    // the template holds.
    engine::Template _effect;
    FakeOwner owner;
    // Holds a reference to owner, so it must stay declared after it: members are constructed in
    // this order and destroyed in reverse.
    Move::MoveInstance instance{owner};
};

}  // namespace

// A step advances the clock by kStep times the speed in force when the step starts. In the last
// case speed 2 moves 0.04 per step, so 13 steps reach 0.52; the remaining 0.48 at speed 1 takes 24
// more, 37 in all. In the third, 25 steps reach 0.5 and the other half runs at 0.01 per step for
// 50 more.
TEST_F(MoveInstanceTest, ClockEndsWithTheClipAtItsSpeed) {
    struct Case {
        const char* speedChanges;
        int steps;  // physics steps until the move ends
    } cases[] = {
        {"[]", 50},
        {R"([{"_castTime": 0, "_speedChange": 2}])", 25},
        {R"([{"_castTime": 0.5, "_speedChange": 0.5}])", 75},
        {R"([{"_castTime": 0, "_speedChange": 2}, {"_castTime": 0.5, "_speedChange": 1}])", 37},
    };
    for (const auto& c : cases) {
        auto move = MakeMove(std::string(R"({"_id": "M", "_speedChanges": )") + c.speedChanges + "}");
        owner.cancels = 0;
        instance.SetMove(*move);
        EXPECT_EQ(RunToEnd(instance), c.steps) << c.speedChanges;
        EXPECT_FALSE(instance.Executing());
        EXPECT_EQ(instance.CurrentMove(), nullptr);
        // Running out of clip reaches the owner as exactly one cancel, and starting from idle adds
        // none.
        EXPECT_EQ(owner.cancels, 1);
        EXPECT_TRUE(owner.gravity);
    }
}

TEST_F(MoveInstanceTest, SpeedChangeDrivesTheAnimation) {
    auto move = MakeMove(R"({"_speedChanges": [{"_castTime": 0.05, "_speedChange": 3}]})");
    instance.SetMove(*move);
    // The third step starts at 0.04, before the entry at 0.05, so it still runs at speed 1
    // although it ends at 0.06.
    for (int i = 0; i < 3; ++i) instance.Tick(kStep);
    EXPECT_FLOAT_EQ(owner.animationSpeed, 1.0f);
    // The step that starts past the entry runs at its speed.
    instance.Tick(kStep);
    EXPECT_FLOAT_EQ(owner.animationSpeed, 3.0f);
    // Three plain steps give 0.06 and the fourth adds 0.06 at triple speed, so the clock reads
    // 0.12.
    EXPECT_NEAR(instance.Lifetime(), 0.06f + 3.0f * kStep, 1e-5f);
}

TEST_F(MoveInstanceTest, GroundGateFreezesAndResumes) {
    auto move = MakeMove(R"({"_haveGroundTrigger": true, "_groundTrigger": {"_castTime": 0.3}})");
    owner.grounded = false;
    instance.SetMove(*move);
    // Ungated, 30 steps would carry the clock to 0.6, well past the trigger at 0.3.
    for (int i = 0; i < 30; ++i) instance.Tick(kStep);
    // Stopped on the first step at or past the trigger, animation paused.
    const float held = instance.Lifetime();
    EXPECT_GE(held, 0.3f - 1e-5f);
    EXPECT_LE(held, 0.32f + 1e-5f);
    EXPECT_FLOAT_EQ(owner.animationSpeed, 0.0f);
    instance.Tick(kStep);
    // Exact equality is intended: a held step must add nothing at all, not merely a small amount.
    EXPECT_EQ(instance.Lifetime(), held);
    // The first grounded step runs the clock and the clip again.
    owner.grounded = true;
    instance.Tick(kStep);
    EXPECT_NEAR(instance.Lifetime(), held + kStep, 1e-6f);
    EXPECT_FLOAT_EQ(owner.animationSpeed, 1.0f);
    EXPECT_TRUE(instance.Executing());
}

// The step that brings the clock to the clip's end finishes the move before its timeline is looked
// at. Step 49 reaches 0.98 and still fires 0.97; 0.99 is first passed by step 50, which lands on
// 1.0 and ends the move, so it is lost along with 1.0.
TEST_F(MoveInstanceTest, EntriesOfTheLastStepNeverFire) {
    struct Case {
        float castTime;
        bool fires;
    } cases[] = {{0.97f, true}, {0.99f, false}, {1.0f, false}};
    for (const auto& c : cases) {
        auto move = MakeMove(R"({"_sounds": [{"_castTime": )" + std::to_string(c.castTime) + "}]}");
        // The owner is shared by the cases, so an earlier sound would otherwise be counted again.
        owner.log.clear();
        instance.SetMove(*move);
        RunToEnd(instance);
        EXPECT_EQ(owner.Count("sound"), c.fires ? 1 : 0) << c.castTime;
    }
}

// An entry stays passed for the rest of the move, so without a record of what has fired it would
// fire again on each later step. That record belongs to one start and must be emptied by SetMove,
// even when the previous run was cut short.
TEST_F(MoveInstanceTest, ListsFireOncePerStart) {
    auto move = MakeMove(R"({"_projectiles": [{"_castTime": 0.1}, {"_castTime": 0.2}],
        "_skills": [{"_castTime": 0.1}], "_sounds": [{"_castTime": 0}],
        "_beams": [{"_start": 0.1, "_end": 0.5}, {"_start": 0.6, "_end": 0.8}]})");
    struct Expect {
        const char* what;
        int count;
    } expects[] = {{"projectile", 2}, {"skill", 1}, {"sound", 1}, {"beam", 2}};

    instance.SetMove(*move);
    RunToEnd(instance);
    for (const auto& e : expects) EXPECT_EQ(owner.Count(e.what), e.count) << e.what;

    // Started again, mid-way through a run: everything fires again, once.
    owner.log.clear();
    instance.SetMove(*move);
    for (int i = 0; i < 20; ++i) instance.Tick(kStep);
    // Restarts without Cancel at clock 0.4, while the first beam's range is still open and the
    // second, due at 0.6, has not fired.
    instance.SetMove(*move);
    RunToEnd(instance);
    // Before the restart (clock 0.4): both projectiles, the first beam, the skill and the sound.
    EXPECT_EQ(owner.Count("projectile"), 2 + 2);
    EXPECT_EQ(owner.Count("skill"), 1 + 1);
    EXPECT_EQ(owner.Count("sound"), 1 + 1);
    EXPECT_EQ(owner.Count("beam"), 1 + 2);
}

// Entries at 0.05 and 0.06 are both first passed by the step from 0.04 to 0.06. Only the later one
// takes effect, and the earlier is skipped for good rather than caught up on the next step.
TEST_F(MoveInstanceTest, OnlyTheLatestPassedParticleSpawns) {
    auto move = MakeMove(R"({"_particles": [{"_castTime": 0.05}, {"_castTime": 0.06}, {"_castTime": 0.5}],
        "_selfAppliedForces": [{"_castTime": 0.05, "_forces": [1, 0]}, {"_castTime": 0.06, "_forces": [0, 2]}]})");
    Bind(move->Particles()[1].Particles(), _effect);
    instance.SetMove(*move);
    for (int i = 0; i < 10; ++i) instance.Tick(kStep);
    EXPECT_EQ(owner.Count("particle"), 1);
    // Had the entry at 0.05 been applied as well, z would be 1; had the later one repeated, y
    // would exceed 2.
    EXPECT_EQ(owner.forces, glm::vec3(0, 2, 0));
    // An entry without a template spawns nothing but is handled.
    RunToEnd(instance);
    EXPECT_EQ(owner.Count("particle"), 1);
}

// The two authored numbers are forward and up: [1, 2] becomes (0, 2, 1). Added to the earlier push
// (0, 1, 2) it gives (0, 3, 3); with the reset first, only (0, 2, 1) remains. Resetting after
// adding would leave nothing.
TEST_F(MoveInstanceTest, SelfForceClearsTheOwnersForcesFirstWhenAsked) {
    struct Case {
        const char* resetForces;
        int resets;
        glm::vec3 forces;  // what the owner holds after the entry
    } cases[] = {
        {"false", 0, {0, 3, 3}},
        {"true", 1, {0, 2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resetForces);
        auto move = MakeMove(std::string(R"({"_selfAppliedForces": [{"_castTime": 0.05, "_forces": [1, 2],
            "_resetForces": )") + c.resetForces + "}]}");
        owner.forces = {0, 1, 2};  // a push from earlier, e.g. a hit
        owner.resetForcesCalls = 0;
        instance.SetMove(*move);
        RunToEnd(instance);
        EXPECT_EQ(owner.resetForcesCalls, c.resets);
        EXPECT_EQ(owner.forces, c.forces);
    }
}

TEST_F(MoveInstanceTest, AttackMarkerSpawnsOnceFromItsCastTime) {
    auto move = MakeMove(R"({"_haveAttackMarker": true, "_attackMarker": {"_castTime": 0.3}})");
    Bind(move->AttackMarker().Particles(), _effect);
    auto withoutTemplate = MakeMove(R"({"_haveAttackMarker": true, "_attackMarker": {"_castTime": 0.1}})");
    auto switchedOff = MakeMove(R"({"_haveAttackMarker": false, "_attackMarker": {"_castTime": 0.1}})");
    Bind(switchedOff->AttackMarker().Particles(), _effect);

    instance.SetMove(*move);
    for (int i = 0; i < 14; ++i) instance.Tick(kStep);  // clock 0.28
    EXPECT_EQ(owner.Count("marker"), 0);
    // Clock 0.32, clear of the cast time at 0.3, so rounding in the summed clock cannot decide the
    // result.
    for (int i = 0; i < 2; ++i) instance.Tick(kStep);
    EXPECT_EQ(owner.Count("marker"), 1);
    RunToEnd(instance);
    EXPECT_EQ(owner.Count("marker"), 1);
    // A new start marks the attack again.
    instance.SetMove(*move);
    RunToEnd(instance);
    EXPECT_EQ(owner.Count("marker"), 2);
    // No template, or no marker: nothing is spawned.
    for (const Move* other : {withoutTemplate.get(), switchedOff.get()}) {
        instance.SetMove(*other);
        RunToEnd(instance);
    }
    EXPECT_EQ(owner.Count("marker"), 2);
}

// Each window allows one hit per target, and the first spans several steps. Two hits in total
// therefore show both that a target is not hit again within a window and that the next window
// starts with fresh records.
TEST_F(MoveInstanceTest, NextHitWindowHitsTargetsAgain) {
    FakeWorld world;
    FakeTarget target;
    owner.world = &world;
    target.team = 2;
    target.position = {0, 0, 1.5f};
    world.AddCharacter(owner);
    world.AddCharacter(target);
    auto move = MakeMove(R"({"_frames": [
        {"_start": 0, "_end": 0.1, "_hitData": {"_radius": 1}, "_hitsPerTarget": 1},
        {"_start": 0.12, "_end": 0.3, "_hitData": {"_radius": 1}, "_hitsPerTarget": 1}]})");
    instance.SetMove(*move);
    for (int i = 0; i < 20; ++i) instance.Tick(kStep);
    EXPECT_EQ(target.damageCalls, 2);
    // The owner is registered in the world like any other character, so its own hit query must
    // pass it over.
    EXPECT_EQ(owner.damageCalls, 0);
    EXPECT_EQ(world.lastCenter, owner.BodyPartPosition(0));
    // A new start empties the records: the first window hits again.
    instance.SetMove(*move);
    // Clock 0.02 is already inside the first window, so one step is enough for the third hit.
    instance.Tick(kStep);
    EXPECT_EQ(target.damageCalls, 3);
}

TEST_F(MoveInstanceTest, SpellIndicatorFollowsTheMove) {
    auto withIndicator = MakeMove(R"({"_spellIndicator": {"_haveIndicator": true, "_start": 0.2, "_end": 0.6}})");
    Bind(withIndicator->SpellIndicator().Indicator(), _effect);
    auto without = MakeMove("{}");
    instance.SetMove(*withIndicator);
    // The indicator is created by SetMove, before any step, and stays hidden until its start time.
    EXPECT_EQ(owner.indicatorsAlive, 1);
    for (int i = 0; i < 5; ++i) instance.Tick(kStep);
    EXPECT_FALSE(owner.indicatorShown);
    for (int i = 0; i < 15; ++i) instance.Tick(kStep);  // clock 0.4
    EXPECT_TRUE(owner.indicatorShown);
    // Progress is the share of the range that has passed: (0.4 - 0.2) / (0.6 - 0.2) = 0.5.
    EXPECT_NEAR(owner.indicatorProgress, 0.5f, 1e-4f);
    for (int i = 0; i < 20; ++i) instance.Tick(kStep);  // past the end
    // At clock 0.8 the unclamped share would be 1.5; it stops at 1.
    EXPECT_FLOAT_EQ(owner.indicatorProgress, 1.0f);
    // A chained move replaces the indicator; one without shows none.
    instance.SetMove(*withIndicator);
    EXPECT_EQ(owner.indicatorsAlive, 1);
    instance.SetMove(*without);
    EXPECT_EQ(owner.indicatorsAlive, 0);
    instance.SetMove(*withIndicator);
    instance.Cancel();
    EXPECT_EQ(owner.indicatorsAlive, 0);
}

// The owner is added to the world first, so taking simply the first character found would teleport
// it to itself. The target is 4 away, within the authored 6.
TEST_F(MoveInstanceTest, TeleportNextToTheFirstOtherCharacter) {
    FakeWorld world;
    FakeTarget target;
    owner.world = &world;
    target.position = {0, 0, 4};
    world.AddCharacter(owner);
    world.AddCharacter(target);
    auto move = MakeMove(R"({"_teleport": {"_castTime": 0.1, "_value": 6}})");
    instance.SetMove(*move);
    for (int i = 0; i < 10; ++i) instance.Tick(kStep);
    EXPECT_EQ(owner.facing, target.position);
    EXPECT_EQ(owner.teleportedTo, glm::vec3(0, 0, 3));  // one capsule diameter short, on the owner's side
    // Spent: the target moving on does not pull the owner after it.
    target.position = {0, 0, -4};
    for (int i = 0; i < 10; ++i) instance.Tick(kStep);
    EXPECT_EQ(owner.teleportedTo, glm::vec3(0, 0, 3));
}

// Idle, both are allowed. While a move runs, walking needs the input window and turning needs
// either window: at step 30 (clock 0.6) the rotation range ended long ago, yet turning is allowed
// because input control is open.
TEST_F(MoveInstanceTest, WalkAndTurnWindows) {
    auto move = MakeMove(R"({"_inputControl": {"_enabled": true, "_start": 0.5, "_end": 0.7},
        "_rotation": {"_start": 0, "_end": 0.2}})");
    struct Case {
        int steps;
        bool canMove, canRotate;
    } cases[] = {{5, false, true}, {15, false, false}, {30, true, true}, {40, false, false}};
    EXPECT_TRUE(instance.CanMove());
    EXPECT_TRUE(instance.CanRotate());
    for (const auto& c : cases) {
        // Restarting puts the clock back to 0, so the step counts are absolute and not added to
        // the previous case.
        instance.SetMove(*move);
        for (int i = 0; i < c.steps; ++i) instance.Tick(kStep);
        EXPECT_EQ(instance.CanMove(), c.canMove) << c.steps;
        EXPECT_EQ(instance.CanRotate(), c.canRotate) << c.steps;
    }
}

TEST_F(MoveInstanceTest, RootMotionOnlyForRootMotionMoves) {
    owner.rootMotion = {0, 0, 0.1f};
    auto plain = MakeMove("{}");
    auto rooted = MakeMove(R"({"_applyRootMotion": true, "_rootMotionForce": 2})");
    instance.SetMove(*plain);
    // Root motion is applied by TickUpdate, not by Tick, so the move's clock does not need to
    // advance here.
    instance.TickUpdate();
    EXPECT_EQ(owner.bodyMoved, glm::vec3(0));
    instance.SetMove(*rooted);
    instance.TickUpdate();
    EXPECT_FALSE(owner.gravity);
    // The owner's root motion of 0.1 is scaled by the move's force of 2.
    EXPECT_NEAR(owner.bodyMoved.z, 0.2f, 1e-6f);
    // Gravity is switched off for a root motion move, so an early cancel has to give it back just
    // as a natural end does.
    instance.Cancel();
    EXPECT_TRUE(owner.gravity);
}

// Repeated SetCombo calls act like repeated presses: the first starts the combo, later ones
// advance it only when the current move's clock is inside the next link's window, here 0.2 to 0.4.
TEST_F(MoveInstanceTest, ComboAdvancesOnlyInsideTheChainWindow) {
    auto first = MakeMove("{}");
    auto second = MakeMove("{}");
    auto combo = ReadJson<Combo>(R"({"_startingMove": "moves/a.json",
        "_chain": [{"_minTime": 0.2, "_maxTime": 0.4, "_move": "moves/b.json"}]})");
    Bind(combo->StartingMove(), *first);
    Bind(combo->Chain()[0].Move(), *second);

    instance.SetCombo(*combo);
    EXPECT_EQ(instance.CurrentMove(), first.get());
    instance.SetCombo(*combo);  // clock 0: before the window
    EXPECT_EQ(instance.CurrentMove(), first.get());
    for (int i = 0; i < 15; ++i) instance.Tick(kStep);
    instance.SetCombo(*combo);
    EXPECT_EQ(instance.CurrentMove(), second.get());
    // The window of a link is measured on the move being left; the new move begins its own clock
    // at 0.
    EXPECT_EQ(instance.Lifetime(), 0.0f);
    // The chain is used up: further calls do nothing until the combo ends.
    for (int i = 0; i < 15; ++i) instance.Tick(kStep);
    // Clock 0.3 of the second move would fit the window again, so only the used-up chain stops it
    // from restarting.
    instance.SetCombo(*combo);
    EXPECT_EQ(instance.CurrentMove(), second.get());
    RunToEnd(instance);
    instance.SetCombo(*combo);
    EXPECT_EQ(instance.CurrentMove(), first.get());
}

TEST_F(MoveInstanceTest, ChainQueriesWhenIdleAndRunning) {
    auto next = MakeMove("{}");
    auto move = MakeMove(R"({"_linkable": true, "_linkableRange": {"_start": 0.6, "_end": 0.8},
        "_chainMoves": [{"_minTime": 0.2, "_maxTime": 0.4, "_input": "AttackA", "_move": "moves/b.json"}]})");
    Bind(move->ChainMoves()[0].Move(), *next);
    // Starts non-null on purpose: the idle query must overwrite it with null, not just return
    // false.
    const Move* found = next.get();
    EXPECT_FALSE(instance.TryDoCombo(inputType::AttackA, found, next.get(), inputType::None));
    EXPECT_EQ(found, nullptr);
    EXPECT_FALSE(instance.CanDoCombo());
    EXPECT_TRUE(instance.GetComboMoveInput().empty());

    instance.SetMove(*move);
    for (int i = 0; i < 15; ++i) instance.Tick(kStep);  // clock 0.3
    // At 0.3 the chain window is open and the link range (0.6 to 0.8) is not, so the match comes
    // from the chain entry and its input.
    EXPECT_TRUE(instance.TryDoCombo(inputType::AttackA, found, nullptr, inputType::None));
    EXPECT_EQ(found, next.get());
    EXPECT_EQ(instance.GetComboMoveInput(), std::vector<inputType>{inputType::AttackA});
    for (int i = 0; i < 20; ++i) instance.Tick(kStep);  // clock 0.7: link range only
    // Inside the link range the input does not have to match a chain entry: AttackB passes
    // although the only entry asks for AttackA, and the input list reports None.
    EXPECT_TRUE(instance.CanDoCombo(inputType::AttackB));
    EXPECT_EQ(instance.GetComboMoveInput(), std::vector<inputType>{inputType::None});
}

// The first run may allocate while buffers grow to their working size; only the second, from
// SetMove to the end, is counted. The move uses hit windows, particles, projectiles, beams,
// skills, sounds, forces and teleport together so that each of those paths is covered.
TEST_F(MoveInstanceTest, WarmMoveAllocatesNothingPerStep) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    FakeWorld world;
    std::array<FakeTarget, 6> targets;
    owner.world = &world;
    owner.quiet = true;
    world.AddCharacter(owner);
    for (int i = 0; i < 6; ++i) {
        targets[i].team = 2;
        targets[i].position = {0.1f * float(i), 0, 1.5f};
        world.AddCharacter(targets[i]);
    }
    auto move = MakeMove(R"({"_frames": [{"_start": 0, "_end": 0.4, "_hitData": {"_radius": 2}, "_hitsPerTarget": 0,
        "_hitsFrequency": 0.1}, {"_start": 0.5, "_end": 0.9, "_hitData": {"_radius": 2}}],
        "_particles": [{"_castTime": 0.1}, {"_castTime": 0.3}], "_projectiles": [{"_castTime": 0.1}],
        "_beams": [{"_start": 0.2, "_end": 0.3}], "_skills": [{"_castTime": 0.2}], "_sounds": [{"_castTime": 0}],
        "_selfAppliedForces": [{"_castTime": 0.1}], "_teleport": {"_castTime": 0.5, "_value": 3}})");
    instance.SetMove(*move);
    RunToEnd(instance);

    AllocationScope scope;
    instance.SetMove(*move);
    RunToEnd(instance);
    EXPECT_EQ(scope.Count(), 0);
    // Guards against an empty success: zero allocations would mean little if the move had
    // triggered nothing.
    EXPECT_GT(owner.actions, 0);
    EXPECT_GT(targets[0].damageCalls, 1);
}

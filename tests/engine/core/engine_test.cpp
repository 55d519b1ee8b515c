/*
 * Drives the engine frame by frame with chosen deltas and checks how time, physics steps, hooks
 * and shutdown behave. The timing tests compare the global Time values with the number of fixed
 * steps a frame ran, at different time scales and with extreme deltas. The ordering tests write to
 * one journal from hooks, a component and a routine, so a single comparison shows the whole frame.
 * Hooks are also removed in mid-pass, and the headless driver is stopped from inside a frame.
 */
#include "engine/core/engine.h"

#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "tests/engine/core/probe_component.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::LoopPhase;
using engine::Time;

using LoopTest = SceneFixture;

TEST_F(LoopTest, PhysicsStepsFollowTheScaledTime) {
    struct Case {
        float scale;
        long long stepsPerSecond;
    };
    const Case cases[] = {{0.0f, 0}, {1.0f, 50}, {2.0f, 100}, {0.5f, 25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scale);
        // Time is global, so each case starts from a fresh clock instead of the total and scale of
        // the one before.
        Time::Reset();
        Time::SetTimeScale(c.scale);
        const long long before = Time::StepCount();
        RunFrames(60);  // one second of 1/60 s frames
        // One second at scale 2 is 2 s of game time, or 100 steps of 0.02 s. At scale 0 no step
        // runs, though the unscaled clock still reaches 1 s.
        EXPECT_EQ(Time::StepCount() - before, c.stepsPerSecond);
        EXPECT_NEAR(Time::UnscaledTimeSinceStart(), 1.0, 1e-5);
        EXPECT_NEAR(Time::TimeSinceStart(), c.scale, 1e-5);
    }
}

TEST_F(LoopTest, LongFramesAreCutToTheMaximumDeltaBeforeScaling) {
    Engine().Frame(2.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDelta(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::FrameDelta(), 1.0f / 3.0f);
    EXPECT_EQ(Engine().StepsLastFrame(), 16);  // 0.333 s of 0.02 s steps
    EXPECT_EQ(Engine().StepMicrosecondsLastFrame().size(), 16u);

    Engine().Frame(-1.0f);  // nonsense deltas count as nothing
    EXPECT_EQ(Time::UnscaledDelta(), 0.0f);
    Engine().Frame(std::nanf(""));
    EXPECT_EQ(Time::UnscaledDelta(), 0.0f);
    // The first frame left about 0.013 s over, less than one step, and the two zero frames add
    // nothing to it.
    EXPECT_EQ(Engine().StepsLastFrame(), 0);
}

TEST_F(LoopTest, ScaledFramesCutFirstThenScale) {
    Time::SetTimeScale(2.0f);
    Engine().Frame(2.0f);
    EXPECT_FLOAT_EQ(Time::UnscaledDelta(), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(Time::FrameDelta(), 2.0f / 3.0f);
    // 0.667 s holds 33 steps of 0.02 s. Scaling before the cut would leave 0.333 s and only 16
    // steps.
    EXPECT_EQ(Engine().StepsLastFrame(), 33);
}

// Records Time::Delta() where it is read.
class DeltaReader : public engine::Component {
public:
    DeltaReader() {
        SetUpdatePhases(engine::UpdatePhase::FixedUpdate | engine::UpdatePhase::Update);
    }
    // The starting values differ from the expected ones, so a phase that never runs makes the test
    // fail.
    float inStep = -1.0f, inUpdate = -1.0f;
    bool flagInStep = false, flagInUpdate = true;

protected:
    void FixedUpdate() override {
        inStep = Time::Delta();
        flagInStep = Time::InFixedStep();
    }
    void Update() override {
        inUpdate = Time::Delta();
        flagInUpdate = Time::InFixedStep();
    }
};

TEST_F(LoopTest, DeltaIsTheFixedStepInsideAStepAndTheScaledFrameTimeElsewhere) {
    auto* reader = Create("A")->AddComponent<DeltaReader>();
    Time::SetTimeScale(3.0f);
    RunFrames(2);
    EXPECT_FLOAT_EQ(reader->inStep, 0.02f);
    EXPECT_TRUE(reader->flagInStep);
    EXPECT_FLOAT_EQ(reader->inUpdate, 3.0f / 60.0f);
    EXPECT_FALSE(reader->flagInUpdate);
    EXPECT_FLOAT_EQ(Time::UnscaledDelta(), 1.0f / 60.0f);
}

// The journal is held by reference while the routine is suspended, so it must outlive the routine.
engine::Routine EndOfFrameMark(Journal& log) {
    co_await engine::WaitForEndOfFrame();
    log.push_back("routine.EndOfFrame");
}

TEST_F(LoopTest, PhasesRunInFrameOrderAndHooksByOrder) {
    Journal log;
    auto* probe = Create("A")->AddComponent<Probe>("p", log);
    // Uses up Start in a frame of its own, so it does not appear in the sequence below.
    Step();  // started
    log.clear();

    // A handle shows whether the component still exists; the plain pointer could not be tested
    // after the destruction.
    engine::Handle<Probe> alive = probe;
    Engine().AddHook(LoopPhase::FrameStart, [&] { log.push_back("hook.FrameStart"); });
    // Added before the hook with order -5 but expected after it, which shows that the order value
    // decides and not the time of adding.
    Engine().AddHook(LoopPhase::FixedStep, [&] { log.push_back("hook.FixedStep.b"); }, 5);
    Engine().AddHook(LoopPhase::FixedStep, [&] { log.push_back("hook.FixedStep.a"); }, -5);
    Engine().AddHook(LoopPhase::AfterUpdate, [&] { log.push_back("hook.AfterUpdate"); });
    Engine().AddHook(LoopPhase::Render, [&] {
        log.push_back("hook.Render");
        // Destruction is put off: the routine still resumes at the end of the frame, then
        // OnDisable and OnDestroy run, and the FrameEnd hook already finds the handle empty.
        Scene().Destroy(probe->gameObject());
    });
    Engine().AddHook(LoopPhase::FrameEnd, [&] { log.push_back(alive ? "hook.FrameEnd.alive" : "hook.FrameEnd.gone"); });
    (void)engine::StartRoutine(probe, EndOfFrameMark(log));

    Step();
    EXPECT_EQ(log, (Journal{"hook.FrameStart", "p.FixedUpdate", "hook.FixedStep.a", "hook.FixedStep.b", "p.Update",
                            "hook.AfterUpdate", "p.LateUpdate", "hook.Render", "routine.EndOfFrame", "p.OnDisable",
                            "p.OnDestroy", "hook.FrameEnd.gone"}));
}

TEST_F(LoopTest, HooksCanBeRemovedWhileRunning) {
    int a = 0, b = 0;
    engine::HookId idB = 0;
    engine::HookId idA = Engine().AddHook(LoopPhase::Render, [&] {
        ++a;
        // idB is captured by reference because it gets its value only after this hook is added. In
        // the second frame the id is already gone and the call does nothing.
        Engine().RemoveHook(idB);  // removes a later hook of the same pass
    });
    idB = Engine().AddHook(LoopPhase::Render, [&] { ++b; });
    RunFrames(2);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 0);
    Engine().RemoveHook(idA);
    Engine().RemoveHook(12345);  // unknown: no-op
    RunFrames(1);
    EXPECT_EQ(a, 2);
}

TEST_F(LoopTest, HeadlessDriverStopsWhenQuitIsRequested) {
    int frames = 0;
    Engine().AddHook(LoopPhase::FrameEnd, [&] {
        // The quit comes in the third frame, so the driver reports 3 of the 10 frames allowed.
        if (++frames == 3) Engine().Quit();
    });
    engine::HeadlessDriver driver(Engine());
    EXPECT_EQ(driver.Run(10), 3);
    EXPECT_EQ(Time::FrameCount(), 3);
}

}  // namespace

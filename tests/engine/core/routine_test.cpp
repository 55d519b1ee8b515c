/*
 * Drives coroutine routines through simulated frames and fixed steps and compares what they wrote
 * to a journal with the expected order. A routine runs inside StartRoutine up to its first wait,
 * and later parts run when RunFrames or Step reaches the phase it waits for. Beside the journal,
 * the shared counter live tells how many coroutine frames still exist, which shows whether a
 * stopped routine was really destroyed or merely no longer resumed.
 */
#include "engine/core/routine.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::Routine;
using Journal = std::vector<std::string>;
using engine::Time;

class Owner : public engine::Component {};

// Counts how many live frames hold one: proves that a stopped routine released its locals.
struct Guard {
    explicit Guard(int& live) : _live(&live) { ++*_live; }
    // A copy would count down twice after counting up once, so copying is ruled out.
    Guard(const Guard&) = delete;
    ~Guard() { --*_live; }
    int* _live;
};

class RoutineTest : public SceneFixture {
protected:
    void SetUp() override { owner = Create("Owner")->AddComponent<Owner>(); }
    Owner* owner = nullptr;
    Journal log;
    int live = 0;
};

// The coroutine frame stores these parameters as references, so the journal and the counter must
// outlive the routine. The same holds for the other routines here.
Routine Steps(Journal& log, int& live) {
    Guard g(live);
    log.push_back("begin");
    co_await engine::NextFrame();
    log.push_back("frame " + std::to_string(Time::FrameCount()));
    co_await engine::WaitForEndOfFrame();
    log.push_back("end of frame " + std::to_string(Time::FrameCount()));
    co_await engine::WaitForEndOfFrame();
    log.push_back("end of frame " + std::to_string(Time::FrameCount()));
}

TEST_F(RoutineTest, RunsAtOnceUntilItsFirstWaitThenFollowsTheFrames) {
    auto handle = engine::StartRoutine(owner, Steps(log, live));
    EXPECT_EQ(log, (Journal{"begin"}));
    EXPECT_TRUE(handle.IsRunning());
    RunFrames(3);
    // The second end-of-frame wait begins while the end of frame 1 is being handled. It must wait
    // for frame 2 and not be resumed again in the same pass.
    EXPECT_EQ(log, (Journal{"begin", "frame 1", "end of frame 1", "end of frame 2"}));
    EXPECT_FALSE(handle.IsRunning());
    EXPECT_EQ(live, 0);
    EXPECT_EQ(Scene().Routines().Count(), 0u);
}

Routine Timed(Journal& log, bool realtime, float seconds) {
    if (realtime)
        co_await engine::WaitForSecondsRealtime(seconds);
    else
        co_await engine::WaitForSeconds(seconds);
    log.push_back(std::to_string(Time::FrameCount()));
}

TEST_F(RoutineTest, ScaledSecondsStopUnderAPauseButRealSecondsRunOn) {
    Journal scaled, real;
    Time::SetTimeScale(0.0f);
    (void)engine::StartRoutine(owner, Timed(scaled, false, 0.5f));
    (void)engine::StartRoutine(owner, Timed(real, true, 0.5f));
    // 29 frames of 1/60 s make 0.483 s, just short of the 0.5 s asked for, so the real-time wait
    // must still be pending.
    RunFrames(29);
    EXPECT_TRUE(real.empty());
    RunFrames(1);
    EXPECT_EQ(real, (Journal{"30"}));  // 30 frames of 1/60 s
    RunFrames(100);
    EXPECT_TRUE(scaled.empty());  // paused: scaled time stands still

    Time::SetTimeScale(2.0f);
    // The frame number expected below is 29 + 1 + 100 + 15 = 145. At scale 2 a frame adds 1/30 s,
    // so 15 of them make up the 0.5 s.
    RunFrames(15);
    EXPECT_EQ(scaled, (Journal{"145"}));  // 0.5 s of scaled time in 15 frames at double speed
}

// The loop has no exit, so the guard is released only when the coroutine frame itself is destroyed
// from outside.
Routine WaitForever(int& live, Journal& log) {
    Guard g(live);
    for (;;) {
        co_await engine::WaitForSeconds(0.1f);
        log.push_back("tick");
    }
}

TEST_F(RoutineTest, StopsWithItsOwnerAndReleasesItsFrame) {
    enum class How { Stop, DestroyObject, DestroyComponent, Deactivate, StopAll, Disable };
    struct Case {
        const char* how;
        How what;
        bool stops;
    };
    const Case cases[] = {
        {"explicit stop", How::Stop, true},
        {"owner's object destroyed", How::DestroyObject, true},
        {"owner component destroyed", How::DestroyComponent, true},
        {"object deactivated", How::Deactivate, true},
        {"stop all of the owner", How::StopAll, true},
        {"component only disabled", How::Disable, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The first case uses the owner from SetUp; later ones need a new one, because the end of
        // the loop body destroys the objects and clears the pointer.
        if (!owner) owner = Create("Owner")->AddComponent<Owner>();
        log.clear();
        auto h = engine::StartRoutine(owner, WaitForever(live, log));
        // One frame is 1/60 s, well under the 0.1 s wait, so the journal is still empty when the
        // routine is stopped. That is what lets an empty journal mean "never resumed" below.
        RunFrames(1);
        EXPECT_EQ(live, 1);
        switch (c.what) {
            case How::Stop: engine::StopRoutine(h); break;
            case How::DestroyObject: Scene().Destroy(owner->gameObject()); break;
            case How::DestroyComponent: Scene().Destroy(owner); break;
            case How::Deactivate: owner->gameObject()->SetActive(false); break;
            case How::StopAll: engine::StopAllRoutines(owner); break;
            case How::Disable: owner->SetEnabled(false); break;
        }
        // Destroy is deferred, so the owner still exists here, but the raw pointer may dangle once
        // frames have run. The handle tells the two outcomes apart.
        engine::Handle<Owner> alive = owner;
        RunFrames(30);
        // 30 frames last 0.5 s, enough for a surviving routine to tick several times. Disabling
        // the component is the one case where it survives.
        EXPECT_EQ(live, c.stops ? 0 : 1);
        EXPECT_EQ(h.IsRunning(), !c.stops);
        EXPECT_EQ(log.empty(), c.stops);
        if (Owner* o = alive.Get()) Scene().DestroyImmediate(o->gameObject());
        // Destroying only the component leaves its object behind, so the remaining roots are
        // cleared too. The loop walks a copy because destroying a root changes the scene's own
        // list.
        for (engine::Transform* root : std::vector<engine::Transform*>(Scene().Roots()))
            Scene().DestroyImmediate(root->gameObject());
        owner = nullptr;
        // Also covers the disabled case, whose routine was still waiting until its object was
        // destroyed just above.
        EXPECT_EQ(live, 0);
    }
}

TEST_F(RoutineTest, RefusedOnAnInactiveObject) {
    owner->gameObject()->SetActive(false);
    engine::LogCapture capture;
    auto h = engine::StartRoutine(owner, WaitForever(live, log));
    EXPECT_FALSE(h.IsRunning());
    // A routine that had been started and left waiting would still hold its guard and show 1 here.
    EXPECT_EQ(live, 0);
    EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
}

Routine Inner(Journal& log, int& live) {
    Guard g(live);
    log.push_back("inner begin");
    co_await engine::WaitForFixedUpdate();
    log.push_back("inner after step " + std::to_string(Time::StepCount()));
}

Routine Outer(Journal& log, int& live) {
    Guard g(live);
    // Awaiting another routine runs it at once up to its own first wait, so both guards are alive
    // before any step has been made.
    co_await Inner(log, live);
    log.push_back("outer resumes");
    co_await Inner(log, live);
    log.push_back("outer done");
}

TEST_F(RoutineTest, NestedRoutinesRunToTheirEndInsideTheOuterOne) {
    (void)engine::StartRoutine(owner, Outer(log, live));
    EXPECT_EQ(log, (Journal{"inner begin"}));
    EXPECT_EQ(live, 2);
    Step(2);
    // In step 1 the first inner routine ends, the outer one resumes and the second inner one
    // starts, all without a further wait. The wait begun during that step is met by step 2, not by
    // step 1 again.
    EXPECT_EQ(log, (Journal{"inner begin", "inner after step 1", "outer resumes", "inner begin", "inner after step 2",
                            "outer done"}));
    EXPECT_EQ(live, 0);

    // Stopping the outer routine while the inner one waits releases both frames.
    log.clear();
    auto h = engine::StartRoutine(owner, Outer(log, live));
    EXPECT_EQ(live, 2);
    engine::StopRoutine(h);
    EXPECT_EQ(live, 0);
    Step(2);
    EXPECT_EQ(log, (Journal{"inner begin"}));
}

Routine Throws(Journal& log) {
    co_await engine::NextFrame();
    log.push_back("before");
    throw std::runtime_error("boom");
}

TEST_F(RoutineTest, AnExceptionEndsTheRoutineWithAnError) {
    engine::LogCapture capture;
    auto h = engine::StartRoutine(owner, Throws(log));
    // The exception must not escape from the frame loop: it would leave RunFrames and fail the
    // test before the checks below.
    RunFrames(2);
    EXPECT_EQ(log, (Journal{"before"}));
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(capture.Contains("boom"));
}

Routine StopsItself(Journal& log, engine::Component* owner) {
    co_await engine::NextFrame();
    // The routine is executing while its own object goes inactive, so its coroutine frame cannot
    // be freed at this point. The body runs on, and the routine ends when it reaches the next
    // co_await.
    owner->gameObject()->SetActive(false);
    log.push_back("runs on to its next wait");
    co_await engine::NextFrame();
    log.push_back("never");
}

TEST_F(RoutineTest, DeactivatingItsOwnObjectEndsItAtItsNextWait) {
    (void)engine::StartRoutine(owner, StopsItself(log, owner));
    RunFrames(3);
    EXPECT_EQ(log, (Journal{"runs on to its next wait"}));
    // Shows that the routine was removed, not just left waiting for an object that might become
    // active again.
    EXPECT_EQ(Scene().Routines().Count(), 0u);
}

}  // namespace

/*
 * Plays clips on a small bone chain and checks their time, blend weights, written pose, root
 * motion and memory use. AddClip ties a clip to a named state, and Play or CrossFade makes a state
 * current. Update then advances time, weights and root motion, Sample writes the blended pose to
 * the transforms, and ConsumeRootMotion hands over the travel gathered so far. The tests call
 * these by hand in that order with fixed steps, except where the scene is stepped to show that the
 * engine does the same. A pose check without a Sample before it would see the old transforms.
 */
#include "engine/anim/clip_player.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/animation_clip.h"
#include "engine/core/math.h"
#include "engine/core/time.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/scene_fixture.h"

namespace {

using engine::AnimationClip;
using engine::ClipPlayer;
using engine::ClipState;
using engine::WrapMode;
namespace math = engine::math;

// Fifty steps make a second. 0.02 has no exact binary form, so their sum can miss 1.0 by rounding,
// which the end and cycle checks below have to survive.
constexpr float kStep = 0.02f;

// Degrees between two rotations.
float AngleTo(const glm::quat& a, const glm::vec3& eulerDegrees) {
    return math::Angle(a, math::FromEuler(eulerDegrees));
}

// A model with the chain Hips/Spine/Chest and a ClipPlayer on the model's object.
class ClipPlayerTest : public SceneFixture {
protected:
    ClipPlayerTest() {
        _model = Create("Model");
        _hips = Create("Hips", _model);
        // A height other than zero lets the root motion test tell hips left at rest from hips that
        // were reset to the origin.
        _hips->transform()->SetLocalPosition({0.0f, 0.9f, 0.0f});
        _spine = Create("Spine", _hips);
        _chest = Create("Chest", _spine);
        _player = _model->AddComponent<ClipPlayer>();
    }

    // A clip that holds the chest at `yaw` degrees for `length` seconds.
    static AnimationClip Holding(float yaw, float length = 1.0f, WrapMode wrap = WrapMode::Default) {
        // A single key makes the rotation the same at any time, so the chest's yaw depends only on
        // the blend weights. AddClip is given the clip's address, so callers keep the returned
        // value in a local for as long as it plays.
        AnimationClip clip(length, wrap);
        clip.AddRotationKey("Hips/Spine/Chest", 0.0f, glm::vec3(0.0f, yaw, 0.0f));
        return clip;
    }
    // Advances the player alone, without the scene. It writes no pose; call Sample before looking
    // at a bone.
    void Run(int steps, float dt = kStep) {
        for (int i = 0; i < steps; ++i) _player->Update(dt);
    }
    float ChestYawError(float yaw) const {
        return AngleTo(_chest->transform()->LocalRotation(), {0.0f, yaw, 0.0f});
    }

    engine::GameObject* _model;
    engine::GameObject* _hips;
    engine::GameObject* _spine;
    // ChestYawError reads through this pointer, so a test that destroys the chest must store its
    // replacement here.
    engine::GameObject* _chest;
    ClipPlayer* _player;
};

// ---- time and wrap modes ----

TEST_F(ClipPlayerTest, NonLoopingClipReachesExactlyOneAtItsEndAndHoldsIt) {
    struct Case {
        const char* label;
        WrapMode stateWrap;
        WrapMode clipWrap;
        float stateSpeed;
        float playerSpeed;
        int stepsToEnd;  // of 0.02 s
    };
    // The steps follow from 1 s / (0.02 s x state speed x player speed): 50 at normal speed, 25
    // when either speed is 2, 100 at half speed. A state with the Default mode takes the clip's
    // mode, and when that is Default too the clip plays once.
    const Case cases[] = {
        {"once", WrapMode::Once, WrapMode::Default, 1.0f, 1.0f, 50},
        {"clamp forever", WrapMode::ClampForever, WrapMode::Default, 1.0f, 1.0f, 50},
        {"default plays as once", WrapMode::Default, WrapMode::Default, 1.0f, 1.0f, 50},
        {"default takes the clip's mode", WrapMode::Default, WrapMode::ClampForever, 1.0f, 1.0f, 50},
        {"state speed 2 ends a 1 s clip at 0.5 s", WrapMode::Once, WrapMode::Default, 2.0f, 1.0f, 25},
        {"player speed 2 ends a 1 s clip at 0.5 s", WrapMode::Once, WrapMode::Default, 1.0f, 2.0f, 25},
        {"half speed", WrapMode::ClampForever, WrapMode::Default, 0.5f, 1.0f, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        AnimationClip clip = Holding(0.0f, 1.0f, c.clipWrap);
        // The player is shared by the cases, so the state and speed of the previous one are
        // dropped first. Its clip was a local of that iteration and no longer exists.
        _player->ClearClips();
        _player->RestoreSpeed();
        _player->AddClip(&clip, "Pickingup", c.stateSpeed, c.stateWrap);
        _player->SetSpeed(c.playerSpeed);
        ASSERT_TRUE(_player->Play("Pickingup"));
        const ClipState* s = _player->GetState("Pickingup");

        // One step short of the end: at normal speed 49 steps give 0.98.
        Run(c.stepsToEnd - 1);
        EXPECT_LT(s->NormalizedTime(), 1.0f);
        EXPECT_FALSE(s->IsFinished());
        Run(1);
        // These comparisons are exact, so the player has to land on the end and not merely come
        // close to it.
        EXPECT_EQ(s->NormalizedTime(), 1.0f);
        EXPECT_EQ(s->Time(), 1.0f);
        EXPECT_TRUE(s->IsFinished()) << "fixed steps that fall short of 1 s by rounding still end the clip";
        Run(40);
        EXPECT_EQ(s->NormalizedTime(), 1.0f) << "held at the end";
        EXPECT_TRUE(_player->IsPlaying("Pickingup")) << "a held clip stays current";
        EXPECT_EQ(_player->CurrentClip(), s);
    }
}

TEST_F(ClipPlayerTest, LoopingClipsWrapAndCountTheirCycles) {
    struct Case {
        WrapMode wrap;
        int steps;  // of 0.05 s on a 1 s clip
        float time;
        int cycles;
    };
    // Loop after 55 steps has run 2.75 s: two full cycles and 0.75 s into the third. Each
    // ping-pong pass counts as a cycle, so 25 steps, 1.25 s, are 0.25 s into the way back, at time
    // 0.75 with a count of 1. Sixty steps end the third pass, a forward one, at time 1.
    const Case cases[] = {
        {WrapMode::Loop, 5, 0.25f, 0},      {WrapMode::Loop, 20, 0.0f, 1},
        {WrapMode::Loop, 55, 0.75f, 2},     {WrapMode::PingPong, 25, 0.75f, 1},
        {WrapMode::PingPong, 45, 0.25f, 2}, {WrapMode::PingPong, 60, 1.0f, 3},
    };
    AnimationClip clip = Holding(0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.wrap)) + " after " + std::to_string(c.steps) +
                     " steps");
        // Adding under a name in use sets up that state anew with this case's wrap mode. Stop
        // follows because Play on a clip that is still running would carry on instead of starting
        // at 0.
        _player->AddClip(&clip, "Walk", 1.0f, c.wrap);
        _player->Stop();
        _player->Play("Walk");
        Run(c.steps, 0.05f);
        const ClipState* s = _player->GetState("Walk");
        EXPECT_NEAR(s->Time(), c.time, 1e-4f);
        EXPECT_EQ(s->CycleCount(), c.cycles);
        // A loop wraps to 0 and so never shows 1, while ping-pong does reach 1 at its turning
        // point.
        EXPECT_LT(s->NormalizedTime(), c.wrap == WrapMode::Loop ? 1.0f : 1.0001f);
    }
}

TEST_F(ClipPlayerTest, CycleCountStepsOncePerCycleAtFixedSteps) {
    // A footstep-style reader re-arms when the count moves: it must move exactly every 50 steps.
    AnimationClip clip = Holding(0.0f, 1.0f, WrapMode::Loop);
    _player->AddClip(&clip, "Walk");
    _player->Play("Walk");
    std::vector<int> changedAt;
    int seen = 0;
    for (int step = 1; step <= 175; ++step) {
        _player->Update(kStep);
        const int now = _player->GetState("Walk")->CycleCount();
        // Notes the step and not the count. A wrap that came early or late by rounding would show
        // as 49 or 51, and a count that flickered back would add an entry.
        if (now != seen) changedAt.push_back(step);
        seen = now;
    }
    EXPECT_EQ(changedAt, (std::vector<int>{50, 100, 150}));
    // 175 steps are 3.5 s, half-way through the fourth cycle.
    EXPECT_NEAR(_player->GetState("Walk")->NormalizedTime(), 0.5f, 1e-4f);
}

// ---- play, cross-fade, pause ----

TEST_F(ClipPlayerTest, CrossFadeMakesTheTargetCurrentAtOnceAndFadesThePreviousOut) {
    // Idle holds the chest at 0 degrees and Walk at 90, so the blend can be read straight from the
    // chest: equal weights give 45.
    AnimationClip idle = Holding(0.0f, 1.0f, WrapMode::Loop);
    idle.AddRotationKey("Hips/Spine", 0.0f, glm::vec3(0.0f, 60.0f, 0.0f));  // Walk leaves the spine alone
    AnimationClip walk = Holding(90.0f, 1.0f, WrapMode::Loop);
    _player->AddClip(&idle, "Idle");
    _player->AddClip(&walk, "Walk");
    _player->Play("Idle");
    Run(10);

    ASSERT_TRUE(_player->CrossFade("Walk", 0.2f));
    EXPECT_EQ(_player->CurrentClipName(), "Walk");
    EXPECT_TRUE(_player->IsPlaying("Walk"));
    EXPECT_FALSE(_player->IsPlaying("Idle")) << "a state fading out is not playing";
    EXPECT_EQ(_player->GetState("Walk")->NormalizedTime(), 0.0f);
    // CrossFade changes which state is current but no weight yet; the weights move with the
    // following Updates.
    EXPECT_FLOAT_EQ(_player->GetState("Idle")->Weight(), 1.0f);

    Run(5);  // half-way through the fade
    EXPECT_NEAR(_player->GetState("Walk")->Weight(), 0.5f, 1e-4f);
    EXPECT_NEAR(_player->GetState("Idle")->Weight(), 0.5f, 1e-4f);
    _player->Sample();
    EXPECT_LT(ChestYawError(45.0f), 0.05f);
    // Only Idle drives the spine. The share it gives up goes to the rest pose, so 60 degrees at
    // weight 0.5 become 30.
    EXPECT_LT(AngleTo(_spine->transform()->LocalRotation(), {0.0f, 30.0f, 0.0f}), 0.05f)
        << "half-way to rest";

    Run(5);
    EXPECT_FALSE(_player->GetState("Idle")->IsActive());
    EXPECT_FLOAT_EQ(_player->GetState("Walk")->Weight(), 1.0f);
    _player->Sample();
    EXPECT_LT(ChestYawError(90.0f), 0.05f);
    // No active clip drives the spine any more, yet Sample must still put it back. Otherwise it
    // would stay at the 30 degrees written half-way through the fade.
    EXPECT_LT(AngleTo(_spine->transform()->LocalRotation(), {0.0f, 0.0f, 0.0f}), 0.01f) << "back at rest";

    ASSERT_TRUE(_player->CrossFade("Idle", 0.0f)) << "0 s switches at once";
    EXPECT_FALSE(_player->GetState("Walk")->IsActive());
    EXPECT_FLOAT_EQ(_player->GetState("Idle")->Weight(), 1.0f);
    // An unknown name fails without disturbing what is playing.
    EXPECT_FALSE(_player->CrossFade("Missing", 0.1f));
    EXPECT_EQ(_player->CurrentClipName(), "Idle");
}

TEST_F(ClipPlayerTest, StartingTheCurrentStateAgainRestartsOnlyAFinishedClip) {
    struct Case {
        const char* label;
        WrapMode wrap;
        int steps;
        bool crossFade;
        float timeAfter;
    };
    // At 0.02 s a step, 15 steps are 0.3 s and 25 are 0.5 s, both inside the 1 s clip. Sixty steps
    // are 1.2 s, so those clips have finished.
    const Case cases[] = {
        {"looping clip continues", WrapMode::Loop, 15, true, 0.3f},
        {"once clip half-way continues", WrapMode::Once, 25, false, 0.5f},
        {"finished once clip starts again", WrapMode::Once, 60, true, 0.0f},
        {"finished clamped clip starts again", WrapMode::ClampForever, 60, false, 0.0f},
    };
    AnimationClip clip = Holding(0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        _player->AddClip(&clip, "Attack", 1.0f, c.wrap);
        _player->Stop();
        _player->Play("Attack");
        Run(c.steps);
        // Play and CrossFade follow the same rule for the state that is already current, so the
        // cases are spread over both.
        if (c.crossFade) {
            _player->CrossFade("Attack", 0.1f);
        } else {
            _player->Play("Attack");
        }
        // No Update has run since the second start, so the time is either exactly what it was or
        // back at 0.
        EXPECT_NEAR(_player->GetState("Attack")->Time(), c.timeAfter, 1e-4f);
        EXPECT_TRUE(_player->IsPlaying("Attack"));
    }
}

TEST_F(ClipPlayerTest, PauseFreezesTheClipsAndRestoreSpeedResumesThem) {
    AnimationClip idle = Holding(0.0f, 1.0f, WrapMode::Loop);
    AnimationClip walk = Holding(90.0f, 1.0f, WrapMode::Loop);
    _player->AddClip(&idle, "Idle");
    _player->AddClip(&walk, "Walk", 1.0f);
    _player->Play("Walk");
    // Ten steps of 0.02 s at half speed advance the clip by 0.1 s.
    _player->SetSpeed(0.5f);
    Run(10);
    EXPECT_NEAR(_player->GetState("Walk")->Time(), 0.1f, 1e-5f);

    _player->Pause();
    EXPECT_EQ(_player->Speed(), 0.0f);
    // The fade needs 5 steps and gets 25. It goes by the dt passed to Update, not by the player's
    // speed, so it completes although that speed is 0.
    _player->CrossFade("Idle", 0.1f);
    Run(25);
    EXPECT_EQ(_player->GetState("Idle")->Time(), 0.0f) << "paused clips keep their time";
    EXPECT_FALSE(_player->GetState("Walk")->IsActive()) << "fades still run on frame time";

    // Returns the speed to 1, not to the 0.5 that was set before the pause.
    _player->RestoreSpeed();
    EXPECT_EQ(_player->Speed(), 1.0f);
    Run(10);
    EXPECT_NEAR(_player->GetState("Idle")->Time(), 0.2f, 1e-5f);
}

// ---- sampling onto the hierarchy ----

TEST_F(ClipPlayerTest, SamplingWritesTheBlendedPoseOntoBonesFoundByPath) {
    engine::GameObject* stranger = Create("Hips");  // same name, not below the player
    AnimationClip clip(1.0f, WrapMode::Loop);
    clip.AddRotationKey("Hips/Spine/Chest", 0.0f, glm::vec3(0.0f, 0.0f, 0.0f));
    clip.AddRotationKey("Hips/Spine/Chest", 1.0f, glm::vec3(0.0f, 90.0f, 0.0f));
    clip.AddPositionKey("Hips", 0.0f, {0.0f, 1.0f, 0.0f});
    clip.AddPositionKey("Hips", 1.0f, {0.0f, 2.0f, 0.0f});
    // A track whose bone does not exist must be skipped without harming the other tracks.
    clip.AddRotationKey("Hips/Missing", 0.0f, glm::vec3(10.0f, 0.0f, 0.0f));
    _player->AddClip(&clip, "Walk");
    _player->Play("Walk");
    // Sets the time directly and samples without an Update. Half-way between the keys gives a yaw
    // of 45 degrees and a hip height of 1.5.
    _player->GetState("Walk")->SetTime(0.5f);
    _player->Sample();

    EXPECT_LT(ChestYawError(45.0f), 0.01f);
    EXPECT_NEAR(_hips->transform()->LocalPosition().y, 1.5f, 1e-5f);
    EXPECT_EQ(_spine->transform()->LocalRotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f))
        << "no track, untouched";
    EXPECT_EQ(stranger->transform()->LocalPosition(), glm::vec3(0.0f));
}

TEST_F(ClipPlayerTest, BonesAreFoundAgainWhenTheModelIsSwapped) {
    AnimationClip clip = Holding(30.0f, 1.0f, WrapMode::Loop);
    _player->AddClip(&clip, "Idle");
    _player->Play("Idle");
    _player->Sample();

    // Destroyed bone: the player binds the new one on its own.
    Scene().DestroyImmediate(_chest);
    // The new bone has the same name and parent, so the track's path leads to it.
    _chest = Create("Chest", _spine);
    _player->Sample();
    EXPECT_LT(ChestYawError(30.0f), 0.01f);

    // A new chest put in while the old one waits for its deferred destruction: Rebind finds the
    // new one, never the one on its way out.
    engine::GameObject* old = _chest;
    Scene().Destroy(old);
    _chest = Create("Chest", _spine);
    // The old chest still exists at this point, so unlike the destroyed bone above it does not
    // show that the binding is out of date. The caller has to ask for the new lookup.
    _player->Rebind();
    _player->Sample();
    EXPECT_LT(ChestYawError(30.0f), 0.01f);
}

// ---- root motion ----

TEST_F(ClipPlayerTest, RootMotionSumsToTheCurvesTravelAndIsNotShownOnTheRootBone) {
    struct Case {
        const char* label;
        WrapMode wrap;
        int steps;  // of 0.02 s on a 1 s clip travelling 2 units along +z
        float travel;
    };
    // Two and a half loops are two full cycles of 2 units plus the curve's value at 0.5 s, which
    // is 1.5, so 5.5. Ping-pong goes out 2 units in the first second and takes them back in the
    // next.
    const Case cases[] = {
        {"one cycle of a once clip", WrapMode::Once, 50, 2.0f},
        {"a held once clip travels no further", WrapMode::Once, 80, 2.0f},
        {"two and a half loops", WrapMode::Loop, 125, 5.5f},
        {"ping-pong comes back", WrapMode::PingPong, 100, 0.0f},
    };
    AnimationClip clip(1.0f);
    clip.SetRootBone("Hips");
    clip.AddRootMotionKey(0.0f, {0.0f, 0.0f, 0.0f});
    clip.AddRootMotionKey(0.5f, {0.0f, 0.0f, 1.5f});  // uneven speed: the sum must not depend on it
    clip.AddRootMotionKey(1.0f, {0.0f, 0.0f, 2.0f});
    // A yaw of 90 degrees turns the clip's +z travel into world +x, which is why the sums below
    // are checked on x.
    _model->transform()->SetLocalEulerAngles({0.0f, 90.0f, 0.0f});  // facing +x
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        _player->AddClip(&clip, "Lunge", 1.0f, c.wrap);
        _player->Stop();
        _player->Play("Lunge");
        glm::vec3 sum(0.0f);
        for (int i = 0; i < c.steps; ++i) {
            _player->Update(kStep);
            _player->Sample();
            // Taken after each step, so the sum also proves that no travel is lost or counted
            // twice where a cycle wraps.
            sum += _player->ConsumeRootMotion();
        }
        EXPECT_NEAR(sum.x, c.travel, 1e-4f) << "in world space: the model faces +x";
        EXPECT_NEAR(sum.z, 0.0f, 1e-4f);
        EXPECT_EQ(_player->ConsumeRootMotion(), glm::vec3(0.0f)) << "consumed";
        EXPECT_EQ(_hips->transform()->LocalPosition(), glm::vec3(0.0f, 0.9f, 0.0f)) << "root bone stays put";
    }

    // Not extracted: nothing is summed and the travel shows on the root bone.
    _player->SetApplyRootMotion(false);
    _player->AddClip(&clip, "Lunge", 1.0f, WrapMode::Once);
    _player->Stop();
    _player->Play("Lunge");
    Run(25);
    _player->Sample();
    EXPECT_EQ(_player->ConsumeRootMotion(), glm::vec3(0.0f));
    const glm::vec3 hips = _hips->transform()->LocalPosition();
    // 25 steps reach 0.5 s, where the curve stands at 1.5. The travel is added to the rest
    // position, so the height of 0.9 remains.
    EXPECT_NEAR(hips.z, 1.5f, 1e-4f);
    EXPECT_NEAR(hips.y, 0.9f, 1e-5f);
}

// ---- engine driving and steady state ----

TEST_F(ClipPlayerTest, TheEngineAdvancesWithScaledTimeAndPosesInLateUpdate) {
    AnimationClip clip(1.0f, WrapMode::Loop);
    clip.AddRotationKey("Hips/Spine/Chest", 0.0f, glm::vec3(0.0f, 0.0f, 0.0f));
    clip.AddRotationKey("Hips/Spine/Chest", 1.0f, glm::vec3(0.0f, 90.0f, 0.0f));
    _player->AddClip(&clip, "Walk");
    _player->Play("Walk");
    Step(10);
    EXPECT_NEAR(_player->GetState("Walk")->Time(), 0.2f, 1e-5f);
    // 0.2 s into a turn of 90 degrees per second gives 18. Nothing here called Sample, so the pose
    // was written by the engine's own frame.
    EXPECT_LT(ChestYawError(18.0f), 0.01f);

    engine::Time::SetTimeScale(0.0f);
    Step(10);
    EXPECT_NEAR(_player->GetState("Walk")->Time(), 0.2f, 1e-5f) << "time scale 0 freezes it";
    // The time scale is still 0, so these ten frames can only count through unscaled time: 0.2 s
    // becomes 0.4 s.
    _player->SetUnscaledTime(true);
    Step(10);
    EXPECT_NEAR(_player->GetState("Walk")->Time(), 0.4f, 1e-5f) << "menus animate on real time";

    _player->SetEnabled(false);
    Step(10);
    EXPECT_NEAR(_player->GetState("Walk")->Time(), 0.4f, 1e-5f) << "a disabled player does not advance";
}

TEST_F(ClipPlayerTest, AWarmPlayerAllocatesNothingPerFrame) {
    SKIP_UNLESS_COUNTING_ALLOCATIONS();
    AnimationClip idle = Holding(0.0f, 1.0f, WrapMode::Loop);
    AnimationClip walk(1.0f, WrapMode::Loop);
    walk.AddRotationKey("Hips/Spine/Chest", 0.0f, glm::vec3(0.0f, 0.0f, 0.0f));
    walk.AddRotationKey("Hips/Spine/Chest", 1.0f, glm::vec3(0.0f, 90.0f, 0.0f));
    walk.AddRootMotionKey(0.0f, glm::vec3(0.0f));
    walk.AddRootMotionKey(1.0f, {0.0f, 0.0f, 1.0f});
    _player->AddClip(&idle, "Idle");
    _player->AddClip(&walk, "Walk");
    _player->Play("Idle");
    // One full round before counting, so that work done only on first use stays outside the
    // measurement.
    _player->Update(kStep);
    _player->Sample();  // binds the bones

    AllocationScope scope;
    for (int i = 0; i < 200; ++i) {
        // Starts a fade every 40 steps, Walk at 0 and 80, Idle at 40 and 120. A 0.3 s fade takes
        // 15 steps, so the run covers blending, plain looping and root motion.
        if (i % 40 == 0) _player->CrossFade(i % 80 == 0 ? "Walk" : "Idle", 0.3f);
        _player->Update(kStep);
        _player->Sample();
        (void)_player->ConsumeRootMotion();
    }
    EXPECT_EQ(scope.Count(), 0);
}

}  // namespace

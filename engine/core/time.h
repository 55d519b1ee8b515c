#pragma once
// Time: the clocks of the frame loop. All values in seconds [Units: s].
//
//  - Scaled time follows the time scale (0 = paused: no physics steps run).
//  - Unscaled time is real frame time, for counters that must run during a pause or a freeze.
//  - Delta() is the fixed step inside a physics step, and the scaled frame time elsewhere.
// The loop (engine/core/engine.h) is the only writer; game code reads.
namespace engine {

class Time {
public:
    // Fixed physics step. [Units: s] Usually 0.02.
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float step);

    // Longest frame time the loop accepts; longer frames are cut to it. [Units: s] Usually 1/3.
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    // Global time scale. [Limit: 0..100; out-of-range values are clamped, NaN is ignored]
    // 1 = normal, 0 = paused.
    static float TimeScale();
    static void SetTimeScale(float scale);

    // The step time inside a physics step, the scaled frame time elsewhere.
    static float Delta();
    // Scaled and unscaled frame time of the current frame.
    static float FrameDelta();
    static float UnscaledDelta();
    // Time since start at the current frame: scaled (sum of scaled frame deltas) and unscaled
    // (sum of real frame deltas, after the cut to MaximumDeltaTime).
    static double TimeSinceStart();
    static double UnscaledTimeSinceStart();
    // Time of the physics steps run since start (steps x fixed step). Inside a step: the time at
    // the end of that step.
    static double FixedTimeSinceStart();
    // Frames rendered and physics steps run since start.
    static long long FrameCount();
    static long long StepCount();
    // True while the loop is running physics steps.
    static bool InFixedStep();

    // Target frame rate of the windowed driver (0 = uncapped). Usually 60.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int fps);

    // Back to start-up values (tests, new run).
    static void Reset();

    // ---- written by the loop only ----
    struct Writer;
};

// The loop's access to the clocks (engine/core/engine.cpp); game code never uses it.
struct Time::Writer {
    // A new frame: `unscaled` is the cut real delta, `scaled` that times the time scale.
    static void BeginFrame(float unscaled, float scaled);
    static void BeginStep();
    static void EndStep();
};

}  // namespace engine

#pragma once
// Engine: the frame loop. Frame(realDelta) runs one frame:
//
//   1. clocks: the real delta is cut to Time::MaximumDeltaTime() (1/3 s), the scaled delta is that
//      times Time::TimeScale();                                                 [hooks: FrameStart]
//   2. pending Start calls;
//   3. physics steps: as many fixed steps as the accumulated SCALED time allows (none at time scale
//      0, twice as many at 2). Each step: FixedUpdate of components, then the FixedStep hooks
//      (physics world step and trigger events), then routines waiting for a fixed update.
//      Time::Delta() is the fixed step inside a step, the scaled frame delta elsewhere;
//   4. Start calls of components enabled during the steps, Update of components, then routines
//      waiting for the next frame, for seconds, or for a condition;             [hooks: AfterUpdate]
//   5. LateUpdate of components;                                                [hooks: Render]
//   6. end of frame: routines waiting for the end of the frame, deferred destroys, a pending scene
//      load.                                                                    [hooks: FrameEnd]
//
// Hooks let later modules (input, physics, audio, renderer, reports) plug in without engine/core
// knowing them: AddHook(phase, function, order) — lower order first, ties in registration order.
// Exactly one Engine is "current" (the newest alive); SceneManager::Instance() is its manager.
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/scene_manager.h"

namespace engine {

enum class LoopPhase {
    FrameStart,   // after the clocks advanced, before any step (input polling)
    FixedStep,    // inside each physics step, after the components' FixedUpdate
    AfterUpdate,  // after Update and its routines, before LateUpdate
    Render,       // after LateUpdate
    FrameEnd,     // after deferred destroys and a scene load (audio commit, reports)
};

using HookId = std::uint64_t;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The newest live Engine, or null.
    static Engine* Current();

    SceneManager& Scenes() { return _scenes; }
    Scene& ActiveScene() { return _scenes.ActiveScene(); }

    // Runs one frame of `realDeltaSeconds` real time. [Units: s] [Limit: >= 0; NaN counts as 0]
    void Frame(float realDeltaSeconds);

    // Registers a hook; lower `order` runs first. Returns an id for RemoveHook.
    HookId AddHook(LoopPhase phase, std::function<void()> hook, int order = 0);
    // Removing an unknown id is a no-op. Safe from inside a hook.
    void RemoveHook(HookId id);

    // ---- reports ----
    // Physics steps run by the last frame.
    int StepsLastFrame() const { return static_cast<int>(_stepMicroseconds.size()); }
    // Duration of each physics step of the last frame (FixedUpdates + FixedStep hooks).
    // [Units: microseconds]
    const std::vector<float>& StepMicrosecondsLastFrame() const { return _stepMicroseconds; }
    // Scaled time not yet consumed by steps. [Units: s]
    double StepAccumulator() const { return _accumulator; }

    // A driver stops after the frame in which Quit() was called.
    void Quit() { _quit = true; }
    bool QuitRequested() const { return _quit; }

private:
    struct Hook {
        HookId id;
        int order;
        std::function<void()> fn;
        bool removed = false;
    };
    void RunHooks(LoopPhase phase);

    SceneManager _scenes;
    std::vector<Hook> _hooks[5];
    HookId _nextHook = 0;
    int _hookDepth = 0;
    bool _hooksDirty = false;
    double _accumulator = 0.0;
    std::vector<float> _stepMicroseconds;
    bool _quit = false;
    Engine* _previous = nullptr;
};

// Runs frames of a fixed real delta (1/60 s) as fast as the machine allows: `quillo sim`, tests.
class HeadlessDriver {
public:
    explicit HeadlessDriver(Engine& engine, float frameSeconds = 1.0f / 60.0f)
        : _engine(engine), _frame(frameSeconds) {}

    // Runs up to `frames` frames (fewer if Quit() is called). Returns the number run.
    int Run(int frames);
    // Runs frames until `seconds` of real time passed (rounded up to whole frames). Returns frames.
    int RunSeconds(double seconds);
    float FrameSeconds() const { return _frame; }

private:
    Engine& _engine;
    float _frame;
};

}  // namespace engine

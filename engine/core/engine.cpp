/*
 * Drives the game frame by frame: each frame advances the clocks, spends scaled time in fixed
 * physics steps, then runs the update, late update and end-of-frame work of the active scene.
 * Registered hooks run between these stages, sorted by order within each phase. Hook lists stay in
 * place while any pass is running, so additions and removals made by hooks are tidied up only when
 * the outermost pass ends. The step remainder carries over from one frame to the next.
 */
#include "engine/core/engine.h"

#include <algorithm>
#include <cmath>

#include "engine/core/routine.h"
#include "engine/core/time.h"

namespace engine {

namespace {
Engine* gCurrent = nullptr;
// A step runs when the accumulator is within this of a whole step (float deltas summed in double
// land a hair below exact multiples). [Units: s]
constexpr double kStepTolerance = 1e-6;
}  // namespace

// Saves the engine that was current before the body replaces it, so the destructor can reinstate
// it.
Engine::Engine() : _previous(gCurrent) {
    gCurrent = this;
    SceneManager::_instance = &_scenes;
    _stepMicroseconds.reserve(64);
}

Engine::~Engine() {
    // Objects go first, while hooks and clocks are still there for their OnDestroy.
    _scenes.ActiveScene().DestroyAllImmediate(false);
    if (gCurrent == this) {
        gCurrent = _previous;
        SceneManager::_instance = gCurrent ? &gCurrent->_scenes : nullptr;
    }
}

Engine* Engine::Current() { return gCurrent; }

HookId Engine::AddHook(LoopPhase phase, std::function<void()> hook, int order) {
    auto& list = _hooks[static_cast<int>(phase)];
    const HookId id = ++_nextHook;
    Hook h{id, order, std::move(hook)};
    // After every hook of the same or a lower order.
    auto it = std::upper_bound(list.begin(), list.end(), order,
                               [](int o, const Hook& x) { return o < x.order; });
    if (_hookDepth > 0) {
        // Inserting would move the hooks being run: append and sort once the pass is over.
        list.push_back(std::move(h));
        _hooksDirty = true;
    } else {
        // With orders 0, 0, 10, a new hook of order 0 goes to index 2, ahead of the 10.
        list.insert(it, std::move(h));
    }
    return id;
}

void Engine::RemoveHook(HookId id) {
    for (auto& list : _hooks)
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->id == id) {
                if (_hookDepth > 0) {
                    // Erasing now would shift later hooks under the index loop in RunHooks, which
                    // skips flagged entries instead.
                    it->removed = true;
                    _hooksDirty = true;
                } else {
                    list.erase(it);
                }
                return;
            }
}

void Engine::RunHooks(LoopPhase phase) {
    auto& list = _hooks[static_cast<int>(phase)];
    if (list.empty()) return;
    ++_hookDepth;
    // The count is taken before the first call, so hooks appended during this pass are not run by
    // it.
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i)
        if (!list[i].removed && list[i].fn) list[i].fn();
    --_hookDepth;
    if (_hookDepth == 0 && _hooksDirty) {
        // Every phase is tidied, since a hook may have changed another phase's list. The stable
        // sort keeps registration order among equal orders.
        for (auto& l : _hooks) {
            l.erase(std::remove_if(l.begin(), l.end(), [](const Hook& h) { return h.removed; }), l.end());
            std::stable_sort(l.begin(), l.end(), [](const Hook& a, const Hook& b) { return a.order < b.order; });
        }
        _hooksDirty = false;
    }
}

void Engine::Frame(float realDeltaSeconds) {
    // Non-finite deltas become 0 before the clamp, which would turn infinity into a full
    // maximum-length frame.
    float real = std::isfinite(realDeltaSeconds) ? realDeltaSeconds : 0.0f;
    real = std::clamp(real, 0.0f, Time::MaximumDeltaTime());
    const float scaled = real * Time::TimeScale();
    Time::Writer::BeginFrame(real, scaled);
    _stepMicroseconds.clear();

    Scene& scene = _scenes.ActiveScene();
    RunHooks(LoopPhase::FrameStart);
    scene.RunPendingStarts();

    // Physics steps from the accumulated scaled time.
    _accumulator += static_cast<double>(scaled);
    const double step = static_cast<double>(Time::FixedDeltaTime());
    // With a step of 0.02 and 0.05 accumulated, two steps run and about 0.01 waits for the next
    // frame.
    while (_accumulator + kStepTolerance >= step) {
        _accumulator -= step;
        const auto begin = std::chrono::steady_clock::now();
        Time::Writer::BeginStep();
        scene.RunFixedUpdate();
        RunHooks(LoopPhase::FixedStep);
        scene.Routines().ResumeAfterFixedStep();
        Time::Writer::EndStep();
        const auto end = std::chrono::steady_clock::now();
        _stepMicroseconds.push_back(std::chrono::duration<float, std::micro>(end - begin).count());
    }
    // The tolerance can overdraw slightly: 0.0199995 still pays for a 0.02 step and leaves
    // -0.0000005, which is reset to 0.
    if (_accumulator < 0.0) _accumulator = 0.0;

    scene.RunPendingStarts();
    scene.RunUpdate();
    scene.Routines().ResumeAfterUpdate();
    RunHooks(LoopPhase::AfterUpdate);
    scene.RunLateUpdate();
    RunHooks(LoopPhase::Render);

    // End of frame.
    scene.Routines().ResumeEndOfFrame();
    scene.ProcessPendingDestroys();
    _scenes.ProcessPendingLoad();
    RunHooks(LoopPhase::FrameEnd);
}

int HeadlessDriver::Run(int frames) {
    int run = 0;
    // Quit is tested between frames, so the frame that requests it finishes and is counted.
    while (run < frames && !_engine.QuitRequested()) {
        _engine.Frame(_frame);
        ++run;
    }
    return run;
}

int HeadlessDriver::RunSeconds(double seconds) {
    // The small subtraction stops rounding noise from adding a frame: a quotient of 4.0000000001
    // gives 4, not 5.
    const int frames = static_cast<int>(std::ceil(seconds / static_cast<double>(_frame) - 1e-9));
    return Run(std::max(0, frames));
}

}  // namespace engine

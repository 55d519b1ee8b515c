#pragma once
// Routines: C++20 coroutines owned by a component and run by the frame loop.
//
//     engine::Routine Blink(Renderer* r) {
//         for (int i = 0; i < 3; ++i) {
//             r->SetEnabled(false);
//             co_await engine::WaitForSeconds(0.1f);
//             r->SetEnabled(true);
//             co_await engine::NextFrame();
//         }
//     }
//     auto h = engine::StartRoutine(this, Blink(renderer));
//
// Rules:
//  - A started routine runs synchronously until its first co_await (or its end) before
//    StartRoutine returns.
//  - A routine belongs to its owner component. It is stopped (its frame destroyed, so every local
//    is released) when it is stopped explicitly, when the owner is destroyed, and when the owner's
//    object becomes inactive in the hierarchy. Disabling only the component does not stop it.
//    Starting a routine on a component whose object is inactive is refused with a warning.
//  - A routine that stops itself (or deactivates or destroys its own owner) runs on until its next
//    co_await, where it ends.
//  - `co_await OtherRoutine(...)` runs a nested routine to its end (it shares the owner and stops
//    with the outer one).
//  - A routine must not capture references to things that die before it; hold Handles.
//  - An exception escaping a routine is logged as an error and ends the routine.
//
// Where waits end, within a frame (see engine/core/engine.h):
//  - WaitForFixedUpdate:     after the next physics step (none run while the time scale is 0);
//  - NextFrame:              after the Update phase of the next frame;
//  - WaitForSeconds(s):      after the Update phase of the first frame whose scaled time since
//                            start reaches the start time + s (never while the time scale is 0);
//  - WaitForSecondsRealtime: the same with unscaled (real) time;
//  - WaitUntil(pred):        after the Update phase of the first frame (from the next one) where
//                            pred() is true;
//  - WaitForEndOfFrame:      at the end of the frame, before deferred destroys and scene loads
//                            (awaited at the end of a frame, it ends at the end of the next one).
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {

class Component;
class RoutineRunner;
struct RoutineState;

// The return type of a routine function.
class [[nodiscard]] Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;
        std::coroutine_handle<promise_type> parent;  // the routine awaiting this one, if nested

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using CoHandle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool Valid() const { return static_cast<bool>(_handle); }
    CoHandle Release() { return std::exchange(_handle, {}); }

    // `co_await routine` inside another routine: runs it to its end.
    bool await_ready() const noexcept { return !_handle || _handle.done(); }
    std::coroutine_handle<> await_suspend(CoHandle awaiting);
    void await_resume() const noexcept {}

private:
    explicit Routine(CoHandle h) : _handle(h) {}
    CoHandle _handle;
};

// Names one started routine; tests false once it has ended or was stopped.
class RoutineHandle {
public:
    RoutineHandle() = default;
    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    // Stops the routine (no-op when it already ended).
    void Stop() const;
    std::uint64_t Id() const { return _id; }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class RoutineRunner;
    RoutineHandle(Handle<Component> owner, std::uint64_t id) : _owner(owner), _id(id) {}
    Handle<Component> _owner;
    std::uint64_t _id = 0;
};

enum class RoutineWait : std::uint8_t {
    Running,      // executing, or not waiting for anything yet
    FixedUpdate,
    NextFrame,
    Seconds,
    SecondsRealtime,
    Until,
    EndOfFrame,
    Finished,
};

struct RoutineState {
    std::uint64_t id = 0;
    Handle<Component> owner;
    Routine::CoHandle root;
    Routine::CoHandle leaf;  // innermost nested routine (the one that is suspended)
    RoutineWait wait = RoutineWait::Running;
    double until = 0.0;          // Seconds / SecondsRealtime: the time the wait ends [Units: s]
    std::uint64_t armedAt = 0;   // frame or pass counter when the wait began
    std::function<bool()> predicate;
    bool running = false;
    bool stopRequested = false;
    RoutineRunner* runner = nullptr;
};

// ---- awaitables ----
struct RoutineAwaiterBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};
struct NextFrame : RoutineAwaiterBase {
    void await_suspend(Routine::CoHandle h) const;
};
struct WaitForEndOfFrame : RoutineAwaiterBase {
    void await_suspend(Routine::CoHandle h) const;
};
struct WaitForFixedUpdate : RoutineAwaiterBase {
    void await_suspend(Routine::CoHandle h) const;
};
// Scaled seconds. [Units: s] [Limit: >= 0; 0 = next frame]
struct WaitForSeconds : RoutineAwaiterBase {
    explicit WaitForSeconds(float s) : seconds(s) {}
    void await_suspend(Routine::CoHandle h) const;
    float seconds;
};
// Real (unscaled) seconds; runs while the game is paused. [Units: s] [Limit: >= 0]
struct WaitForSecondsRealtime : RoutineAwaiterBase {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    void await_suspend(Routine::CoHandle h) const;
    float seconds;
};
// Polled once per frame after the Update phase, from the next frame on.
struct WaitUntil : RoutineAwaiterBase {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    void await_suspend(Routine::CoHandle h);
    std::function<bool()> predicate;
};

// The routines of one scene (Scene::Routines()). The loop calls the Resume* passes.
class RoutineRunner {
public:
    RoutineRunner() = default;
    ~RoutineRunner();
    RoutineRunner(const RoutineRunner&) = delete;
    RoutineRunner& operator=(const RoutineRunner&) = delete;

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(std::uint64_t id);
    void StopAll(const Component* owner);
    void StopEverything();
    bool IsRunning(std::uint64_t id) const;
    // Routines not yet ended.
    std::size_t Count() const;

    void ResumeAfterFixedStep();
    void ResumeAfterUpdate();
    void ResumeEndOfFrame();

    std::uint64_t FixedPasses() const { return _fixedPasses; }
    std::uint64_t EndPasses() const { return _endPasses; }

private:
    void Resume(RoutineState& s);
    void Kill(RoutineState& s);  // destroys the frame now, or asks a running routine to end
    void Compact();

    std::vector<std::unique_ptr<RoutineState>> _states;
    std::uint64_t _nextId = 0;
    std::uint64_t _fixedPasses = 0;
    std::uint64_t _endPasses = 0;
    int _depth = 0;  // nesting of passes and resumes; compaction waits for 0
    bool _dirty = false;
};

// Starts `routine` on `owner` (see the rules above). Returns an empty handle when refused or when
// the routine ended before its first wait.
RoutineHandle StartRoutine(Component* owner, Routine routine);
void StopRoutine(const RoutineHandle& handle);
void StopAllRoutines(Component* owner);

}  // namespace engine

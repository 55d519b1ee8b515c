/*
 * Runs coroutines as cooperative tasks tied to a component. An awaitable writes what it waits for,
 * and the frame or pass count at that moment, into the RoutineState shared by a routine and those
 * nested in it. The three Resume passes scan these states and continue the innermost frame of each
 * one that is due. Ending goes through Kill, which destroys the frames, while Compact erases
 * finished records only once no pass or resume is on the stack.
 */
#include "engine/core/routine.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

namespace {
Scene* SceneOf(const Component* c) { return c && c->gameObject() ? c->gameObject()->Scene() : nullptr; }

// Waits on seconds end when the clock is within this of the target (float frame deltas summed in
// double land a hair below round targets).
constexpr double kTimeTolerance = 1e-6;

// The promise has a state only after Start or an awaiting routine has set it, so this must not be
// used on a routine that has not begun.
RoutineState& StateOf(Routine::CoHandle h) { return *h.promise().state; }
}  // namespace

// ---- Routine ----

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (_handle) _handle.destroy();
        _handle = std::exchange(other._handle, {});
    }
    return *this;
}

Routine::~Routine() {
    if (_handle) _handle.destroy();
}

std::coroutine_handle<> Routine::await_suspend(CoHandle awaiting) {
    RoutineState& s = StateOf(awaiting);
    _handle.promise().state = &s;
    _handle.promise().parent = awaiting;
    // Waits inside the nested routine are recorded in the shared state, and Resume continues the
    // leaf, so the outer frame stays suspended until FinalAwaiter hands the leaf back.
    s.leaf = _handle;
    s.wait = RoutineWait::Running;
    return _handle;  // start the nested routine now
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    RoutineState* s = p.state;
    // After a stop request the parent is not continued. Control returns to Resume, which sees the
    // flag and destroys the whole chain from the root.
    if (p.parent && s && !s->stopRequested) {
        s->leaf = p.parent;
        return p.parent;  // the awaiting routine continues; it destroys this frame
    }
    if (s && !p.parent) s->wait = RoutineWait::Finished;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        // Rethrowing the exception being handled is how its type and message are reached here.
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    Log::Error("Routine ended by an exception: " + what);
    // This ends the outer routines as well: an exception in a nested routine is not passed on to
    // the one awaiting it.
    if (state) state->stopRequested = true;
}

// ---- awaitables ----

void NextFrame::await_suspend(Routine::CoHandle h) const {
    RoutineState& s = StateOf(h);
    s.wait = RoutineWait::NextFrame;
    // A wait begun in frame 10 is skipped while the frame count is 10, so it ends in frame 11 at
    // the earliest.
    s.armedAt = static_cast<std::uint64_t>(Time::FrameCount());
}

void WaitForEndOfFrame::await_suspend(Routine::CoHandle h) const {
    RoutineState& s = StateOf(h);
    s.wait = RoutineWait::EndOfFrame;
    // Awaited before pass 5 this stores 4 and ends in pass 5. Awaited during pass 5 it stores 5
    // and ends in pass 6.
    s.armedAt = s.runner->EndPasses();
}

void WaitForFixedUpdate::await_suspend(Routine::CoHandle h) const {
    RoutineState& s = StateOf(h);
    s.wait = RoutineWait::FixedUpdate;
    s.armedAt = s.runner->FixedPasses();
}

void WaitForSeconds::await_suspend(Routine::CoHandle h) const {
    RoutineState& s = StateOf(h);
    s.wait = RoutineWait::Seconds;
    s.armedAt = static_cast<std::uint64_t>(Time::FrameCount());
    // Negative and NaN durations count as 0, which leaves only the armedAt check and so ends in
    // the next frame.
    s.until = Time::TimeSinceStart() + static_cast<double>(seconds > 0.0f ? seconds : 0.0f);
}

void WaitForSecondsRealtime::await_suspend(Routine::CoHandle h) const {
    RoutineState& s = StateOf(h);
    s.wait = RoutineWait::SecondsRealtime;
    s.armedAt = static_cast<std::uint64_t>(Time::FrameCount());
    s.until = Time::UnscaledTimeSinceStart() + static_cast<double>(seconds > 0.0f ? seconds : 0.0f);
}

void WaitUntil::await_suspend(Routine::CoHandle h) {
    RoutineState& s = StateOf(h);
    s.wait = RoutineWait::Until;
    s.armedAt = static_cast<std::uint64_t>(Time::FrameCount());
    s.predicate = std::move(predicate);
}

// ---- RoutineHandle ----

bool RoutineHandle::IsRunning() const {
    Scene* scene = SceneOf(_owner.Get());
    return scene && scene->Routines().IsRunning(_id);
}

void RoutineHandle::Stop() const {
    // An owner that is gone took its routines with it.
    if (Scene* scene = SceneOf(_owner.Get())) scene->Routines().Stop(_id);
}

// ---- RoutineRunner ----

RoutineRunner::~RoutineRunner() { StopEverything(); }

RoutineHandle RoutineRunner::Start(Component* owner, Routine routine) {
    if (!owner || !routine.Valid()) return {};
    GameObject* o = owner->gameObject();
    if (!o || !o->ActiveInHierarchy()) {
        Log::Warning("Routine not started: its owner " + std::string(owner->TypeName()) + " on '" +
                     (o ? o->Name() : std::string("?")) + "' is inactive");
        return {};
    }
    auto state = std::make_unique<RoutineState>();
    // Ids start at 1, so the 0 in an empty handle matches no routine.
    state->id = ++_nextId;
    state->owner = owner;
    // From here the state owns the frame, and Kill must destroy it. On the earlier returns the
    // Routine parameter still does.
    state->root = routine.Release();
    state->leaf = state->root;
    state->runner = this;
    state->root.promise().state = state.get();
    // The reference stays valid when the routine starts others and _states grows, since the vector
    // holds pointers to the states.
    RoutineState& s = *state;
    _states.push_back(std::move(state));
    // Copied because Compact below may free s if the routine has already ended.
    const std::uint64_t id = s.id;
    ++_depth;
    Resume(s);
    --_depth;
    if (_depth == 0) Compact();
    if (!IsRunning(id)) return {};
    return RoutineHandle(owner, id);
}

void RoutineRunner::Resume(RoutineState& s) {
    if (!s.root || s.wait == RoutineWait::Finished) return;
    if (!s.owner) {  // the owner went without stopping it
        Kill(s);
        return;
    }
    s.wait = RoutineWait::Running;
    s.running = true;
    ++_depth;
    s.leaf.resume();
    --_depth;
    // Must be cleared before Kill, which would otherwise only set the stop request and leave the
    // frame alive.
    s.running = false;
    if (s.stopRequested || s.root.done() || s.wait == RoutineWait::Finished) Kill(s);
}

void RoutineRunner::Kill(RoutineState& s) {
    if (s.running) {
        s.stopRequested = true;  // ends at its next suspension
        return;
    }
    if (s.root) {
        // The handle is emptied before destroy() because destructors of the routine's locals may
        // call back into the runner, and must then find nothing left to destroy.
        Routine::CoHandle root = std::exchange(s.root, {});
        s.leaf = {};
        s.wait = RoutineWait::Finished;
        s.predicate = nullptr;
        root.destroy();  // nested frames go with their awaiting frames
    }
    s.wait = RoutineWait::Finished;
    _dirty = true;
}

void RoutineRunner::Stop(std::uint64_t id) {
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i]->id == id) {
            Kill(*_states[i]);
            break;
        }
    if (_depth == 0) Compact();
}

void RoutineRunner::StopAll(const Component* owner) {
    if (!owner) return;
    const Handle<Component> h(const_cast<Component*>(owner));
    // Indexing is used because Kill can run destructors that start routines, and a growing vector
    // would invalidate iterators.
    for (std::size_t i = 0; i < _states.size(); ++i)
        if (_states[i]->owner == h && _states[i]->wait != RoutineWait::Finished) Kill(*_states[i]);
    if (_depth == 0) Compact();
}

void RoutineRunner::StopEverything() {
    for (std::size_t i = 0; i < _states.size(); ++i) Kill(*_states[i]);
    if (_depth == 0) Compact();
}

bool RoutineRunner::IsRunning(std::uint64_t id) const {
    // A routine asked to stop reports false at once, although Count() includes it until it has
    // really ended.
    for (const auto& s : _states)
        if (s->id == id) return s->wait != RoutineWait::Finished && !s->stopRequested;
    return false;
}

std::size_t RoutineRunner::Count() const {
    std::size_t n = 0;
    for (const auto& s : _states)
        if (s->wait != RoutineWait::Finished) ++n;
    return n;
}

// Callers wait for depth 0, since passes hold indices and references into _states that erasing
// would break.
void RoutineRunner::Compact() {
    if (!_dirty) return;
    _states.erase(std::remove_if(_states.begin(), _states.end(),
                                 [](const std::unique_ptr<RoutineState>& s) {
                                     return s->wait == RoutineWait::Finished && !s->running;
                                 }),
                  _states.end());
    _dirty = false;
}

void RoutineRunner::ResumeAfterFixedStep() {
    // Counting first makes waits begun before this pass older than the counter, while those begun
    // during it are equal and stay waiting.
    ++_fixedPasses;
    ++_depth;
    const std::size_t n = _states.size();  // routines started during the pass wait for the next
    for (std::size_t i = 0; i < n; ++i) {
        RoutineState& s = *_states[i];
        if (s.wait == RoutineWait::FixedUpdate && s.armedAt < _fixedPasses) Resume(s);
    }
    --_depth;
    if (_depth == 0) Compact();
}

void RoutineRunner::ResumeAfterUpdate() {
    const auto frame = static_cast<std::uint64_t>(Time::FrameCount());
    const double now = Time::TimeSinceStart();
    const double realNow = Time::UnscaledTimeSinceStart();
    ++_depth;
    const std::size_t n = _states.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineState& s = *_states[i];
        if (s.armedAt >= frame) continue;  // waits begun in this frame end in a later one
        bool ready = false;
        switch (s.wait) {
            case RoutineWait::NextFrame: ready = true; break;
            // With a target of 2.0, a clock at 1.9999995 is close enough to end the wait in this
            // frame.
            case RoutineWait::Seconds: ready = now + kTimeTolerance >= s.until; break;
            case RoutineWait::SecondsRealtime: ready = realNow + kTimeTolerance >= s.until; break;
            case RoutineWait::Until: ready = !s.predicate || s.predicate(); break;
            default: break;
        }
        if (ready) {
            // Cleared before resuming, because the routine may await another WaitUntil and store a
            // new predicate that must survive.
            s.predicate = nullptr;
            Resume(s);
        }
    }
    --_depth;
    if (_depth == 0) Compact();
}

void RoutineRunner::ResumeEndOfFrame() {
    ++_endPasses;
    ++_depth;
    const std::size_t n = _states.size();
    for (std::size_t i = 0; i < n; ++i) {
        RoutineState& s = *_states[i];
        if (s.wait == RoutineWait::EndOfFrame && s.armedAt < _endPasses) Resume(s);
    }
    --_depth;
    if (_depth == 0) Compact();
}

// ---- free functions ----

RoutineHandle StartRoutine(Component* owner, Routine routine) {
    Scene* scene = SceneOf(owner);
    // When refused, the routine parameter is destroyed with its frame and none of its body has
    // run.
    if (!scene) return {};
    return scene->Routines().Start(owner, std::move(routine));
}

void StopRoutine(const RoutineHandle& handle) { handle.Stop(); }

void StopAllRoutines(Component* owner) {
    if (Scene* scene = SceneOf(owner)) scene->Routines().StopAll(owner);
}

}  // namespace engine

#pragma once
// WarmUp: runs frames until what a benchmark waits for has happened and the step has settled, so
// the timed steps all do the same kind of work whatever the population:
//   - `ready()` holds (for example: everyone is out, every kind has attacked), and since then
//   - `quietFrames` frames in a row made no heap allocation (operator new, Bullet's and Detour's
//     allocators) and no new scene object (pools at their high marks).
// `observe()` runs after each frame, outside the allocation count (a benchmark's own bookkeeping).
// Gives up after `cap` frames (the step then keeps allocating: the timed steps show it). Returns
// the frames run, and whether it settled.
#include <cstddef>

#include "engine/core/scene.h"
#include "tests/support/allocation_counter.h"

struct WarmUpResult {
    int frames = 0;
    bool settled = false;
};

template <class FrameFn, class ObserveFn, class ReadyFn>
WarmUpResult WarmUp(engine::Scene& scene, FrameFn frame, ObserveFn observe, ReadyFn ready, int quietFrames,
                    int cap) {
    WarmUpResult result;
    std::size_t highMark = scene.ObjectCount();
    int quiet = 0;
    for (; result.frames < cap; ++result.frames) {
        long long allocations = 0;
        {
            AllocationScope scope;
            frame();
            allocations = scope.Count();
        }
        observe();
        const std::size_t objects = scene.ObjectCount();
        const bool grew = objects > highMark;
        if (grew) highMark = objects;
        // Counted from when `ready()` first holds: what it waited for may still fill pools.
        quiet = grew || allocations > 0 || !ready() ? 0 : quiet + 1;
        if (quiet >= quietFrames) {
            result.settled = true;
            ++result.frames;
            break;
        }
    }
    return result;
}

// The benchmark program's allocation counter. It is the tests' own implementation, compiled once
// into this program: the benchmarks do not link the test support library.
//
// Bullet's and Detour's allocators go through the counter in every benchmark, from the start of
// the program, so an "allocs" counter never depends on which benchmark happened to run first.
#include "tests/support/allocation_counter.cpp"

#include <DetourAlloc.h>
#include <LinearMath/btAlignedAllocator.h>

namespace {

void* CountedDetourAlloc(size_t size, dtAllocHint) {
    return AllocationCounter::Malloc(size);
}

const bool kLibrariesCounted = [] {
    btAlignedAllocSetCustom(AllocationCounter::Malloc, AllocationCounter::Free);
    dtAllocSetCustom(&CountedDetourAlloc, &AllocationCounter::Free);
    return true;
}();

}  // namespace

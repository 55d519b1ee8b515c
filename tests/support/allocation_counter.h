#pragma once
// AllocationCounter: counts heap allocations, to prove that a warm code path allocates nothing.
//
//     SKIP_UNLESS_COUNTING_ALLOCATIONS();   // in a test: skipped where nothing is counted
//     RunTheHotPath();                      // warm up: buffers reach their working sizes
//     AllocationScope scope;                // counting on
//     RunTheHotPath();
//     EXPECT_EQ(scope.Count(), 0);
//
// What is counted: every global operator new (plain, array, aligned), on any thread, while at least
// one AllocationScope lives. Libraries with a malloc-style hook of their own can be counted as well:
//     btAlignedAllocSetCustom(AllocationCounter::Malloc, AllocationCounter::Free);   // Bullet
// (Detour's hook takes an extra hint argument: wrap Malloc in a two-argument function.)
//
// The replacement operators live in allocation_counter.cpp, in the same object file as these
// functions, so a program that uses the counter always links the operators with it. In practice
// every test program links them (operator new is still unresolved when the linker reaches the
// support library); outside a scope they only cost a relaxed load. A test file must not replace
// operator new again: that is a duplicate definition at link time.
// Under AddressSanitizer or ThreadSanitizer the operators are left to the sanitizer (it checks
// new/delete pairing there): Available() is false and every count stays 0.
//
// The benchmark program does not link the test support library; it compiles this same
// allocation_counter.cpp once, through bench/allocation_counter.cpp.
#include <cstddef>

namespace AllocationCounter {

// False under a sanitizer, where nothing is counted.
bool Available();

// Allocations counted so far, over every scope of the program.
long long Count();

// malloc/free for libraries' allocation hooks; Malloc counts like operator new.
// [Limit: size 0 is served as 1 byte]
void* Malloc(std::size_t size);
void Free(void* p);

}  // namespace AllocationCounter

// Counts the allocations made while it lives (scopes may nest and overlap).
class AllocationScope {
public:
    AllocationScope();
    ~AllocationScope();
    AllocationScope(const AllocationScope&) = delete;
    AllocationScope& operator=(const AllocationScope&) = delete;

    // Allocations since this scope began.
    long long Count() const;

private:
    long long _start;
};

// In a GoogleTest body: skips the test where allocations are not counted.
#define SKIP_UNLESS_COUNTING_ALLOCATIONS() \
    if (!AllocationCounter::Available()) GTEST_SKIP() << "allocations are not counted under a sanitizer"

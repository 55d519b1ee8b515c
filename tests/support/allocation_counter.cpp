/*
 * Replaces the global operator new and delete with malloc and free, and adds one to a shared total
 * for each allocation made while a scope is alive. A scope notes the total at its start and
 * reports the difference, so the total is never reset. Library hooks pass through the same check
 * as operator new.
 */
#include "tests/support/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUILLO_ALLOCATIONS_UNCOUNTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define QUILLO_ALLOCATIONS_UNCOUNTED 1
#endif
#endif

namespace {

#ifdef QUILLO_ALLOCATIONS_UNCOUNTED
constexpr bool kCounting = false;
#else
constexpr bool kCounting = true;
#endif

// Constant-initialised, so allocations made while other files are still being initialised find
// them ready.
constinit std::atomic<long long> g_allocations{0};
// Number of live scopes, not a flag: when an inner scope ends, 2 drops to 1 and the outer one
// keeps counting.
constinit std::atomic<int> g_scopes{0};

void Note() {
    // Relaxed order loses no increments but orders nothing between threads, so join workers before
    // reading a count that must include theirs.
    if (kCounting && g_scopes.load(std::memory_order_relaxed) > 0)
        g_allocations.fetch_add(1, std::memory_order_relaxed);
}

[[maybe_unused]] void* Allocate(std::size_t size) {
    Note();
    // malloc(0) may return null, which would be taken for exhaustion here; operator new must
    // return a real pointer.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

[[maybe_unused]] void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
    Note();
    // aligned_alloc wants a size that is a whole number of alignments.
    const std::size_t a = static_cast<std::size_t>(alignment);
    // Size 40 at alignment 32 gives 71 / 32 * 32 = 64; size 0 gives 0, so one whole alignment is
    // requested instead.
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}

}  // namespace

namespace AllocationCounter {

bool Available() {
    return kCounting;
}

long long Count() {
    return g_allocations.load(std::memory_order_relaxed);
}

void* Malloc(std::size_t size) {
    Note();
    // Failure comes back as null, not as an exception, in the way of malloc.
    return std::malloc(size ? size : 1);
}

void Free(void* p) {
    std::free(p);
}

}  // namespace AllocationCounter

AllocationScope::AllocationScope() : _start(AllocationCounter::Count()) {
    g_scopes.fetch_add(1, std::memory_order_relaxed);
}

AllocationScope::~AllocationScope() {
    g_scopes.fetch_sub(1, std::memory_order_relaxed);
}

long long AllocationScope::Count() const {
    // Includes allocations made in nested scopes and on other threads.
    return AllocationCounter::Count() - _start;
}

#ifndef QUILLO_ALLOCATIONS_UNCOUNTED
// The replaceable global operators. The nothrow forms of the standard library call these, so they
// are counted too. GCC cannot see that malloc and free are paired here on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return AllocateAligned(size, alignment);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// free also releases aligned_alloc memory, so alignment and size go unused.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
#pragma GCC diagnostic pop
#endif

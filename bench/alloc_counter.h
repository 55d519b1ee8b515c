#pragma once
// AllocCounter: counts heap allocations while counting is on, to prove that a warm code path
// allocates nothing. The counting replacements of the global operator new/delete are compiled in
// the one .cpp file of a program that defines ALLOC_COUNTER_DEFINE_OPERATORS before including this
// header; every other file may include it to use the counter. Libraries that allocate through
// malloc-style hooks (Bullet: btAlignedAllocSetCustom(AllocCounter::Malloc, AllocCounter::Free))
// can be counted too.
//
//     AllocCounter::Scope scope;        // counting on
//     RunTheHotPath();
//     EXPECT_EQ(scope.Count(), 0);
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ALLOC_COUNTER_UNDER_SANITIZER 1
#endif

namespace AllocCounter {

// False in sanitizer builds: the sanitizer owns operator new there, so nothing is counted.
#ifdef ALLOC_COUNTER_UNDER_SANITIZER
inline constexpr bool kCounting = false;
#else
inline constexpr bool kCounting = true;
#endif

inline std::atomic<long long> allocations{0};
inline std::atomic<int> active{0};

inline void Note() {
    if (active.load(std::memory_order_relaxed) > 0) allocations.fetch_add(1, std::memory_order_relaxed);
}

inline void* Malloc(std::size_t size) {
    Note();
    return std::malloc(size ? size : 1);
}
inline void Free(void* p) {
    std::free(p);
}

// Counts the allocations made while it lives.
class Scope {
public:
    Scope() : _start(allocations.load()) { active.fetch_add(1); }
    ~Scope() { active.fetch_sub(1); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    long long Count() const { return allocations.load() - _start; }

private:
    long long _start;
};

inline void* Aligned(std::size_t size, std::align_val_t alignment) {
    Note();
    const std::size_t a = static_cast<std::size_t>(alignment);
    const std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}

}  // namespace AllocCounter

#if defined(ALLOC_COUNTER_DEFINE_OPERATORS) && !defined(ALLOC_COUNTER_UNDER_SANITIZER)
// GCC cannot see that these replacements pair malloc with free on purpose.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    AllocCounter::Note();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, std::align_val_t a) {
    return AllocCounter::Aligned(size, a);
}
void* operator new[](std::size_t size, std::align_val_t a) {
    return AllocCounter::Aligned(size, a);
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
#endif  // ALLOC_COUNTER_DEFINE_OPERATORS

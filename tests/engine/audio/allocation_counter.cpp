#include "tests/engine/audio/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool t_counting = false;
thread_local long t_allocations = 0;
}  // namespace

// Kept in a file of their own so that no caller inlines them.
void* operator new(std::size_t size) {
    if (t_counting) ++t_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace audio_test {

CountAllocations::CountAllocations() {
    t_allocations = 0;
    t_counting = true;
}
CountAllocations::~CountAllocations() {
    t_counting = false;
}
long CountAllocations::Count() const {
    return t_allocations;
}

}  // namespace audio_test

#pragma once
// CountAllocations: counts the heap allocations (operator new) made by the calling thread while it
// lives. The test program replaces the global operator new for this (allocation_counter.cpp).
namespace audio_test {

class CountAllocations {
public:
    CountAllocations();
    ~CountAllocations();
    CountAllocations(const CountAllocations&) = delete;
    CountAllocations& operator=(const CountAllocations&) = delete;

    long Count() const;
};

}  // namespace audio_test

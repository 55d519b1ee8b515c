#pragma once
// SpscRing<T>: a fixed-capacity, lock-free queue between exactly one producer thread and exactly
// one consumer thread (the game thread posts audio commands, the audio thread takes them).
//
// Neither side ever blocks or allocates after construction. T must be trivially copyable.
// The capacity is rounded up to a power of two.
#include <atomic>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

template <typename T>
class SpscRing {
    static_assert(std::is_trivially_copyable_v<T>, "SpscRing holds plain values only");

public:
    // [Limit: capacity >= 1]
    explicit SpscRing(std::size_t capacity) {
        std::size_t size = 1;
        while (size < capacity) size <<= 1;
        _mask = size - 1;
        _items = std::make_unique<T[]>(size);
    }
    SpscRing(const SpscRing&) = delete;
    SpscRing& operator=(const SpscRing&) = delete;

    std::size_t Capacity() const { return _mask + 1; }

    // Producer: appends `item`; false (nothing written) when the ring is full.
    bool TryPush(const T& item) {
        const std::size_t tail = _tail.load(std::memory_order_relaxed);
        const std::size_t head = _head.load(std::memory_order_acquire);
        if (tail - head > _mask) return false;
        _items[tail & _mask] = item;
        _tail.store(tail + 1, std::memory_order_release);
        return true;
    }

    // Consumer: takes the oldest item into `out`; false when the ring is empty.
    bool TryPop(T& out) {
        const std::size_t head = _head.load(std::memory_order_relaxed);
        const std::size_t tail = _tail.load(std::memory_order_acquire);
        if (head == tail) return false;
        out = _items[head & _mask];
        _head.store(head + 1, std::memory_order_release);
        return true;
    }

    // Either side: an estimate of the number of items waiting.
    std::size_t SizeApprox() const {
        return _tail.load(std::memory_order_acquire) - _head.load(std::memory_order_acquire);
    }

private:
    std::unique_ptr<T[]> _items;
    std::size_t _mask = 0;
    alignas(64) std::atomic<std::size_t> _head{0};  // next to read (consumer)
    alignas(64) std::atomic<std::size_t> _tail{0};  // next to write (producer)
};

}  // namespace engine

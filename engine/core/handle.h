#pragma once
// Handle<T>: a weak reference to a live Object (GameObject, Transform or any Component type).
//
// A handle stores the target's slot index and generation. It tests false, and Get() returns null,
// once the target has been destroyed (when the destruction is carried out, at the end of the frame
// for a deferred Destroy). A slot reused by a later object has a new generation, so a stale handle
// never reaches the newcomer. Handles compare and hash by (index, generation): two handles are equal
// exactly when they name the same object, and a dead handle keeps its hash.
//
//     engine::Handle<Character> target = character;      // from a pointer
//     if (auto* c = target.Get()) c->Damage(...);         // null once destroyed
//     engine::Handle<engine::Component> any = target;    // upcasts are implicit
//     auto back = any.As<Character>();                     // downcast: empty if not a Character
#include <cassert>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

// T may be only declared where a Handle<T> member is declared; it must be complete (and derive
// from engine::Object) where a handle is made from a pointer or resolved.
template <typename T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) {  // NOLINT: implicit on purpose
        static_assert(std::is_base_of_v<Object, T>, "Handle<T> needs T derived from engine::Object");
        if (target) {
            _index = target->SlotIndex();
            _generation = target->SlotGeneration();
        }
    }
    // Implicit upcast: Handle<Derived> → Handle<Base>.
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U> && !std::is_same_v<T, U>>>
    Handle(const Handle<U>& other) : _index(other.SlotIndex()), _generation(other.SlotGeneration()) {}

    // The target, or null once it was destroyed (or for an empty handle).
    T* Get() const {
        static_assert(std::is_base_of_v<Object, T>, "Handle<T> needs T derived from engine::Object");
        Object* o = Object::Resolve(_index, _generation);
        return o ? static_cast<T*>(o) : nullptr;
    }
    // Member access needs a live target: reaching through a dead or empty handle is a bug (test
    // with Get() or operator bool where the target may be gone).
    T* operator->() const {
        T* target = Get();
        assert(target && "member access through a dead or empty Handle");
        return target;
    }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsAlive() const { return Get() != nullptr; }
    // True for a handle that never named anything (a dead handle is not empty).
    bool IsEmpty() const { return _generation == 0; }
    void Reset() { _index = 0, _generation = 0; }

    // A handle to the same object as another type: empty unless the target is alive and a U.
    template <typename U>
    Handle<U> As() const {
        return Handle<U>(dynamic_cast<U*>(static_cast<Object*>(Get())));
    }

    std::uint32_t SlotIndex() const { return _index; }
    std::uint32_t SlotGeneration() const { return _generation; }
    std::uint64_t Key() const { return (std::uint64_t(_generation) << 32) | _index; }

    template <typename U>
    bool operator==(const Handle<U>& o) const {
        return _index == o.SlotIndex() && _generation == o.SlotGeneration();
    }
    template <typename U>
    std::strong_ordering operator<=>(const Handle<U>& o) const {
        return Key() <=> o.Key();
    }

private:
    std::uint32_t _index = 0;
    std::uint32_t _generation = 0;  // 0 = empty handle; live objects have generation >= 1
};

}  // namespace engine

template <typename T>
struct std::hash<engine::Handle<T>> {
    std::size_t operator()(const engine::Handle<T>& h) const noexcept {
        return std::hash<std::uint64_t>{}(h.Key());
    }
};

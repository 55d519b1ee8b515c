#pragma once
// TrackedRef<T>: a weak reference to a scene object (a component of type T) that can be held, read
// and compared where T is only declared. It stores the pointer next to a handle of the same object
// and hands the pointer out only while the handle is alive, so it never dangles: once the object
// is destroyed, Get() is null.
//
// Making one from a T* needs T complete (the pointer is converted to engine::Object); reading it
// does not. That lets the game manager keep, for example, the player's Character before the
// Character type exists in the build, and lets registries be declared in widely included headers.
#include "engine/core/handle.h"
#include "engine/core/object.h"

template <typename T>
class TrackedRef {
public:
    TrackedRef() = default;
    explicit TrackedRef(T* target) : _target(target), _life(target) {}

    // The target, or null once it was destroyed (or for an empty reference).
    T* Get() const { return _life ? _target : nullptr; }
    // The same object as an engine::Object (null once destroyed).
    engine::Object* Object() const { return _life.Get(); }
    explicit operator bool() const { return static_cast<bool>(_life); }
    void Reset() {
        _target = nullptr;
        _life.Reset();
    }

private:
    T* _target = nullptr;
    engine::Handle<engine::Object> _life;
};

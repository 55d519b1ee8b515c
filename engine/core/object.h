#pragma once
// Object: the base of everything that lives in a scene (GameObject, Transform, Component).
//
// Every Object has
//  - an ObjectId, unique for the whole process and never reused (use it as a registry key);
//  - a slot in the process-wide object table (index + generation) that Handle<T> refers to. When the
//    object is deleted its slot's generation moves on, so every Handle to it tests false.
//
// Copying an Object (used when a live component is cloned) gives the copy a NEW identity; assigning
// keeps the identity of the assigned-to object.
#include <cstdint>

#include "engine/core/object_id.h"

namespace engine {

class Object {
public:
    virtual ~Object();

    ObjectId Id() const { return _id; }

    // Slot of this object in the object table (what a Handle stores).
    std::uint32_t SlotIndex() const { return _slot; }
    std::uint32_t SlotGeneration() const { return _generation; }

    // The live object in slot `index` if its generation matches, else null.
    static Object* Resolve(std::uint32_t index, std::uint32_t generation);
    // Number of live objects in the process (leak checks in tests).
    static std::size_t LiveCount();

protected:
    Object();
    Object(const Object&);
    Object& operator=(const Object&) { return *this; }

private:
    ObjectId _id;
    std::uint32_t _slot;
    std::uint32_t _generation;
};

}  // namespace engine

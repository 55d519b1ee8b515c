#include "engine/core/object.h"

#include <cassert>
#include <vector>

namespace engine {

namespace {

struct Slot {
    Object* object = nullptr;
    std::uint32_t generation = 0;  // of the current (or last) occupant; 0 never names an object
};

// The process-wide object table. Slot 0 is never used, so an empty handle (0, 0) resolves to null.
struct ObjectTable {
    std::vector<Slot> slots{Slot{}};
    std::vector<std::uint32_t> free;
    ObjectId nextId = 1;
    std::size_t live = 0;
};

ObjectTable& Table() {
    static ObjectTable table;
    return table;
}

}  // namespace

Object::Object() {
    ObjectTable& t = Table();
    _id = t.nextId++;
    if (!t.free.empty()) {
        _slot = t.free.back();
        t.free.pop_back();
    } else {
        _slot = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    Slot& s = t.slots[_slot];
    ++s.generation;
    if (s.generation == 0) s.generation = 1;  // wrapped after 4 billion reuses of one slot
    s.object = this;
    _generation = s.generation;
    ++t.live;
}

Object::Object(const Object&) : Object() {}

Object::~Object() {
    ObjectTable& t = Table();
    assert(_slot > 0 && _slot < t.slots.size() && t.slots[_slot].object == this && t.live > 0);
    Slot& s = t.slots[_slot];
    s.object = nullptr;
    ++s.generation;  // handles to this object stop resolving even before the slot is reused
    if (s.generation == 0) s.generation = 1;
    t.free.push_back(_slot);
    --t.live;
}

Object* Object::Resolve(std::uint32_t index, std::uint32_t generation) {
    const ObjectTable& t = Table();
    if (index >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[index];
    return s.generation == generation ? s.object : nullptr;
}

std::size_t Object::LiveCount() { return Table().live; }

}  // namespace engine

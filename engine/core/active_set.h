#pragma once
// ActiveSet<T>: the components of one type (renderers, lights, particle systems) that are active
// and enabled right now, in every scene of the process (the renderer keeps those of the scene it
// draws). A component joins in OnEnable and leaves in OnDisable, so the renderer never walks the
// hierarchy to find them.
//
// Add and Remove are O(1): each member keeps its place in an ActiveSlot, and removal moves the
// last member into the hole (order is not kept). Copies of a component start outside the set.
#include <cstddef>
#include <vector>

namespace engine {

struct ActiveSlot {
    int index = -1;
    ActiveSlot() = default;
    ActiveSlot(const ActiveSlot&) {}
    ActiveSlot& operator=(const ActiveSlot&) { return *this; }
};

template <typename T>
class ActiveSet {
public:
    // T exposes `ActiveSlot& RenderSlot()` (usually private, with this class as a friend).
    void Add(T* item) {
        ActiveSlot& slot = item->RenderSlot();
        if (slot.index >= 0) return;
        slot.index = static_cast<int>(_items.size());
        _items.push_back(item);
    }
    void Remove(T* item) {
        ActiveSlot& slot = item->RenderSlot();
        if (slot.index < 0) return;
        T* last = _items.back();
        _items[static_cast<std::size_t>(slot.index)] = last;
        last->RenderSlot().index = slot.index;
        _items.pop_back();
        slot.index = -1;
    }
    const std::vector<T*>& Items() const { return _items; }

    // The one set of type T.
    static ActiveSet& Instance() {
        static ActiveSet set;
        return set;
    }

private:
    std::vector<T*> _items;
};

}  // namespace engine

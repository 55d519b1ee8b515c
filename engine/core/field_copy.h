#pragma once
// FieldCopy: copies what a type's Fields(Binder&) lists from one value to another of the same type,
// without going through JSON. This is how components are copied (templates, live objects, pools):
// a type's authored fields have one source of truth, its Fields, and nothing else is copied, so
// run state (handles, caches, subscriptions) starts fresh in every copy and a field cannot be
// forgotten by a hand-written copy.
//
//     engine::FieldCopy::Copy(prototype, *copy);   // copy must be freshly constructed
//
// The source is walked in Write mode and the destination in Read mode, so a type whose Fields
// checks or derives values when reading (limits, name lookups) does so for the copy too. Object
// references keep their path and their resolved target; asset references keep their path and the
// loaded asset. Both walks must visit the same fields in the same order, which holds for every
// Fields that binds the same list in every mode; where they part, the copy stops at that field and
// the problem is returned.
#include <string>
#include <vector>

#include "engine/core/binder.h"

namespace engine {

class FieldCopy {
public:
    // Copies `from`'s fields into `to`. Returns the problems met (empty when the copy is whole):
    // values out of their limits reported by the destination's Fields, or walks that parted.
    template <typename T>
    static std::vector<std::string> Copy(T& from, T& to) {
        auto read = [&](Binder& b) { from.Fields(b); };
        auto write = [&](Binder& b) { to.Fields(b); };
        return CopyWith(Callback(read), Callback(write));
    }

    struct Entry;  // one recorded value or structure mark (defined in the source file)

private:
    class Callback {
    public:
        template <typename F>
        explicit Callback(F& f) : _f(&f), _call([](void* p, Binder& b) { (*static_cast<F*>(p))(b); }) {}
        void operator()(Binder& b) const { _call(_f, b); }

    private:
        void* _f;
        void (*_call)(void*, Binder&);
    };
    // Records `from` on a tape, plays it into `to`. Tapes are kept per thread and reused, so a
    // warm copy allocates only what the copied values themselves need.
    static std::vector<std::string> CopyWith(const Callback& from, const Callback& to);
};

}  // namespace engine

#pragma once
// Small limit checks shared by the fight records' Fields (reported only while reading).
#include <sstream>
#include <string>

#include "engine/core/binder.h"

namespace Tolvern::FightSystem {

// Reports field `name` when `v` is below `min` (or not a number).
inline void RequireAtLeast(engine::Binder& b, const char* name, float v, float min) {
    if (!b.Reading() || v >= min) return;
    std::ostringstream s;
    s << "must be >= " << min << " (is " << v << ")";
    b.Problem(name, s.str());
}

inline void RequireAtLeast(engine::Binder& b, const char* name, int v, int min) {
    if (!b.Reading() || v >= min) return;
    b.Problem(name, "must be >= " + std::to_string(min) + " (is " + std::to_string(v) + ")");
}

// Reports `endName` when a closed range [start, end] is empty (its end lies before its start).
inline void RequireOrdered(engine::Binder& b, const char* endName, float start, float end, const char* startName) {
    if (!b.Reading() || start <= end) return;
    std::ostringstream s;
    s << "must not be before " << startName << " (" << end << " < " << start << ")";
    b.Problem(endName, s.str());
}

}  // namespace Tolvern::FightSystem

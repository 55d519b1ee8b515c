/*
 * Checks authored values against their limits and reports violations through Problem, but only in
 * Read mode.
 */
#include "engine/core/binder.h"

#include <sstream>

#include "engine/core/authored_event.h"

namespace engine {

// Goes through operator(), so the type of the listeners member decides how it is bound.
void Binder::Listeners(const char* name, AuthoredEventBase& event) { (*this)(name, event.listeners); }

void Binder::RequireRange(const char* name, float v, float min, float max) {
    // NaN fails both comparisons, so it is reported as out of range; both bounds are inclusive.
    if (!Reading() || (v >= min && v <= max)) return;
    std::ostringstream s;
    s << "value " << v << " is outside [" << min << ", " << max << "]";
    Problem(name, s.str());
}

void Binder::RequireRange(const char* name, int v, int min, int max) {
    if (!Reading() || (v >= min && v <= max)) return;
    Problem(name, "value " + std::to_string(v) + " is outside [" + std::to_string(min) + ", " +
                      std::to_string(max) + "]");
}

void Binder::RequireNotEmpty(const char* name, const std::string& v) {
    if (Reading() && v.empty()) Problem(name, "must not be empty");
}

}  // namespace engine

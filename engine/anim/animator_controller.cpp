/*
 * Binds the controller's data and checks that its parts refer to each other correctly, and
 * supplies the name lookups that the checks and the Animator share. Lists go through BindList,
 * which runs a check inside each element as it is read. The order of binding matters: parameters
 * and states come before transitions, whose names are looked up in them. Problems are reported
 * through the Binder while reading; writing only binds the fields.
 */
#include "engine/anim/animator_controller.h"

#include <cstdint>

#include "engine/anim/animation_clip.h"
#include "engine/core/binder.h"

namespace engine {

namespace {

// Binds a list of records element by element, running `check(item, index)` inside each element
// while reading, so that problems point at the element's own fields.
template <typename T, typename Check>
void BindList(Binder& b, const char* name, std::vector<T>& items, Check check) {
    std::size_t count = items.size();
    if (!b.BeginArray(name, count)) return;
    // The list has its full size before the first element is read, so a check may look at earlier
    // items but not rely on later ones, which are not read yet.
    if (b.Reading()) items.resize(count);
    for (std::size_t i = 0; i < items.size(); ++i) {
        b.BeginElement(i);
        if (b.BeginObject(nullptr)) {
            items[i].Fields(b);
            // Called before EndObject, while the Binder is still inside the element; after it, a
            // reported field name would no longer refer to this record.
            if (b.Reading()) check(items[i], i);
            b.EndObject();
        }
        b.EndElement();
    }
    b.EndArray();
}

}  // namespace

void AnimatorParameter::Fields(Binder& b) {
    b("name", name);
    b("type", type);
    b("default", defaultValue);
}

void AnimatorState::Fields(Binder& b) {
    b("name", name);
    b("clip", clip);
    b("speed", speed);
    b.RequireRange("speed", speed, 0.0f, 100.0f);
    b("wrapMode", wrapMode);
}

void AnimatorCondition::Fields(Binder& b) {
    b("parameter", parameter);
    b("value", value);
}

void AnimatorTransition::Fields(Binder& b) {
    b("from", from);
    b("to", to);
    b("conditions", conditions);
    // Has no range check because a negative value is meaningful: Animator::Holds takes it as no
    // exit time.
    b("exitTime", exitTime);
    b("duration", duration);
    b.RequireRange("duration", duration, 0.0f, 60.0f);
}

// This is the 32-bit FNV-1a hash. The arithmetic is unsigned, so overflow wraps around, and the id
// may be negative after the cast. Case counts: "Open" and "open" are different names.
int AnimatorController::StringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;
    for (char c : name) {
        // The cast to unsigned char keeps bytes above 127 from being sign-extended, so an id does
        // not depend on whether char is signed on the platform.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

// Returns the first match. Animator stores these indices in its tables, so reordering or removing
// states requires its Setup to run again.
int AnimatorController::FindState(std::string_view name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return static_cast<int>(i);
    return -1;
}

// Without an entry name the first state is used. A name that matches no state gives -1, the same
// as an empty list, and Animator::Reset then enters nothing.
int AnimatorController::EntryState() const {
    if (states.empty()) return -1;
    return entry.empty() ? 0 : FindState(entry);
}

void AnimatorController::Fields(Binder& b) {
    BindList(b, "parameters", parameters, [&](const AnimatorParameter& p, std::size_t i) {
        b.RequireNotEmpty("name", p.name);
        for (std::size_t j = 0; j < i; ++j) {
            // Equal names are tested first because they also have equal ids. The second test
            // catches different names with the same hash, which the Animator could not tell apart
            // since it finds parameters by id alone.
            if (parameters[j].name == p.name) {
                b.Problem("name", "parameter \"" + p.name + "\" is declared twice");
            } else if (StringToHash(parameters[j].name) == StringToHash(p.name)) {
                b.Problem("name",
                          "parameter \"" + p.name + "\" has the same id as \"" + parameters[j].name + "\"");
            }
        }
        // Animator::Reset ignores a trigger's default, so an authored true would have no effect.
        if (p.type == AnimatorParameterType::Trigger && p.defaultValue)
            b.Problem("default", "a trigger starts unset: \"default\" is for bools");
    });
    BindList(b, "states", states, [&](const AnimatorState& s, std::size_t i) {
        b.RequireNotEmpty("name", s.name);
        for (std::size_t j = 0; j < i; ++j)
            if (states[j].name == s.name) b.Problem("name", "state \"" + s.name + "\" is declared twice");
    });
    b("entry", entry);
    BindList(b, "transitions", transitions, [&](const AnimatorTransition& t, std::size_t) {
        if (!t.FromAnyState() && FindState(t.from) < 0)
            b.Problem("from", "no state \"" + t.from + "\" (or \"*\" for any state)");
        if (FindState(t.to) < 0) b.Problem("to", "no state \"" + t.to + "\"");
        // With neither conditions nor an exit time, Animator::Holds would be true on each
        // evaluation and the state would be left at once.
        if (t.conditions.empty() && !t.HasExitTime())
            b.Problem("conditions", "a transition without conditions needs an exit time");
        for (std::size_t c = 0; c < t.conditions.size(); ++c) {
            const AnimatorCondition& condition = t.conditions[c];
            const int p = FindParameter(condition.parameter);
            const std::string where = "condition " + std::to_string(c) + ": ";
            if (p < 0) {
                // The condition's index goes into the message because the problem is reported on
                // the whole "conditions" field.
                b.Problem("conditions", where + "no parameter \"" + condition.parameter + "\"");
            } else if (parameters[static_cast<std::size_t>(p)].type == AnimatorParameterType::Trigger &&
                       !condition.value) {
                b.Problem("conditions",
                          where + "a trigger condition holds when the trigger is set (value true)");
            }
        }
    });
    // These checks concern the controller as a whole, so they wait until the lists are read. An
    // empty entry is accepted, since EntryState then falls back to the first state.
    if (b.Reading()) {
        if (states.empty()) b.Problem("states", "a controller needs at least one state");
        if (!entry.empty() && FindState(entry) < 0) b.Problem("entry", "no state \"" + entry + "\"");
    }
}

}  // namespace engine

/*
 * Keeps one process-wide table from type name to the methods that events may call on it. Register
 * fills or replaces a type's row through a MethodList, and Of and Find read it back without
 * copying.
 */
#include "engine/core/event_methods.h"

#include <map>

#include "engine/core/game_object.h"

namespace engine {

namespace {

using Table = std::map<std::string, std::vector<EventMethod>, std::less<>>;

// Built on first call, so a Register made during static initialization still finds a ready table
// that already holds GameObject's row.
Table& Methods() {
    static Table table = [] {
        Table t;
        MethodList list(t["GameObject"]);
        list("SetActive", &GameObject::SetActive);
        return t;
    }();
    return table;
}

}  // namespace

const char* EventArgumentName(EventArgument kind) {
    switch (kind) {
        case EventArgument::None: return "no argument";
        case EventArgument::Float: return "a float";
        case EventArgument::Int: return "an int";
        case EventArgument::Bool: return "a bool";
        case EventArgument::String: return "a string";
        case EventArgument::Object: return "an object";
    }
    return "?";
}

std::string EventFormName(EventArgument kind, const char* objectName) {
    if (kind != EventArgument::Object || !objectName || !*objectName) return EventArgumentName(kind);
    // Only capitals count as vowels: "Enemy" gives "an Enemy", "Character" gives "a Character".
    const bool vowel = std::string_view("AEIOU").find(objectName[0]) != std::string_view::npos;
    return std::string(vowel ? "an " : "a ") + objectName;
}

void EventMethods::Register(std::string_view type, void (*list)(MethodList&)) {
    std::vector<EventMethod> methods;
    MethodList m(methods);
    if (list) list(m);
    // Replacing a row frees its old vector, so spans and pointers from earlier Of or Find calls
    // for this type dangle; other types' rows stay put.
    Methods().insert_or_assign(std::string(type), std::move(methods));
}

std::span<const EventMethod> EventMethods::Of(std::string_view type) {
    const Table& t = Methods();
    auto it = t.find(type);
    if (it == t.end()) return {};
    return it->second;
}

const EventMethod* EventMethods::Find(std::string_view type, std::string_view method) {
    for (const EventMethod& m : Of(type))
        if (m.name == method) return &m;
    return nullptr;
}

}  // namespace engine

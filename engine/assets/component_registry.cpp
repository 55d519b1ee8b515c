/*
 * Keeps a program-wide map from type names to factory functions and builds components with it.
 * Read takes the type name from JSON, makes the instance through Create and lets the component's
 * own Fields read the other keys. Copy starts from an existing component instead. The map has no
 * lock, and lookups see only what was added before them.
 */
#include "engine/assets/component_registry.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/assets/json_binder.h"
#include "engine/core/field_copy.h"
#include "engine/core/log.h"

namespace engine {

namespace {

// Built on first use, so it is ready whenever the first registration comes. std::less<> allows
// lookups by string_view without making a string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    return factories;
}

}  // namespace

void ComponentRegistry::Add(std::string_view name, Factory factory) {
    Factories().insert_or_assign(std::string(name), factory);
}

bool ComponentRegistry::Has(std::string_view name) { return Factories().find(name) != Factories().end(); }

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
    auto it = Factories().find(name);
    return it == Factories().end() ? nullptr : it->second();
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, factory] : Factories()) names.push_back(name);
    return names;
}

std::unique_ptr<Component> ComponentRegistry::Read(JsonReader& reader, const char* name) {
    if (!reader.BeginObject(name)) return nullptr;
    std::string type;
    // If reading "type" itself reports a problem, the checks below are skipped, so one fault does
    // not give two messages.
    const std::size_t before = reader.ProblemCount();
    reader.Value("type", type);
    std::unique_ptr<Component> component;
    if (reader.ProblemCount() == before) {
        if (type.empty()) {
            reader.Problem("type", "a component needs a \"type\"");
        } else if (!(component = Create(type))) {
            reader.Problem("type", "unknown component type \"" + type + "\"");
        }
    }
    if (component) {
        bool enabled = true;
        reader.Value("enabled", enabled);
        component->SetEnabled(enabled);
        component->Fields(reader);
    } else {
        reader.SkipRest();  // the fields of an unknown type are not typos of their own
    }
    reader.EndObject();
    return component;
}

std::unique_ptr<Component> ComponentRegistry::Copy(const Component& source) {
    auto copy = source.NewInstance();
    // The registered factory is the second choice, for a source that returns no new instance of
    // itself.
    if (!copy) copy = Create(source.TypeName());
    if (!copy) {
        Log::Error("Cannot copy a " + std::string(source.TypeName()) +
                   ": it cannot be default-constructed and is not registered");
        return nullptr;
    }
    // Fields() is not const, but in Write mode it only reads the members.
    Component& src = const_cast<Component&>(source);
    // Problems with fields are only logged; the copy is still returned.
    for (const auto& problem : FieldCopy::Copy(src, *copy))
        Log::Error("Copy of a " + std::string(source.TypeName()) + ": " + problem);
    // The enabled flag is handled outside Fields(), as in Read, so it is copied separately.
    copy->SetEnabled(source.Enabled());
    return copy;
}

}  // namespace engine

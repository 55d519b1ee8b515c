/*
 * Maps type names to factories and builds components from them. Read creates one from a JSON
 * object by its "type" and then lets it read its own fields; Copy falls back on writing a
 * component to JSON and reading it into a new one. Both go through Create, so the name must have
 * been added first.
 */
#include "engine/assets/component_registry.h"

#include <map>

#include <nlohmann/json.hpp>

#include "engine/assets/json_binder.h"
#include "engine/assets/reference_visitor.h"
#include "engine/core/asset_ref.h"
#include "engine/core/log.h"
#include "engine/core/object_ref.h"

namespace engine {

namespace {

// Built on the first call, so Add also works from static initializers in other files. std::less<>
// allows lookup by string_view without making a string.
std::map<std::string, ComponentRegistry::Factory, std::less<>>& Factories() {
    static std::map<std::string, ComponentRegistry::Factory, std::less<>> factories;
    return factories;
}

}  // namespace

// Adding a name again replaces its factory.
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
    // If reading "type" itself raised a problem, the checks below are skipped so that the same
    // fault is not reported twice.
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

// Prefers Clone(). The JSON route needs a registered type and carries over only what Fields()
// visits; read problems are logged, but the copy is still returned.
std::unique_ptr<Component> ComponentRegistry::Copy(const Component& source) {
    if (auto copy = source.Clone()) return copy;
    auto copy = Create(source.TypeName());
    if (!copy) {
        Log::Error("Cannot copy a " + std::string(source.TypeName()) +
                   ": it has no copy constructor and is not registered");
        return nullptr;
    }
    // Fields() is not const, but in Write mode it only reads the members.
    Component& src = const_cast<Component&>(source);
    JsonWriter writer;
    writer.BeginRoot();
    src.Fields(writer);
    writer.EndRoot();
    std::vector<ContentProblem> problems;
    JsonReader reader(writer.Result(), std::string(source.TypeName()), problems);
    reader.BeginRoot();
    copy->Fields(reader);
    reader.EndRoot();
    for (const auto& p : problems) Log::Error("Copy of " + p.ToString());

    // Paths went through the JSON; the resolved targets are copied one by one.
    std::vector<AssetRefBase*> srcAssets, dstAssets;
    std::vector<ObjectRefBase*> srcObjects, dstObjects;
    ReferenceVisitor::Collect(src, &srcAssets, &srcObjects);
    ReferenceVisitor::Collect(*copy, &dstAssets, &dstObjects);
    // Pairs references by position, which works because both lists come from the same kind of
    // component. The double bound guards against lists of different length.
    for (std::size_t i = 0; i < srcAssets.size() && i < dstAssets.size(); ++i) *dstAssets[i] = *srcAssets[i];
    for (std::size_t i = 0; i < srcObjects.size() && i < dstObjects.size(); ++i) {
        dstObjects[i]->path = srcObjects[i]->path;
        dstObjects[i]->target = srcObjects[i]->target;
    }
    // Set separately, as Read also handles "enabled" outside Fields().
    copy->SetEnabled(source.Enabled());
    return copy;
}

}  // namespace engine

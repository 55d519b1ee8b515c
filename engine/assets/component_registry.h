#pragma once
// ComponentRegistry: makes components by their type name, for templates and scene files.
//
// Every component type that content may name is registered once at start-up, from an explicit
// call (static initializers in a static library may be dropped by the linker, so there are none):
//
//     void RegisterFightComponents() {
//         engine::ComponentRegistry::Register<Character, PlayerController, AiController>();
//     }
//
// The name is the type's QUILLO_COMPONENT name (TypeName()). A type's event methods (a static
// `Methods(engine::MethodList&)`, engine/core/event_methods.h) are registered with it.
// In content a component is an object
// whose "type" names it; "enabled" (default true) is its on/off switch and the other keys are its
// Fields():
//     {"type": "Character", "enabled": true, "_data": "characters/knight.json"}
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event_methods.h"

namespace engine {

class JsonReader;

class ComponentRegistry {
public:
    using Factory = std::unique_ptr<Component> (*)();

    // Registers each type under its TypeName (registering again replaces the factory).
    template <typename... T>
    static void Register() {
        (Add(T::StaticTypeName(), &Make<T>), ...);
        (AddMethods<T>(), ...);
    }
    static bool Has(std::string_view name);
    // A new, unattached component of type `name`; null when the name is unknown.
    static std::unique_ptr<Component> Create(std::string_view name);
    // Every registered name, sorted.
    static std::vector<std::string> Names();

    // Reads the component object at field `name` of the reader's current object (null: the current
    // array element). Problems (unknown type, bad fields) go to the reader; null when the type is
    // unknown or the value is not an object.
    static std::unique_ptr<Component> Read(JsonReader& reader, const char* name);

    // A copy of `source` with its authored state and references, unattached and not awake: a new
    // instance of its type given the same Fields() values, references and enabled flag (see
    // engine/core/field_copy.h). Null (with an error line) when the type cannot be made.
    static std::unique_ptr<Component> Copy(const Component& source);

private:
    template <typename T>
    static std::unique_ptr<Component> Make() {
        static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
        return std::make_unique<T>();
    }
    template <typename T>
    static void AddMethods() {
        if constexpr (requires(MethodList& m) { T::Methods(m); }) {
            EventMethods::Register(T::StaticTypeName(), [](MethodList& m) { T::Methods(m); });
        } else {
            EventMethods::Register(T::StaticTypeName(), nullptr);
        }
    }
    static void Add(std::string_view name, Factory factory);
};

}  // namespace engine

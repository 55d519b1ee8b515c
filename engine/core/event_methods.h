#pragma once
// Event methods: the methods of a type that authored events (engine/core/authored_event.h) may
// call, listed once per type beside its Fields():
//
//     class PauseControl : public engine::Component {
//     public:
//         void Fields(engine::Binder& b) override;
//         static void Methods(engine::MethodList& m) {
//             m("Resume", &PauseControl::Resume);      // void()
//             m("SetVolume", &PauseControl::SetVolume);  // void(float)
//         }
//     };
//
// The component registry takes the list when the type is registered (ComponentRegistry::Register);
// content then names a method by its listed name. A method takes no argument or one of: float,
// int, bool, a string (std::string or const std::string&), or a pointer to an engine::Object type
// (a component type, or GameObject) — the object form, which events of that same pointer type
// pass (AuthoredEvent<Character*>). Methods return nothing.
//
// A derived type without a list of its own has its base's (the static function is inherited); a
// derived type with its own list calls its base's first: `Button::Methods(m);`.
//
// GameObject has a list of its own, always registered: "SetActive" (bool).
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class GameObject;

// What a method takes, what an event passes, what a constant holds.
enum class EventArgument : std::uint8_t { None, Float, Int, Bool, String, Object };

// Name of a form in content messages ("a float", "no argument"; with the object form's type
// name, "a Character").
const char* EventArgumentName(EventArgument kind);
std::string EventFormName(EventArgument kind, const char* objectName);

// Identifies an object type for the object form without needing it complete.
using EventObjectKey = const void*;
template <typename T>
EventObjectKey EventObjectKeyOf() {
    static const char key = 0;
    return &key;
}

// Name of an object type for messages: its component type name, or "GameObject".
template <typename T>
const char* EventObjectName() {
    if constexpr (std::is_same_v<T, GameObject>) return "GameObject";
    else return T::StaticTypeName().data();
}

// One argument as handed to a method (the string is borrowed for the call).
struct EventValue {
    EventArgument kind = EventArgument::None;
    float f = 0.0f;
    int i = 0;
    bool b = false;
    const std::string* s = nullptr;
    Object* o = nullptr;
};

struct EventMethod {
    std::string name;
    EventArgument argument = EventArgument::None;
    EventObjectKey objectKey = nullptr;  // the object form's type
    const char* objectName = "";         // the object form's type name
    // Calls the method on `target` with `value` (of the method's form). False when `target` is
    // not of the method's class.
    std::function<bool(Object& target, const EventValue& value)> call;
};

namespace detail {
template <typename... A>
struct FirstArgument {
    using type = void;
};
template <typename A0>
struct FirstArgument<A0> {
    using type = std::remove_cvref_t<A0>;
};
}  // namespace detail

class MethodList {
public:
    explicit MethodList(std::vector<EventMethod>& out) : _out(out) {}

    template <typename C, typename... A>
    void operator()(const char* name, void (C::*method)(A...)) {
        Add<C, A...>(name, [method](C& self, auto&&... a) { (self.*method)(a...); });
    }
    template <typename C, typename... A>
    void operator()(const char* name, void (C::*method)(A...) const) {
        Add<C, A...>(name, [method](C& self, auto&&... a) { (self.*method)(a...); });
    }

private:
    template <typename A>
    static constexpr EventArgument FormOf() {
        using D = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<D, float>) return EventArgument::Float;
        else if constexpr (std::is_same_v<D, int>) return EventArgument::Int;
        else if constexpr (std::is_same_v<D, bool>) return EventArgument::Bool;
        else if constexpr (std::is_same_v<D, std::string>) return EventArgument::String;
        else if constexpr (std::is_pointer_v<D> && std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<D>>>)
            return EventArgument::Object;
        else static_assert(sizeof(D) == 0, "an event method takes nothing, float, int, bool, a string or an Object*");
    }

    template <typename C, typename... A, typename Invoke>
    void Add(const char* name, Invoke invoke) {
        static_assert(std::is_base_of_v<Object, C>, "event methods belong to engine::Object types");
        static_assert(sizeof...(A) <= 1, "an event method takes at most one argument");
        EventMethod m;
        m.name = name;
        if constexpr (sizeof...(A) == 1) {
            using First = typename detail::FirstArgument<A...>::type;
            m.argument = FormOf<First>();
            if constexpr (std::is_pointer_v<First>) {
                using T = std::remove_cv_t<std::remove_pointer_t<First>>;
                m.objectKey = EventObjectKeyOf<T>();
                m.objectName = EventObjectName<T>();
            }
        }
        m.call = [invoke](Object& target, const EventValue& v) {
            C* self = dynamic_cast<C*>(&target);
            if (!self) return false;
            if constexpr (sizeof...(A) == 0) {
                invoke(*self);
            } else {
                using First = typename detail::FirstArgument<A...>::type;
                if constexpr (std::is_same_v<First, float>) invoke(*self, v.f);
                else if constexpr (std::is_same_v<First, int>) invoke(*self, v.i);
                else if constexpr (std::is_same_v<First, bool>) invoke(*self, v.b);
                else if constexpr (std::is_same_v<First, std::string>) invoke(*self, *v.s);
                else invoke(*self, dynamic_cast<First>(v.o));
            }
            return true;
        };
        _out.push_back(std::move(m));
    }

    std::vector<EventMethod>& _out;
};

// The registry of method lists, by type name (a component's TypeName(), or "GameObject").
class EventMethods {
public:
    // Registers (or replaces) the methods of `type` from `list`.
    static void Register(std::string_view type, void (*list)(MethodList&));
    // The methods of `type` (empty when it has none).
    static std::span<const EventMethod> Of(std::string_view type);
    // Method `method` of `type`, or null.
    static const EventMethod* Find(std::string_view type, std::string_view method);
};

}  // namespace engine

#pragma once
// AuthoredEvent<Args...>: a callback list that content fills in — a button's click, a room's
// enter — raised by code, calling methods of other objects by name.
//
//     engine::AuthoredEvent<> _onClick;             // no argument
//     engine::AuthoredEvent<float> _onValueChange;  // float, int, bool, std::string
//     engine::AuthoredEvent<Door*> _onOpen;         // a pointer to a component type (or GameObject)
//     void Fields(engine::Binder& b) override { b("onClick", _onClick); }
//     ...
//     _onClick.Raise();
//
// In content an event is a list of listeners, called in order:
//
//     "onClick": [
//       {"target": "#Window/Resume", "type": "ButtonSound", "method": "SetInteractable", "argument": false},
//       {"type": "PauseControl", "method": "Resume"}
//     ]
//
//  - "target": the object, by the path of an object reference inside the template ("#" the root,
//    "#Window/Resume" a descendant; engine/core/object_ref.h). Every copy of the template calls
//    its own part, and copying a live object re-points targets inside the copy to the copy.
//    Without "target" the listener calls the first component of "type" found in the scene, on an
//    object active in the hierarchy (scene singletons: the GameManager, a pause control).
//  - "type": the component's type as content names it ("ButtonSound"; exact, not a base type),
//    or "GameObject" for the target object itself.
//  - "method": a method the type lists for events (engine/core/event_methods.h).
//  - "argument" (optional): a constant (true/false, a number or a string) passed to the method,
//    which must take that form (an integer is also accepted for a float).
// A listener without "argument" receives the event's own argument, so its method takes exactly
// what the event passes (a Door* event calls methods taking Door*); a method that takes
// nothing can listen to any event. The content check reports a missing target object, a target
// without a component of "type", an unknown type or method, and a method whose form does not fit
// (engine/assets/event_check.h), each with its file and JSON pointer.
//
// At run time a listener whose target has gone (destroyed, or not found in the scene) logs an
// error and is skipped; the others still run. Components are called whether enabled or not.
//
// Code may also subscribe (Subscribe, SubscribeOwned, Unsubscribe: engine/core/event.h); code
// subscribers run after the authored listeners. Subscriptions are run state, never copied.
//
// Copying: an event is described entirely by its listeners as Fields binds them, so a copy of a
// component gets its events through Fields. An event has no copy constructor, so a type holding
// one has none either; do not write one for it (it would leave the copy's events empty).
#include <cstddef>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/binder.h"
#include "engine/core/event.h"
#include "engine/core/event_methods.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/object_ref.h"

namespace engine {

class Component;

// A listener's constant argument ("argument"): none, or a float, int, bool or string.
struct EventConstant {
    EventArgument kind = EventArgument::None;  // None: no constant; never Object
    float f = 0.0f;
    int i = 0;
    bool b = false;
    std::string s;

    static EventConstant Float(float v) {
        EventConstant c;
        c.kind = EventArgument::Float;
        c.f = v;
        return c;
    }
    static EventConstant Int(int v) {
        EventConstant c;
        c.kind = EventArgument::Int;
        c.i = v;
        return c;
    }
    static EventConstant Bool(bool v) {
        EventConstant c;
        c.kind = EventArgument::Bool;
        c.b = v;
        return c;
    }
    static EventConstant String(std::string v) {
        EventConstant c;
        c.kind = EventArgument::String;
        c.s = std::move(v);
        return c;
    }
};

struct EventListener {
    ObjectRef<GameObject> target;  // "target"; none (no path, never set): a scene lookup by type
    std::string type;              // "type"
    std::string method;            // "method"
    EventConstant argument;        // "argument"

    // Binds "target", "type", "method" and "argument". A reading binder sets `argument.kind` from
    // the data before calling it (a constant's form is the form of its value).
    void Fields(Binder& b);

    bool SceneLookup() const { return target.Path().empty() && target.Base().target.IsEmpty(); }
    // "PauseControl.Resume on \"#Window/Resume\"" (for messages).
    std::string Describe() const;

    // ---- run state ----
    Handle<Component> found;  // the component a scene lookup found last
};

// The untyped part of every AuthoredEvent: its listeners and what it passes.
struct AuthoredEventBase {
    AuthoredEventBase() = default;
    AuthoredEventBase(const AuthoredEventBase&) = delete;
    AuthoredEventBase& operator=(const AuthoredEventBase&) = delete;

    std::vector<EventListener> listeners;
    EventArgument argument = EventArgument::None;  // what Raise passes
    EventObjectKey objectKey = nullptr;            // the object form's type
    const char* objectName = "";

    // Calls each listener in order with `value` (of this event's form). Allocates nothing unless
    // an error is logged.
    void Invoke(const EventValue& value);
};

template <typename... Args>
class AuthoredEvent {
    static_assert(sizeof...(Args) <= 1, "an authored event passes at most one argument");

public:
    using IsAuthoredEvent = void;
    using Handler = typename Event<Args...>::Handler;

    AuthoredEvent() = default;
    AuthoredEvent(const AuthoredEvent&) = delete;
    AuthoredEvent& operator=(const AuthoredEvent&) = delete;

    // Calls the authored listeners in order, then the code subscribers.
    void Raise(const Args&... args) {
        EventValue value;
        if constexpr (sizeof...(Args) == 1) value = ValueOf(args...);
        Base().Invoke(value);
        if (_subscribers.HasSubscribers()) _subscribers.Raise(args...);
    }

    // ---- code subscribers (as Event<Args...>) ----
    EventToken Subscribe(Handler handler) { return _subscribers.Subscribe(std::move(handler)); }
    EventToken SubscribeOwned(const void* owner, int tag, Handler handler) {
        return _subscribers.SubscribeOwned(owner, tag, std::move(handler));
    }
    void Unsubscribe(EventToken token) { _subscribers.Unsubscribe(token); }
    void Unsubscribe(const void* owner, int tag) { _subscribers.Unsubscribe(owner, tag); }
    void UnsubscribeAll(const void* owner) { _subscribers.UnsubscribeAll(owner); }
    bool HasSubscribers() const { return _subscribers.HasSubscribers(); }

    // ---- listeners ----
    std::span<const EventListener> Listeners() const { return _base.listeners; }
    // Nothing listens: no authored listener and no subscriber.
    bool Empty() const { return _base.listeners.empty() && !_subscribers.HasSubscribers(); }
    // Adds a listener calling `method` of the `type` component on `target` (null: the scene's
    // first component of `type`), with `argument` when given.
    void AddListener(GameObject* target, std::string type, std::string method, EventConstant argument = {}) {
        EventListener l;
        if (target) l.target.Set(target);
        l.type = std::move(type);
        l.method = std::move(method);
        l.argument = std::move(argument);
        _base.listeners.push_back(std::move(l));
    }

    // The untyped part (binders, checks); its form is this event's.
    AuthoredEventBase& Base() {
        if constexpr (sizeof...(Args) == 1) SetForm<Args...>();
        return _base;
    }

private:
    // The form is set where the event is bound or raised, so that an object form's type need not
    // be complete where the event is only declared.
    template <typename A>
    void SetForm() {
        if constexpr (std::is_same_v<A, float>) _base.argument = EventArgument::Float;
        else if constexpr (std::is_same_v<A, int>) _base.argument = EventArgument::Int;
        else if constexpr (std::is_same_v<A, bool>) _base.argument = EventArgument::Bool;
        else if constexpr (std::is_same_v<A, std::string>) _base.argument = EventArgument::String;
        else if constexpr (std::is_pointer_v<A>) {
            using T = std::remove_cv_t<std::remove_pointer_t<A>>;
            static_assert(std::is_base_of_v<Object, T>, "an object-form event passes a pointer to an Object type");
            _base.argument = EventArgument::Object;
            _base.objectKey = EventObjectKeyOf<T>();
            _base.objectName = EventObjectName<T>();
        } else {
            static_assert(sizeof(A) == 0, "an authored event passes nothing, float, int, bool, std::string or T*");
        }
    }

    template <typename A>
    static EventValue ValueOf(const A& a) {
        EventValue v;
        if constexpr (std::is_same_v<A, float>) v.kind = EventArgument::Float, v.f = a;
        else if constexpr (std::is_same_v<A, int>) v.kind = EventArgument::Int, v.i = a;
        else if constexpr (std::is_same_v<A, bool>) v.kind = EventArgument::Bool, v.b = a;
        else if constexpr (std::is_same_v<A, std::string>) v.kind = EventArgument::String, v.s = &a;
        else v.kind = EventArgument::Object, v.o = a;
        return v;
    }

    AuthoredEventBase _base;
    Event<Args...> _subscribers;
};

}  // namespace engine

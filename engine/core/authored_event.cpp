/*
 * Runs the listeners of an authored event: for each one it looks up the method by type and method
 * name, settles the value to pass, finds the target object and makes the call. The value is either
 * the listener's own constant or the one the event was raised with, and its form is checked before
 * a target is looked for. Targets come from the listener's object reference or, without one, from
 * a depth-first search of the active scene whose result is kept in the listener. A listener that
 * fails a step is logged and skipped, so the rest still run.
 */
#include "engine/core/authored_event.h"

#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"

namespace engine {

namespace {

// The first component of `go` whose type is `type` (the object itself for "GameObject").
Object* TargetOn(GameObject& go, std::string_view type) {
    if (type == "GameObject") return &go;
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        Component* c = go.ComponentAt(i);
        if (c->TypeName() == type) return c;
    }
    return nullptr;
}

// The first component of type `type` at or below `go`, on objects active in the hierarchy.
Component* FindBelow(GameObject& go, std::string_view type) {
    // An inactive object ends the search for its whole subtree, not just for its own components.
    if (!go.ActiveInHierarchy()) return nullptr;
    for (std::size_t i = 0; i < go.ComponentCount(); ++i) {
        Component* c = go.ComponentAt(i);
        if (c->TypeName() == type) return c;
    }
    // Own components come before children, and a child's whole subtree before the next sibling, so
    // hierarchy order decides which of several matches is found.
    const Transform* t = go.transform();
    for (std::size_t i = 0; i < t->ChildCount(); ++i)
        if (Component* c = FindBelow(*t->GetChild(i)->gameObject(), type)) return c;
    return nullptr;
}

Component* FindInScene(std::string_view type) {
    SceneManager* scenes = SceneManager::Instance();
    if (!scenes) return nullptr;
    for (Transform* root : scenes->ActiveScene().Roots())
        if (Component* c = FindBelow(*root->gameObject(), type)) return c;
    return nullptr;
}

// The object a listener calls, or null (logged).
Object* Resolve(EventListener& l) {
    if (!l.SceneLookup()) {
        GameObject* go = l.target.Get();
        if (!go) {
            Log::Error("Event listener " + l.Describe() + ": the target object is gone");
            return nullptr;
        }
        Object* target = TargetOn(*go, l.type);
        if (!target) Log::Error("Event listener " + l.Describe() + ": \"" + go->Name() + "\" has no " + l.type);
        return target;
    }
    Component* c = l.found.Get();
    // The last result is reused while it lives and its object is active, even if another match now
    // comes earlier in the scene. Otherwise the scene is searched again, and a failed search is
    // repeated on the next raise.
    if (!c || !c->gameObject()->ActiveInHierarchy()) {
        c = FindInScene(l.type);
        l.found = c;
    }
    if (!c) Log::Error("Event listener " + l.Describe() + ": no " + l.type + " in the scene");
    return c;
}

}  // namespace

void EventListener::Fields(Binder& b) {
    b("target", target);
    b("type", type);
    b("method", method);
    // The kind picks which member is bound, so it must be right before this runs; without a
    // constant no "argument" is bound.
    switch (argument.kind) {
        case EventArgument::Float: b("argument", argument.f); break;
        case EventArgument::Int: b("argument", argument.i); break;
        case EventArgument::Bool: b("argument", argument.b); break;
        case EventArgument::String: b("argument", argument.s); break;
        case EventArgument::None:
        case EventArgument::Object: break;
    }
}

std::string EventListener::Describe() const {
    std::string s = type + "." + method;
    if (!target.Path().empty()) s += " on \"" + target.Path() + "\"";
    else if (SceneLookup()) s += " (found in the scene)";
    else if (const GameObject* go = target.Get()) s += " on \"" + go->Name() + "\"";
    return s;
}

void AuthoredEventBase::Invoke(const EventValue& value) {
    // By index: a listener may add listeners to this event (the vector may grow under it).
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        EventListener& l = listeners[i];
        const EventMethod* m = EventMethods::Find(l.type, l.method);
        if (!m) {
            Log::Error("Event listener " + l.Describe() + ": " + l.type + " has no event method \"" + l.method + "\"");
            continue;
        }
        EventValue pass;
        if (l.argument.kind != EventArgument::None) {
            const EventConstant& c = l.argument;
            // The value takes the method's form, not the constant's: integer 3 for a float method
            // arrives as kind Float with f = 3.0. A constant for a method that takes nothing does
            // not fit and is refused.
            pass.kind = m->argument;
            const bool fits = c.kind == m->argument || (c.kind == EventArgument::Int && m->argument == EventArgument::Float);
            if (!fits) {
                Log::Error("Event listener " + l.Describe() + ": the method takes " + EventArgumentName(m->argument) +
                           ", the listener's argument is " + EventArgumentName(c.kind));
                continue;
            }
            pass.f = c.kind == EventArgument::Int ? static_cast<float>(c.i) : c.f;
            pass.i = c.i;
            pass.b = c.b;
            pass.s = &c.s;
        } else if (m->argument != EventArgument::None) {
            // No widening here: an int event does not fit a float method, and object types must
            // have the same key.
            const bool fits = m->argument == argument &&
                              (argument != EventArgument::Object || m->objectKey == objectKey);
            if (!fits) {
                Log::Error("Event listener " + l.Describe() + ": the method takes " +
                           EventFormName(m->argument, m->objectName) + ", the event passes " +
                           EventFormName(argument, objectName));
                continue;
            }
            pass = value;
        }
        Object* target = Resolve(l);
        if (!target) continue;
        if (!m->call(*target, pass))
            Log::Error("Event listener " + l.Describe() + ": the method does not belong to the target's type");
        // `l` may be gone now (the vector may have grown): do not touch it again.
    }
}

}  // namespace engine

#pragma once
// Delivery of interface events to the components that implement them (event_handlers.h).
//
//  - Execute<H>(object, fn): calls fn(handler) for every active and enabled component of `object`
//    that implements H. True when there was one.
//  - GetEventHandler<H>(object): `object` or its nearest ancestor that has such a component.
//  - ExecuteHierarchy<H>(object, fn): Execute on GetEventHandler<H>(object); returns that object
//    (or null).
#include <cstddef>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"

namespace engine {

template <typename H>
bool HasEventHandler(const GameObject* object) {
    if (!object || !object->ActiveInHierarchy()) return false;
    for (std::size_t i = 0, n = object->ComponentCount(); i < n; ++i) {
        Component* c = object->ComponentAt(i);
        if (dynamic_cast<H*>(c) && c->IsActiveAndEnabled()) return true;
    }
    return false;
}

template <typename H, typename Fn>
bool Execute(GameObject* object, Fn&& fn) {
    if (!object || !object->ActiveInHierarchy()) return false;
    bool any = false;
    // By index: a handler may add components to the object.
    for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
        Component* c = object->ComponentAt(i);
        H* handler = dynamic_cast<H*>(c);
        if (!handler || !c->IsActiveAndEnabled()) continue;
        any = true;
        fn(*handler);
    }
    return any;
}

template <typename H>
GameObject* GetEventHandler(GameObject* object) {
    for (GameObject* o = object; o;) {
        if (HasEventHandler<H>(o)) return o;
        Transform* parent = o->transform()->Parent();
        o = parent ? parent->gameObject() : nullptr;
    }
    return nullptr;
}

template <typename H, typename Fn>
GameObject* ExecuteHierarchy(GameObject* object, Fn&& fn) {
    GameObject* target = GetEventHandler<H>(object);
    if (target) Execute<H>(target, fn);
    return target;
}

}  // namespace engine
